// Process-wide static objects of the product records; they exist before main() runs.
#include "records/ModelInfoList.h"

ModelInfoList g_modelInfoList;
