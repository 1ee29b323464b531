#pragma once
#include "math/MATRIX44.h"
#include "view/GLWidget.h"
#include "view/GLWidgetBindings.h"

#include <GL/glu.h>
#include <QPoint>

// Where the house editor's camera shows a point of the scene (x, height, z), in the view's
// widget coordinates (y down). False when the point cannot be projected.
inline bool editorScreenPoint(GLWidget& view, double x, double y, double z, QPoint* at)
{
    const MATRIX44 mv = view.editorView()->modelViewMatrix(), pr = view.editorView()->projectionMatrix();
    GLdouble mvd[16], prd[16];
    for (int i = 0; i < 16; ++i) {
        mvd[i] = mv.entries[i];
        prd[i] = pr.entries[i];
    }
    GLint vp[4] = {0, 0, view.width(), view.height()};
    GLdouble wx = 0, wy = 0, wz = 0;
    const bool projected = gluProject(x, y, z, mvd, prd, vp, &wx, &wy, &wz) == GL_TRUE;
    *at = QPoint(int(wx), view.height() - int(wy));
    return projected;
}
