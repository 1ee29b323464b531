/*
 * Checks orientedBoxesIntersect on two long sticks whose overlap depends on how each is turned,
 * including the order in which turns about several axes combine. It needs a GL context because the
 * test also requires the modelview matrix to come through the calls unchanged and the matrix mode
 * to end as GL_MODELVIEW.
 */
#include "support/GLTestFixture.h"

#include "Scene/MeshFixtures.h"
#include "picking/Collision.h"
#include "Scene/ObjectType.h"

#include <array>
#include <memory>

namespace {

using CollisionGL = GLTestFixture;

// A stick 100 long along x, 10 high and 10 deep, centred on its origin.
std::unique_ptr<fixtures::MeshObject> stick(float x, float y, float z)
{
    auto s = std::make_unique<fixtures::MeshObject>(CategoryFurniture, KindFurniture);
    s->vertices = fixtures::blockVertices(-50, 50, -5, 5, -5, 5);
    s->setPosition(x, y, z);
    return s;
}

} // namespace

TEST_F(CollisionGL, OrientedBoxesTurnAsTheObjectsAreDrawn)
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Not the identity, so a call that merely reset the matrix instead of restoring it would be
    // noticed.
    glTranslatef(3, 4, 5);
    std::array<GLfloat, 16> before;
    glGetFloatv(GL_MODELVIEW_MATRIX, before.data());
    // Left in projection mode so that the first call has to switch to modelview itself.
    glMatrixMode(GL_PROJECTION);

    struct Case {
        const char* what;
        std::array<float, 3> rotationA;
        std::array<float, 3> rotationB;
        bool overlap;
    };
    // The second stick lies 40 along z from the first.
    const Case cases[] = {
        {"parallel", {0, 0, 0}, {0, 0, 0}, false},
        {"the first turned a quarter about y reaches the second", {0, 90, 0}, {0, 0, 0}, true},
        {"the second turned a quarter about y reaches the first", {0, 0, 0}, {0, 90, 0}, true},
        {"turned about x the first stays in its plane", {90, 0, 0}, {0, 0, 0}, false},
        {"turned about z it stands up and misses", {0, 0, 90}, {0, 0, 0}, false},
        // The turn is z, then x, then y on the matrix: the vector meets y first and z last.
        {"y then z: the turn about y lays it along z", {0, 90, 90}, {0, 0, 0}, true},
        {"y then x: laid along z, then stood up", {90, 90, 0}, {0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // Parallel sticks reach 5 + 5 = 10 along z, short of the 40 between centres; with one laid
        // along z the reach is 50 + 5 = 55, and they meet.
        auto a = stick(0, 0, 0);
        auto b = stick(0, 0, 40);
        a->setRotation(c.rotationA[0], c.rotationA[1], c.rotationA[2]);
        b->setRotation(c.rotationB[0], c.rotationB[1], c.rotationB[2]);
        EXPECT_EQ(orientedBoxesIntersect(a.get(), b.get()), c.overlap) << c.what;
        EXPECT_EQ(orientedBoxesIntersect(b.get(), a.get()), c.overlap) << c.what << " (reversed)";

        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        std::array<GLfloat, 16> after;
        glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
        // Compared exactly, so undoing the turns by opposite rotations could fail through
        // rounding.
        EXPECT_EQ(after, before) << c.what;
    }
    EXPECT_TRUE(drainErrors().empty());
}
