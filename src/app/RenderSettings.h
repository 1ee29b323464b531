#pragma once

class GLWidget;

// The render settings that the window's commands and the display settings change on the
// 3D renderer, with the GL work done in the 3D view's context.
namespace RenderSettings
{
// Sets the renderer's time of day; the sky box and the sun light follow at once when the
// 3D view (may be null) has its context, else when the view sets the renderer up.
void setTimeOfDay(int code, GLWidget* view);
int timeOfDay();
void setRenderMode(int code);
int renderMode();
void setShadowEnabled(bool on);
bool isShadowEnabled();
} // namespace RenderSettings
