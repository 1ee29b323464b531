#include "models/LObject.h"
