/*
 * Only chooses format, filter and resize policy for the cTextureTargetFBO base.
 */
#include "RenderSystem/ReflectionFBO.h"

cReflectionFBO::cReflectionFBO(int w, int h)
    : cTextureTargetFBO(w, h, {1, {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR, false}, OnResize::RebuildAll})
{
}
