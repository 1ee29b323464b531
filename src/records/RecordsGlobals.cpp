// Process-wide static objects of the application shell; they exist before main() runs.
#include "records/ModelInfoList.h"

ModelInfoList g_modelInfoList;
