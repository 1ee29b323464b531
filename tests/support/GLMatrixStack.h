#pragma once
#include "math/MATRIX44.h"

#include <GL/glew.h>

// What the fixed-function stack holds for the given matrix (GL_MODELVIEW_MATRIX,
// GL_PROJECTION_MATRIX), read back from the current context.
inline MATRIX44 readGLMatrixStack(GLenum which)
{
    MATRIX44 m;
    m.setZero();
    glGetFloatv(which, m);
    return m;
}
