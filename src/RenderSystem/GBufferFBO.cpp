#include "RenderSystem/GBufferFBO.h"

#include "RenderSystem/CheckGLError.h"

namespace {
const int kTextures = 2;
}

cGBufferFBO::cGBufferFBO(int w, int h) : cFrameBufferObject(w, h)
{
}

bool cGBufferFBO::init()
{
    if (!createFramebuffer())
        return failInit();
    const bool made = createImages(kTextures, {GL_RGBA16F_ARB, GL_RGBA, GL_FLOAT, GL_NEAREST, false});
    CheckGLError(".\\RenderSystem\\GBufferFBO", 53);
    return finishInit(made);
}

bool cGBufferFBO::resize(int w, int h)
{
    if (w == width && h == height)
        return true;
    width = w;
    height = h;
    deleteImages();
    return init();
}

bool cGBufferFBO::bind()
{
    return bindWith(kTextures);
}

void cGBufferFBO::unbind()
{
    detachColour(kTextures);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, defaultFramebuffer());
}
