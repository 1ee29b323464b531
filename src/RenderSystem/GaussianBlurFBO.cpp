/*
 * Passes the base class one linearly filtered colour texture, rebuilt on resize.
 */
#include "RenderSystem/GaussianBlurFBO.h"

cGaussianBlurFBO::cGaussianBlurFBO(GLint internalFormat, GLenum format, GLenum type, int w, int h)
    : cTextureTargetFBO(w, h, {1, {internalFormat, format, type, GL_LINEAR, false}, OnResize::RebuildImages})
{
}
