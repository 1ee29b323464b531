#pragma once
#include <QPointer>
#include <functional>
#include <memory>

class QOpenGLContext;
class QOffscreenSurface;
class QSurface;

// Context handling for code that uses GLEW and so must not include Qt's context
// header. A guard makes a given context current for its lifetime and then restores
// whatever was current before (or none).
class CGLContextGuard
{
public:
    explicit CGLContextGuard(QOpenGLContext* context);
    ~CGLContextGuard();
    CGLContextGuard(const CGLContextGuard&) = delete;
    CGLContextGuard& operator=(const CGLContextGuard&) = delete;

    // True when the context asked for is current now.
    bool isCurrent() const { return m_current; }

    // The context current in the calling thread, or null.
    static QOpenGLContext* current();
    // A weak reference to the context, null once the context is destroyed.
    static QPointer<QObject> track(QOpenGLContext* context);
    // True when the two contexts share textures (a context shares with itself).
    static bool areSharing(QOpenGLContext* a, QOpenGLContext* b);

    // Runs `work` with `context` current. In the context's own thread this happens
    // at once (switching to the context and back when another one is current);
    // from any other thread the work is queued to the context's thread. Nothing runs
    // when `alive` says the context is gone or it cannot be made current.
    // Returns true when the work ran before returning.
    static bool runWith(QOpenGLContext* context, const QPointer<QObject>& alive,
                        std::function<void()> work);

private:
    QOpenGLContext* m_context = nullptr;
    QOpenGLContext* m_previous = nullptr;
    QSurface* m_previousSurface = nullptr;
    std::unique_ptr<QOffscreenSurface> m_surface;
    bool m_current = false;
    bool m_switched = false;
};
