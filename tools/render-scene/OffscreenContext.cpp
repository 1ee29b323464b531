/*
 * Pairs an offscreen surface with an OpenGL 2.1 context built from the same format; create() comes
 * first and, on success, leaves the context current.
 */
#include "OffscreenContext.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

OffscreenContext::OffscreenContext() = default;

OffscreenContext::~OffscreenContext()
{
    // Released before the members go; the context, declared after the surface, is then destroyed
    // first.
    if (m_context)
        m_context->doneCurrent();
}

bool OffscreenContext::create()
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
    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(format);
    if (!m_surface->isValid() || !m_context->create())
        return false;
    return makeCurrent();
}

bool OffscreenContext::makeCurrent()
{
    // False until create() has made both objects.
    return m_context && m_surface && m_context->makeCurrent(m_surface.get());
}

void OffscreenContext::doneCurrent()
{
    if (m_context)
        m_context->doneCurrent();
}
