/*
 * Builds, resizes, binds and unbinds a render target by passing the texture count and format kept
 * in m_layout to the base-class helpers.
 */
#include "RenderSystem/TextureTargetFBO.h"

#include "RenderSystem/CheckGLError.h"

cTextureTargetFBO::cTextureTargetFBO(int w, int h, const Layout& layout) : cFrameBufferObject(w, h), m_layout(layout)
{
}

bool cTextureTargetFBO::init()
{
    if (!createFramebuffer())
        return failInit();
    const bool made = createImages(m_layout.textures, m_layout.format);
    if (m_layout.checkedFile)
        CheckGLError(m_layout.checkedFile, m_layout.checkedLine);
    return finishInit(made);
}

bool cTextureTargetFBO::resize(int w, int h)
{
    if (w == width && h == height)
        return true;
    width = w;
    height = h;
    if (m_layout.onResize == OnResize::RebuildImages)
        return rebuildImages();
    // The old images go before init() creates a new framebuffer and a new set of images.
    deleteImages();
    return init();
}

bool cTextureTargetFBO::rebuildImages()
{
    deleteImages();
    return finishInit(createImages(m_layout.textures, m_layout.format));
}

bool cTextureTargetFBO::bind()
{
    return bindWith(m_layout.textures);
}

void cTextureTargetFBO::unbind()
{
    // Detaching comes first, since GL attachment calls act on the framebuffer bound at that
    // moment.
    detachColour(m_layout.textures);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, defaultFramebuffer());
}
