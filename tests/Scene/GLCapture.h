#pragma once
#include <GL/glew.h>

#include <array>
#include <functional>
#include <set>
#include <vector>

// Captures what a drawing sends to GL: the vertices of its primitives (feedback mode)
// and the name stacks of its hits (selection mode).
namespace glcapture {

using Point = std::array<float, 3>;
using Colour = std::array<float, 4>;

struct Primitive {
    GLenum token = 0;  // GL_POINT_TOKEN, GL_LINE_TOKEN (also for resets), GL_POLYGON_TOKEN
    std::vector<Point> window;
    std::vector<Colour> colours;
};

// The primitives of `draw` in window coordinates with their colours (RGBA mode).
inline std::vector<Primitive> feedback(const std::function<void()>& draw, size_t capacity = 1 << 20)
{
    std::vector<GLfloat> buffer(capacity);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<Primitive> out;
    GLint i = 0;
    auto vertex = [&](Primitive& p) {
        p.window.push_back({buffer[i], buffer[i + 1], buffer[i + 2]});
        p.colours.push_back({buffer[i + 3], buffer[i + 4], buffer[i + 5], buffer[i + 6]});
        i += 7;
    };
    while (i < n) {
        const GLenum token = static_cast<GLenum>(buffer[i++]);
        Primitive p;
        switch (token) {
        case GL_POINT_TOKEN:
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN:
            p.token = GL_POINT_TOKEN;
            vertex(p);
            break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN:
            p.token = GL_LINE_TOKEN;
            vertex(p);
            vertex(p);
            break;
        case GL_POLYGON_TOKEN: {
            p.token = GL_POLYGON_TOKEN;
            const int count = static_cast<int>(buffer[i++]);
            for (int k = 0; k < count; ++k)
                vertex(p);
            break;
        }
        case GL_PASS_THROUGH_TOKEN:
            ++i;
            continue;
        default:
            return out;  // unknown token: stop reading
        }
        out.push_back(std::move(p));
    }
    return out;
}

using NameStack = std::vector<GLuint>;

// The name stacks of the hits of `draw`, in hit order.
inline std::vector<NameStack> select(const std::function<void()>& draw)
{
    std::vector<GLuint> buffer(1 << 16);
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    draw();
    const GLint hits = glRenderMode(GL_RENDER);
    std::vector<NameStack> out;
    size_t i = 0;
    for (GLint h = 0; h < hits; ++h) {
        const GLuint count = buffer[i];
        i += 3;
        out.emplace_back(buffer.begin() + static_cast<long>(i), buffer.begin() + static_cast<long>(i + count));
        i += count;
    }
    return out;
}

} // namespace glcapture
