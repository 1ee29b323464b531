/*
 * Draws an extruded shape through OpenGL feedback and compares the triangles with those computed
 * from buildStrips. The fixture sets a projection whose inverse scenePoint applies, so captured
 * window coordinates can be turned back into scene coordinates. The shape is drawn twice to show
 * that drawing leaves it unchanged, then once in model-file mode, where nothing may come out.
 */
#include "support/GLTestFixture.h"

#include "GLCapture.h"
#include "Scene/Extrude.h"

namespace {

class ExtrudeGL : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-500, 500, -500, 500, -500, 500);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // Undoes the projection for a 256 by 256 viewport: window x 128 gives 0 and 256 gives 500.
    // Depth runs from 0 to 1 and its sign is flipped, because glOrtho looks along negative z.
    static glcapture::Point scenePoint(const glcapture::Point& w)
    {
        return {(w[0] / 128.0f - 1) * 500, (w[1] / 128.0f - 1) * 500, -(2 * w[2] - 1) * 500};
    }
};

} // namespace

TEST_F(ExtrudeGL, DrawEmitsTheStripsInTheShapesColourTheSameEveryTime)
{
    CExtrude shape;
    const int profile[] = {0, 0, 100, 0, 100, 150, 0, 150};
    shape.addProfile(profile, 4, 0, 0, 0, 0);
    const CVector3 first[] = {{-200, 0, 0}, {0, 0, 0}};
    const CVector3 second[] = {{0, 0, 0}, {0, 0, 200}, {200, 0, 200}};
    shape.addPath(first, 2);
    shape.addPath(second, 3);

    const std::vector<CExtrude::Strip> strips = shape.buildStrips();
    // Joined and bevelled: 4 points become 8, that is 7 strips of 4 steps.
    ASSERT_EQ(strips.size(), 7u);

    std::vector<glcapture::Point> expected;
    for (const CExtrude::Strip& strip : strips) {
        // A strip of 4 steps (8 vertices) gives 6 triangles: vertices k, k+1, k+2.
        std::vector<CVector3> v;
        for (const CExtrude::StripStep& s : strip) {
            v.push_back(s.from);
            v.push_back(s.to);
        }
        for (size_t k = 0; k + 2 < v.size(); ++k)
            for (size_t j = 0; j < 3; ++j)
                expected.push_back({v[k + j].x, v[k + j].y, v[k + j].z});
    }

    for (int round = 0; round < 2; ++round) {
        std::vector<glcapture::Point> drawn;
        for (const glcapture::Primitive& p : glcapture::feedback([&] { shape.draw(); })) {
            EXPECT_EQ(p.token, GLenum(GL_POLYGON_TOKEN));
            for (size_t i = 0; i < p.window.size(); ++i) {
                drawn.push_back(scenePoint(p.window[i]));
                EXPECT_NEAR(p.colours[i][0], 211 / 255.0f, 1e-6f);
                EXPECT_NEAR(p.colours[i][1], 118 / 255.0f, 1e-6f);
                EXPECT_NEAR(p.colours[i][2], 49 / 255.0f, 1e-6f);
            }
        }
        // 7 strips of 6 triangles make 126 points. The sizes must agree before the loop below
        // indexes both lists.
        ASSERT_EQ(drawn.size(), expected.size()) << "round " << round;
        // Feedback may start a strip's odd triangles at another vertex; compare as sets
        // of triangles by their vertex sums.
        for (size_t t = 0; t < expected.size() / 3; ++t) {
            for (int axis = 0; axis < 3; ++axis) {
                // A sum does not depend on which vertex comes first, but it does not show the
                // winding either.
                const float want = expected[3 * t][axis] + expected[3 * t + 1][axis] + expected[3 * t + 2][axis];
                const float got = drawn[3 * t][axis] + drawn[3 * t + 1][axis] + drawn[3 * t + 2][axis];
                EXPECT_NEAR(got, want, 0.1f) << "round " << round << " triangle " << t << " axis " << axis;
            }
        }
    }
    // Joining for drawing works on a copy, so both stored paths are still there.
    EXPECT_EQ(shape.paths().size(), 2u);

    // In model-file mode nothing is drawn.
    shape.useModelFile("skirting.3ds");
    EXPECT_TRUE(glcapture::feedback([&] { shape.draw(); }).empty());
    EXPECT_TRUE(drainErrors().empty());
}
