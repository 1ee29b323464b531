// The house document pointer; the main window sets it when it creates the document.
#include "Scene/House.h"

CHouse* g_house = nullptr;
