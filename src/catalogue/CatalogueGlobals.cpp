// Process-wide static objects of the catalogue; they exist before main() runs.
#include "catalogue/ModelUpdateMap.h"

ModelUpdateMap g_modelUpdateMap;
