#pragma once
#include <functional>

class QOpenGLWidget;

// Runs `release` with the widget's context current just before that context is
// destroyed (when the widget goes, or when it is moved to another window). Kept in a
// unit of its own without GLEW, because QOpenGLContext's header clashes with GLEW's.
void onContextAboutToBeDestroyed(QOpenGLWidget* widget, std::function<void()> release);
