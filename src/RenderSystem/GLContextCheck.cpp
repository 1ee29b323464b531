/*
 * Asks Qt, so it sees only contexts made current through Qt.
 */
#include "RenderSystem/GLContextCheck.h"

#include <QOpenGLContext>

bool isGLContextCurrent()
{
    return QOpenGLContext::currentContext() != nullptr;
}
