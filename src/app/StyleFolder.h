#pragma once
// The style folder lives with the platform layers, where the view's panels reach it too.
#include "platform/StyleFolder.h"
