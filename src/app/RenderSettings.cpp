#include "app/RenderSettings.h"

#include "view/GLWidget.h"

#include "RenderSystem/ImidientlyRenderSystem.h"

namespace RenderSettings
{

void setTimeOfDay(int code, GLWidget* view)
{
    CImidientlyRS* renderer = CImidientlyRS::instance();
    if (!renderer)
        return;
    if (!view || !view->context()) {
        renderer->storeTimeOfDay(code);
        return;
    }
    // The sky box is made again at once: GL work outside the paint.
    view->makeCurrent();
    renderer->setTimeOfDay(code);
    view->doneCurrent();
}

int timeOfDay()
{
    const CImidientlyRS* renderer = CImidientlyRS::instance();
    return renderer ? renderer->timeOfDay() : TIME_NOON;
}

void setRenderMode(int code)
{
    if (CImidientlyRS* renderer = CImidientlyRS::instance())
        renderer->setRenderMode(code);
}

int renderMode()
{
    const CImidientlyRS* renderer = CImidientlyRS::instance();
    return renderer ? renderer->renderMode() : RENDER_SPEED_PRIORITY;
}

void setShadowEnabled(bool on)
{
    if (CImidientlyRS* renderer = CImidientlyRS::instance())
        renderer->setShadowEnabled(on);
}

bool isShadowEnabled()
{
    const CImidientlyRS* renderer = CImidientlyRS::instance();
    return renderer && renderer->isShadowEnabled() != 0;
}

} // namespace RenderSettings
