// Process-wide objects of the renderers, constructed before main() without
// any GL call.
#include "RenderSystem/ImidientlyRenderSystem.h"

CImidientlyRS g_imidientlyRS;
