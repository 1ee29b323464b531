/*
 * Gives its base two half-float RGBA textures, sampled nearest so neighbours don't blend.
 */
#include "RenderSystem/GBufferFBO.h"

cGBufferFBO::cGBufferFBO(int w, int h)
    : cTextureTargetFBO(w, h, {2, {GL_RGBA16F_ARB, GL_RGBA, GL_FLOAT, GL_NEAREST, false}, OnResize::RebuildAll,
                               ".\\RenderSystem\\GBufferFBO", 53})
{
}
