#pragma once
#include <GL/glew.h>

#include <QImage>

// A single-sample frame buffer (RGBA8 colour, depth 24 with stencil 8) to render into
// and read back exactly. Needs the GL context current and GLEW initialised.
class RenderTarget
{
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Creates the buffers at the size, binds them and sets the viewport; false when the
    // driver refuses them.
    bool create(int width, int height);
    void bind() const;
    void release();
    GLuint framebuffer() const { return m_fbo; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The colour buffer, top row first, without alpha.
    QImage image() const;

private:
    GLuint m_fbo = 0;
    GLuint m_colour = 0;
    GLuint m_depthStencil = 0;
    int m_width = 0;
    int m_height = 0;
};

// Initialises GLEW for the current context; GLEW_OK and "no GLX display" (EGL) count as
// success, and the errors GLEW leaves behind are drained.
bool initGlewForCurrentContext();
