/*
 * Renders into a framebuffer object and copies its pixels back to a QImage. create() allocates and
 * binds, bind() returns to it after other targets, and image() reads it. A nonzero m_fbo marks
 * that the GL names exist, so release() can run repeatedly.
 */
#include "RenderTarget.h"

RenderTarget::~RenderTarget()
{
    release();
}

bool RenderTarget::create(int width, int height)
{
    // A second create() frees the earlier buffers first.
    release();
    m_width = width;
    m_height = height;
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glGenRenderbuffers(1, &m_colour);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    glGenRenderbuffers(1, &m_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        release();
        return false;
    }
    glViewport(0, 0, width, height);
    return true;
}

void RenderTarget::bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glViewport(0, 0, m_width, m_height);
}

void RenderTarget::release()
{
    if (!m_fbo)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_fbo);
    glDeleteRenderbuffers(1, &m_colour);
    glDeleteRenderbuffers(1, &m_depthStencil);
    m_fbo = m_colour = m_depthStencil = 0;
}

QImage RenderTarget::image() const
{
    QImage img(m_width, m_height, QImage::Format_RGBA8888);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, img.bits());
    // GL returns the bottom row first, so the rows are flipped.
    return img.mirrored().convertToFormat(QImage::Format_RGB32);
}

bool initGlewForCurrentContext()
{
    // Has to be set before glewInit() to take effect.
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    // The cap ends the loop if glGetError() keeps reporting an error, as it can with no current
    // context.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    return result == GLEW_OK || result == GLEW_ERROR_NO_GLX_DISPLAY;
}
