/*
 * Checks how a box measures an object's mesh and, for some kinds of object, moves the mesh so that
 * its centre falls on the origin. The move is written into the object's own vertex array, so most
 * tests keep a copy from before the box is built and compare against it. Measuring happens in the
 * constructor and again in compute(), not when the vertices change.
 */
#include "MeshFixtures.h"
#include "Scene/AxisAlignedBox.h"

#include <gtest/gtest.h>

#include <cmath>

using fixtures::blockVertices;
using fixtures::MeshObject;

TEST(AxisAlignedBox, FurnitureIsCentredOnItsOrigin)
{
    MeshObject chair(CategoryFurniture, KindFurniture);
    // The arguments are lower and upper bounds for x, y and z in turn: the sizes are 20, 50 and 10
    // and the centre is (20, 25, 0).
    chair.vertices = blockVertices(10, 30, 0, 50, -5, 5);
    const std::vector<float> before = chair.vertices;

    CAxisAlignedBox box(&chair);
    EXPECT_FLOAT_EQ(box.sizeX, 20);
    EXPECT_FLOAT_EQ(box.sizeY, 50);
    EXPECT_FLOAT_EQ(box.sizeZ, 10);
    EXPECT_EQ(box.centre, VECTOR3D(0, 0, 0));
    ASSERT_EQ(chair.vertices.size(), before.size());
    for (size_t i = 0; i < before.size(); i += 3) {
        // Each vertex loses the old centre: x from 10..30 becomes -10..10, y from 0..50 becomes
        // -25..25, and z was centred already.
        EXPECT_FLOAT_EQ(chair.vertices[i], before[i] - 20);
        EXPECT_FLOAT_EQ(chair.vertices[i + 1], before[i + 1] - 25);
        EXPECT_FLOAT_EQ(chair.vertices[i + 2], before[i + 2]);
    }
    // Normals and the object's position are not touched.
    EXPECT_EQ(chair.position(), VECTOR3D());
}

TEST(AxisAlignedBox, CentreWithinHalfAUnitIsNotMoved)
{
    // Centre (0.4, -0.5, 0.3): 0.5 itself counts as within.
    MeshObject lamp(CategoryFurniture, KindFurniture);
    lamp.vertices = blockVertices(-0.6f, 1.4f, -1.5f, 0.5f, -0.7f, 1.3f);
    const std::vector<float> before = lamp.vertices;
    CAxisAlignedBox box(&lamp);
    // Compared exactly: inside the tolerance the vertices must not change even by rounding. The
    // box then reports the small real offset instead of zero.
    EXPECT_EQ(lamp.vertices, before);
    EXPECT_FLOAT_EQ(box.centre.x, 0.4f);
    EXPECT_FLOAT_EQ(box.centre.y, -0.5f);
    EXPECT_FLOAT_EQ(box.centre.z, 0.3f);
}

TEST(AxisAlignedBox, ElementsInPlanCoordinatesKeepTheirVertices)
{
    struct Case {
        int category;
        int kind;
        // Whether the mesh is expected to be shifted to the origin. The sizes are the same either
        // way.
        bool moved;
    };
    const Case cases[] = {
        {CategoryBuildingElement, KindWall, false},
        {CategoryBuildingElement, KindFloor, false},
        {CategoryBuildingElement, KindRoomFloor, false},
        {CategoryBuildingElement, KindRoomSpare, false},
        {CategoryBuildingElement, KindRoomCeiling, false},
        // Doors, windows, ceilings as built and furniture of kind 19 are re-centred.
        {CategoryBuildingElement, KindDoor, true},
        {CategoryBuildingElement, KindWindow, true},
        {CategoryBuildingElement, KindCeiling, true},
        {CategoryFurniture, KindFurniture, true},
        {CategoryCarpet, KindCarpet, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.kind);
        MeshObject object(c.category, c.kind);
        object.vertices = blockVertices(1000, 1400, 0, 280, 500, 524);
        const std::vector<float> before = object.vertices;
        CAxisAlignedBox box(&object);
        EXPECT_FLOAT_EQ(box.sizeX, 400);
        EXPECT_FLOAT_EQ(box.sizeY, 280);
        EXPECT_FLOAT_EQ(box.sizeZ, 24);
        if (c.moved) {
            EXPECT_EQ(box.centre, VECTOR3D(0, 0, 0));
            // The x centre is (1000 + 1400) / 2 = 1200, so the first vertex goes from 1000 to
            // -200.
            EXPECT_FLOAT_EQ(object.vertices[0], -200);
        } else {
            EXPECT_EQ(object.vertices, before);
            EXPECT_EQ(box.centre, VECTOR3D(1200, 140, 512));
        }
    }
}

TEST(AxisAlignedBox, NoVerticesGiveAZeroBox)
{
    MeshObject empty(CategoryFurniture, KindFurniture);
    CAxisAlignedBox box(&empty);
    EXPECT_EQ(box.sizeX, 0.0f);
    EXPECT_EQ(box.sizeY, 0.0f);
    EXPECT_EQ(box.sizeZ, 0.0f);
    EXPECT_EQ(box.centre, VECTOR3D(0, 0, 0));
    EXPECT_TRUE(empty.vertices.empty());

    // An incomplete triple is no vertex either.
    empty.vertices = {5.0f, 6.0f};
    // Two leftover floats must be neither measured nor altered.
    box.compute();
    EXPECT_EQ(box.sizeX, 0.0f);
    EXPECT_EQ(empty.vertices, (std::vector<float>{5.0f, 6.0f}));
}

TEST(AxisAlignedBox, FarAwayMeshIsRecentredOnce)
{
    // Floats are 1024 apart near 1e10: the shifted mesh is measured once more and the
    // box ends near the origin with its true size.
    MeshObject far(CategoryFurniture, KindFurniture);
    // The second x is stored as 1e10 + 3072, the nearest multiple of 1024. The midpoint, 1e10 +
    // 1536, falls between two floats, so a shift by either neighbour leaves the centre 512 off,
    // within the limit of 1000 below. The lower bound of 2048 allows the size to be one float step
    // short.
    far.vertices = {1.0e10f, 0, 0, 1.0e10f + 3.0e3f, 1, 1};
    CAxisAlignedBox box(&far);
    EXPECT_TRUE(std::isfinite(box.sizeX));
    EXPECT_GE(box.sizeX, 2048.0f);
    EXPECT_LT(std::fabs(box.centre.x), 1.0e3f);
}

TEST(AxisAlignedBox, ComputeMeasuresAgain)
{
    MeshObject table(CategoryFurniture, KindFurniture);
    table.vertices = blockVertices(-1, 1, -1, 1, -1, 1);
    CAxisAlignedBox box(&table);
    EXPECT_FLOAT_EQ(box.sizeX, 2);
    // Again symmetric about the origin, so only the size changes and no shift is involved.
    // compute() takes no mesh: it goes back to the object given to the constructor, which must
    // therefore still exist.
    table.vertices = blockVertices(-3, 3, -1, 1, -1, 1);
    EXPECT_FLOAT_EQ(box.sizeX, 2) << "the box does not follow the mesh by itself";
    box.compute();
    EXPECT_FLOAT_EQ(box.sizeX, 6);
}
