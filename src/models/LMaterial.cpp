#include "models/LMaterial.h"
