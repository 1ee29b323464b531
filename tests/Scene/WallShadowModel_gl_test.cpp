/*
 * Captures what CWall::drawTriangles sends to GL and compares it with the wall's own vertex
 * stream. A helper draws the wall in feedback mode and returns one list of window coordinates per
 * polygon. The test maps stream vertices through the same projection and walks both sequences in
 * step, allowing gaps only where a stream triple has no area.
 */
#include "support/GLTestFixture.h"

#include "Scene/House.h"
#include "Scene/Wall.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

class WallTrianglesGL : public GLTestFixture
{
};

// The triangles GL receives, read back through the feedback buffer (untransformed).
std::vector<std::vector<float>> feedbackTriangles(CWall& wall)
{
    // An unclipped triangle takes 11 values (token, count, 9 coordinates) per 9 stream floats, so
    // 108 floats need 132 of the 496 allotted.
    std::vector<GLfloat> buffer(wall.vertices.size() * 4 + 64);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1000, 1000, -1000, 1000, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    wall.drawTriangles();
    // Leaving feedback mode returns the number of values written, or a negative number on
    // overflow, which leaves the result empty.
    const GLint used = glRenderMode(GL_RENDER);

    std::vector<std::vector<float>> triangles;
    for (GLint i = 0; i < used;) {
        const GLint token = static_cast<GLint>(buffer[i++]);
        if (token != GL_POLYGON_TOKEN)
            break;
        const GLint count = static_cast<GLint>(buffer[i++]);
        std::vector<float> points(buffer.begin() + i, buffer.begin() + i + 3 * count);
        i += 3 * count;
        triangles.push_back(points);
    }
    return triangles;
}

TEST_F(WallTrianglesGL, DrawsEveryThreeStreamVerticesAsOneTriangle)
{
    // The inner block destroys the wall while the house still exists.
    auto house = std::make_unique<CHouse>();
    {
        CWall wall;
        const CPlanPoint ends[2] = {CPlanPoint(0, 0), CPlanPoint(400, 0)};
        wall.setEndPoints(ends, 2);
        wall.buildMesh(0, 10000.0, 1000.0);
        ASSERT_EQ(wall.vertices.size(), 36u * 3);

        // Culling happens before feedback, so culled triangles would be missing from the buffer.
        glDisable(GL_CULL_FACE);
        const std::vector<std::vector<float>> triangles = feedbackTriangles(wall);

        // Each stream triple is one triangle, in stream order (the triangles straddle the
        // quads). Triples without area (the zero-height bands) may be dropped by GL.
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        // Repeats the ±1000 projection and viewport mapping: x = 400 in an 800 wide viewport at 0
        // gives 1.4 * 800 / 2 = 560.
        auto window = [&](size_t v, int axis) {
            const float p = wall.vertices[3 * v + axis] / 1000.0f;
            if (axis == 2)
                return (-p + 1) / 2;  // depth
            return (p + 1) * viewport[2 + axis] / 2 + viewport[axis];
        };
        size_t next = 0;
        size_t withArea = 0;
        for (size_t t = 0; t < 12; ++t) {
            const float* a = &wall.vertices[9 * t];
            const float e1[3] = {a[3] - a[0], a[4] - a[1], a[5] - a[2]};
            const float e2[3] = {a[6] - a[0], a[7] - a[1], a[8] - a[2]};
            const bool flat = e1[1] * e2[2] - e1[2] * e2[1] == 0 &&
                              e1[2] * e2[0] - e1[0] * e2[2] == 0 &&
                              e1[0] * e2[1] - e1[1] * e2[0] == 0;
            // Counted before the early continue, so the later size check still notices missing
            // triangles at the end of the stream.
            withArea += flat ? 0 : 1;
            if (next >= triangles.size())
                continue;
            bool same = true;
            for (size_t k = 0; k < 3; ++k)
                for (int axis = 0; axis < 3; ++axis)
                    same = same && std::fabs(triangles[next][3 * k + axis] -
                                             window(3 * t + k, axis)) < 1e-3f;
            // An unmatched GL triangle stays current, so next falls short of the total.
            if (same)
                ++next;
            else
                EXPECT_TRUE(flat) << "triangle " << t << " was not drawn";
        }
        EXPECT_EQ(next, triangles.size()) << "GL received triangles that are not stream triples";
        EXPECT_GE(triangles.size(), withArea);
        EXPECT_GT(withArea, 0u);
        EXPECT_TRUE(drainErrors().empty());
    }
}

} // namespace
