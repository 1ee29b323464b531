#include "RenderSystem/GaussianBlurFBO.h"

cGaussianBlurFBO::cGaussianBlurFBO(GLint internal, GLenum fmt, GLenum typ, int w, int h)
    : cFrameBufferObject(w, h), internalFormat(internal), format(fmt), type(typ)
{
}

bool cGaussianBlurFBO::init()
{
    if (!createFramebuffer())
        return failInit();
    return finishInit(createImages(1, {internalFormat, format, type, GL_LINEAR, false}));
}

bool cGaussianBlurFBO::resize(int w, int h)
{
    if (w == width && h == height)
        return true;
    width = w;
    height = h;
    deleteImages();
    return finishInit(createImages(1, {internalFormat, format, type, GL_LINEAR, false}));
}

bool cGaussianBlurFBO::bind()
{
    return bindWith(1);
}

void cGaussianBlurFBO::unbind()
{
    detachColour(1);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, defaultFramebuffer());
}
