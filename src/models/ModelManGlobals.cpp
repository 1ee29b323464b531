/*
 * Defines the shared model cache pointer, null until other code sets it.
 */
#include "models/CModelMan.h"

CModelMan* g_modelMan = nullptr;
