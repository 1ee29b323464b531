#include "RenderSystem/SSAOFBO.h"

#include "RenderSystem/CheckGLError.h"

namespace {
const int kTextures = 1;
}

cSSAOFBO::cSSAOFBO(int w, int h) : cFrameBufferObject(w, h)
{
}

bool cSSAOFBO::init()
{
    if (!createFramebuffer())
        return failInit();
    const bool made = createImages(kTextures, {GL_RED, GL_RED, GL_UNSIGNED_BYTE, GL_LINEAR, false});
    CheckGLError(".\\RenderSystem\\SSAOFBO", 45);
    return finishInit(made);
}

bool cSSAOFBO::resize(int w, int h)
{
    if (w == width && h == height)
        return true;
    width = w;
    height = h;
    deleteImages();
    return init();
}

bool cSSAOFBO::bind()
{
    return bindWith(kTextures);
}

void cSSAOFBO::unbind()
{
    detachColour(kTextures);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, defaultFramebuffer());
}
