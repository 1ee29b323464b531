#include "RenderSystem/ReflectionFBO.h"

namespace {
const int kTextures = 1;
}

cReflectionFBO::cReflectionFBO(int w, int h) : cFrameBufferObject(w, h)
{
}

bool cReflectionFBO::init()
{
    if (!createFramebuffer())
        return failInit();
    const bool made = createImages(kTextures, {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR, false});
    return finishInit(made);
}

bool cReflectionFBO::resize(int w, int h)
{
    if (w == width && h == height)
        return true;
    width = w;
    height = h;
    deleteImages();
    return init();
}

bool cReflectionFBO::bind()
{
    return bindWith(kTextures);
}

void cReflectionFBO::unbind()
{
    detachColour(kTextures);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, defaultFramebuffer());
}
