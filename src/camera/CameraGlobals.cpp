/*
 * Defines the head-bob phase once for the program, starting at zero.
 */
#include "camera/FirstPersonCamera.h"

float g_bobPhase = 0.0f;
