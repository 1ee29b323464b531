// Process-wide static objects of the application shell; they exist before main() runs
// and make no GL call, open no file and create no widget.
#include "app/CurrentFurniture.h"

CFurniture* g_currentFurniture = nullptr;
