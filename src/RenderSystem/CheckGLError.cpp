#include <GL/glew.h>

#include "RenderSystem/CheckGLError.h"

#include <GL/glu.h>

#include <cstdio>

bool CheckGLError(const char* file, int line)
{
    // A context keeps at most one flag per kind of error; the bound only guards against a
    // broken driver that never clears its flag.
    constexpr int maxReports = 32;
    bool reported = false;
    for (int i = 0; i < maxReports; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR)
            break;
        const GLubyte* text = gluErrorString(error);
        std::printf("GL Error #%u(%s)  in File %s at line: %d\n", static_cast<unsigned>(error),
                    text ? reinterpret_cast<const char*>(text) : "", file ? file : "", line);
        reported = true;
    }
    if (reported)
        std::fflush(stdout);
    return reported;
}
