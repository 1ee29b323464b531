/*
 * Creates an OpenGL 2.1 compatibility context on an offscreen surface and leaves it current when
 * create() succeeds.
 */
#include "TestGLContext.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

TestGLContext::TestGLContext() = default;

TestGLContext::~TestGLContext()
{
    // Members are destroyed in reverse order, so the context goes before the surface it was
    // current on.
    if (m_context)
        m_context->doneCurrent();
}

bool TestGLContext::create()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);

    m_surface = std::make_unique<QOffscreenSurface>();
    m_surface->setFormat(format);
    m_surface->create();
    if (!m_surface->isValid())
        return false;

    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(format);
    if (!m_context->create())
        return false;
    return makeCurrent();
}

bool TestGLContext::makeCurrent()
{
    // Returns false before create() has made a context object; afterwards the result is that of
    // Qt's own call.
    return m_context && m_context->makeCurrent(m_surface.get());
}

void TestGLContext::doneCurrent()
{
    if (m_context)
        m_context->doneCurrent();
}
