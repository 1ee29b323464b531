#include "texture/GLContextGuard.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QThread>

CGLContextGuard::CGLContextGuard(QOpenGLContext* context) : m_context(context)
{
    if (!m_context)
        return;
    m_previous = QOpenGLContext::currentContext();
    if (m_previous == m_context) {
        m_current = true;
        return;
    }
    if (m_context->thread() != QThread::currentThread())
        return;
    m_previousSurface = m_previous ? m_previous->surface() : nullptr;
    // A context that is not current has no surface of its own to return to; an
    // offscreen surface of its format is enough for managing its objects.
    m_surface = std::make_unique<QOffscreenSurface>(m_context->screen());
    m_surface->setFormat(m_context->format());
    m_surface->create();
    if (!m_surface->isValid())
        return;
    m_switched = true;
    m_current = m_context->makeCurrent(m_surface.get());
}

CGLContextGuard::~CGLContextGuard()
{
    if (!m_switched)
        return;
    if (m_previous && m_previousSurface)
        m_previous->makeCurrent(m_previousSurface);
    else if (QOpenGLContext::currentContext() == m_context)
        m_context->doneCurrent();
    m_surface.reset();
}

QOpenGLContext* CGLContextGuard::current()
{
    // No context can be current without the application object; once it is gone (static
    // objects destroyed after main()) Qt's per-thread data may be gone too.
    if (!QCoreApplication::instance())
        return nullptr;
    return QOpenGLContext::currentContext();
}

QPointer<QObject> CGLContextGuard::track(QOpenGLContext* context)
{
    return QPointer<QObject>(context);
}

bool CGLContextGuard::areSharing(QOpenGLContext* a, QOpenGLContext* b)
{
    if (!a || !b)
        return false;
    return a == b || QOpenGLContext::areSharing(a, b);
}

bool CGLContextGuard::runWith(QOpenGLContext* context, const QPointer<QObject>& alive,
                              std::function<void()> work)
{
    if (!context || alive.isNull() || alive.data() != static_cast<QObject*>(context))
        return false;
    if (context->thread() == QThread::currentThread()) {
        CGLContextGuard guard(context);
        if (!guard.isCurrent())
            return false;
        work();
        return true;
    }
    // The context object is the receiver: should it be destroyed first, Qt drops
    // the call and the GL names go with the context.
    QMetaObject::invokeMethod(
        context,
        [context, work = std::move(work)]() {
            CGLContextGuard guard(context);
            if (guard.isCurrent())
                work();
        },
        Qt::QueuedConnection);
    return false;
}
