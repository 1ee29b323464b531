/*
 * Passes settings to the global renderer and reads them back from it, keeping no copy here. While
 * the renderer is null the setters do nothing, and the getters answer noon, speed priority and no
 * shadows.
 */
#include "app/RenderSettings.h"

#include "view/GLWidget.h"

#include "RenderSystem/ImidientlyRenderSystem.h"

namespace RenderSettings
{

void setTimeOfDay(int code, GLWidget* view)
{
    CImidientlyRS* renderer = g_imidientlyRS;
    if (!renderer)
        return;
    // Without a context no GL work is possible, so the code is just stored.
    if (!view || !view->context()) {
        renderer->storeTimeOfDay(code);
        return;
    }
    // The sky box is made again at once: GL work outside the paint.
    view->makeCurrent();
    renderer->setTimeOfDay(code);
    // No context is current afterwards, so a caller in the middle of its own GL work would lose
    // it.
    view->doneCurrent();
}

int timeOfDay()
{
    const CImidientlyRS* renderer = g_imidientlyRS;
    return renderer ? renderer->timeOfDay() : TIME_NOON;
}

void setRenderMode(int code)
{
    if (CImidientlyRS* renderer = g_imidientlyRS)
        renderer->setRenderMode(code);
}

int renderMode()
{
    const CImidientlyRS* renderer = g_imidientlyRS;
    return renderer ? renderer->renderMode() : RENDER_SPEED_PRIORITY;
}

void setShadowEnabled(bool on)
{
    if (CImidientlyRS* renderer = g_imidientlyRS)
        renderer->setShadowEnabled(on);
}

bool isShadowEnabled()
{
    const CImidientlyRS* renderer = g_imidientlyRS;
    return renderer && renderer->isShadowEnabled() != 0;
}

} // namespace RenderSettings
