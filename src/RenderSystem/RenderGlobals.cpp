// Process-wide objects of the renderers, constructed before main() without
// any GL call.
#include "RenderSystem/AutoMapRenderSystem.h"
#include "RenderSystem/ImidientlyRenderSystem.h"

// Reached only through g_imidientlyRS and g_autoMapRenderSystem (their instance()).
namespace {
CImidientlyRS programRenderer;
CAutoMapRenderSystem programMiniMap;
}

CImidientlyRS* CImidientlyRS::instance()
{
    return cSingleton<CImidientlyRS>::instance();
}

CAutoMapRenderSystem* CAutoMapRenderSystem::instance()
{
    return cSingleton<CAutoMapRenderSystem>::instance();
}
