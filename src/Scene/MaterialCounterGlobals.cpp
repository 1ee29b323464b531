/*
 * Defines the shared material counter, constant-initialised before any dynamic initialiser runs.
 */
#include "Scene/MaterialCounter.h"

std::atomic<int> g_materialCounter{0};
