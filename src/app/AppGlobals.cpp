// Process-wide static objects of the application shell; they exist before main() runs.
#include "app/ModelInfoList.h"

ModelInfoList g_modelInfoList;
