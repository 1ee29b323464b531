#pragma once
#include <memory>

class QOffscreenSurface;
class QOpenGLContext;

// A compatibility-profile GL context (depth 24, stencil 8) on an offscreen surface, for
// programs that render without a window: the benchmarks and the scene picture tool.
// Kept free of GL headers so that files using GLEW can include it. Needs a
// QGuiApplication and, on xcb, an X display.
class OffscreenContext
{
public:
    OffscreenContext();
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    bool create();
    bool makeCurrent();
    void doneCurrent();
    QOpenGLContext* context() const { return m_context.get(); }

private:
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
};
