// Process-wide objects of the renderers, constructed before main() without
// any GL call.
#include "RenderSystem/AutoMapRenderSystem.h"
#include "RenderSystem/ImidientlyRenderSystem.h"

CImidientlyRS g_imidientlyRS;
CAutoMapRenderSystem g_autoMapRenderSystem;

CImidientlyRS* CImidientlyRS::instance()
{
    return cSingleton<CImidientlyRS>::instance();
}

CAutoMapRenderSystem* CAutoMapRenderSystem::instance()
{
    return cSingleton<CAutoMapRenderSystem>::instance();
}
