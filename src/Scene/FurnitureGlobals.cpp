/*
 * Defines the shared map of model use counts, empty at start.
 */
#include "Scene/Furniture.h"

QMap<QString, int> g_modelUseCounts;
