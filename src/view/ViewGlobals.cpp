// Process-wide pointers and numbers of the 3D view; zero until the main view makes it.
#include "view/GLWidget.h"

GLWidget* g_glWidget = nullptr;
int g_antiAliasSamples = 0;
