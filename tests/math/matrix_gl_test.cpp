/*
 * Compares the projection setters, storage order and product of MATRIX44 with what OpenGL and GLU
 * compute for the same input. A test lets GL build a matrix on its own stack, reads it back and
 * compares it element by element with ours. The tolerance is relative because the elements differ
 * widely in size. The fixture selects the projection stack before a test and checks for GL errors
 * after it.
 */
#include "support/GLMatrixStack.h"
#include "support/GLTestFixture.h"

#include "math/MATRIX44.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace
{
// Every element within 1e-6 of the larger magnitude of the pair.
::testing::AssertionResult relativelyEqual(const MATRIX44& ours, const MATRIX44& gl)
{
    for (int k = 0; k < 16; ++k) {
        const float a = ours.entries[k], b = gl.entries[k];
        const float scale = std::max(std::fabs(a), std::fabs(b));
        // With a strict comparison two zeros pass, since 0 > 0 is false. A zero against any other
        // value fails, however small that value is, so zeros must agree exactly.
        if (std::fabs(a - b) > 1e-6f * scale)
            return ::testing::AssertionFailure()
                   << "element " << k << ": ours " << a << ", GL " << b << " (relative "
                   << std::fabs(a - b) / scale << ")";
    }
    return ::testing::AssertionSuccess();
}

class MatrixGLTest : public GLTestFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because glMatrixMode needs a current context.
        GLTestFixture::SetUp();
        glMatrixMode(GL_PROJECTION);
    }
    void TearDown() override
    {
        // Read before the base class tears down. A rejected GL call leaves the matrix as it was,
        // so an error here can explain a mismatch above.
        EXPECT_TRUE(drainErrors().empty());
        GLTestFixture::TearDown();
    }
};
}

TEST_F(MatrixGLTest, PerspectiveMatchesGluPerspective)
{
    struct Case {
        float fovy, aspect, n, f;
    };
    const Case cases[] = {
        {45.0f, 4.0f / 3.0f, 0.1f, 1000.0f}, {60.0f, 1.6f, 1.0f, 10000.0f}, {90.0f, 1.0f, 10.0f, 50000.0f},
        {30.0f, 0.5f, 0.5f, 200.0f},         {120.0f, 2.35f, 5.0f, 6.0f},   {1.0f, 1.0f, 1.0f, 100.0f},
    };
    for (const Case& c : cases) {
        // gluPerspective multiplies onto the current matrix, so without this reset a case would
        // contain the ones before it. The same holds for glFrustum and glOrtho below.
        glLoadIdentity();
        gluPerspective(c.fovy, c.aspect, c.n, c.f);
        MATRIX44 ours;
        ours.setPerspective(c.fovy, c.aspect, c.n, c.f);
        EXPECT_TRUE(relativelyEqual(ours, readGLMatrixStack(GL_PROJECTION_MATRIX)))
            << "fovy " << c.fovy << " aspect " << c.aspect << " near " << c.n << " far " << c.f;
    }
}

TEST_F(MatrixGLTest, FrustumMatchesGlFrustum)
{
    struct Case {
        float l, r, b, t, n, f;
    };
    // Off-centre cases such as -2 to 6 make elements 8 and 9 nonzero, which a symmetric frustum
    // leaves at zero.
    const Case cases[] = {
        {-1, 1, -1, 1, 1, 100},
        {-0.4f, 0.6f, -0.3f, 0.2f, 0.5f, 3000},
        {-2, 6, -1, 3, 2, 10},
        {10, 20, 5, 25, 100, 100000},
        {-0.01f, 0.01f, -0.0075f, 0.0075f, 0.01f, 50},
    };
    for (const Case& c : cases) {
        glLoadIdentity();
        glFrustum(c.l, c.r, c.b, c.t, c.n, c.f);
        MATRIX44 ours;
        ours.setFrustum(c.l, c.r, c.b, c.t, c.n, c.f);
        EXPECT_TRUE(relativelyEqual(ours, readGLMatrixStack(GL_PROJECTION_MATRIX)))
            << c.l << " " << c.r << " " << c.b << " " << c.t << " " << c.n << " " << c.f;
    }
}

TEST_F(MatrixGLTest, OrthoMatchesGlOrtho)
{
    struct Case {
        float l, r, b, t, n, f;
    };
    // Unlike in a frustum, the near plane may be negative here.
    const Case cases[] = {
        {-1, 1, -1, 1, -1, 1},
        {0, 1600, 0, 1000, -1, 1},
        {-50000, 50000, -30000, 30000, -10000, 10000},
        {-2, 6, -1, 3, 1, 5},
        {3.5f, 7.25f, -9, -2, 0.1f, 0.7f},
    };
    for (const Case& c : cases) {
        glLoadIdentity();
        glOrtho(c.l, c.r, c.b, c.t, c.n, c.f);
        MATRIX44 ours;
        ours.setOrtho(c.l, c.r, c.b, c.t, c.n, c.f);
        EXPECT_TRUE(relativelyEqual(ours, readGLMatrixStack(GL_PROJECTION_MATRIX)))
            << c.l << " " << c.r << " " << c.b << " " << c.t << " " << c.n << " " << c.f;
    }
}

TEST_F(MatrixGLTest, StorageOrderAndProductAreThoseOfGL)
{
    MATRIX44 projection, view;
    projection.setPerspective(50.0f, 1.5f, 1.0f, 5000.0f);
    view.setRotationEuler(-30.0, 45.0, 0.0);
    // Changes elements 12 to 14 only, so it must follow the rotation and leaves it in place.
    view.setTranslationPart(VECTOR3D(100, -170, 250));

    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view);
    // Loading does no arithmetic, so exact equality is right here, while the product below needs
    // the tolerance.
    EXPECT_EQ(readGLMatrixStack(GL_MODELVIEW_MATRIX), view) << "the matrix is handed to GL as it is stored";

    // GL multiplies the current matrix on the right, as operator* does.
    glLoadMatrixf(projection);
    glMultMatrixf(view);
    EXPECT_TRUE(relativelyEqual(projection * view, readGLMatrixStack(GL_MODELVIEW_MATRIX)));
    glLoadIdentity();
}
