#include "view/ContextRelease.h"

#include <QOpenGLContext>
#include <QOpenGLWidget>

void onContextAboutToBeDestroyed(QOpenGLWidget* widget, std::function<void()> release)
{
    QOpenGLContext* context = widget ? widget->context() : nullptr;
    if (!context)
        return;
    // One connection per context: the widget is the receiver, so the connection also
    // goes when the widget does.
    QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, widget,
                     [widget, release = std::move(release)]() {
                         widget->makeCurrent();
                         release();
                         widget->doneCurrent();
                     },
                     Qt::DirectConnection);
}
