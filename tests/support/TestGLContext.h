#pragma once
#include <memory>

class QOpenGLContext;
class QOffscreenSurface;

// A compatibility-profile GL context on an offscreen surface, for GL tests.
// Kept free of GL headers so that files using GLEW can include it.
class TestGLContext
{
public:
    TestGLContext();
    ~TestGLContext();
    bool create();
    bool makeCurrent();
    void doneCurrent();
    QOpenGLContext* context() const { return m_context.get(); }

private:
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
};
