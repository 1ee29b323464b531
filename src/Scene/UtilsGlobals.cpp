/*
 * Defines one global pointer to Utils, null at program start.
 */
#include "Scene/Utils.h"

Utils* g_utils = nullptr;
