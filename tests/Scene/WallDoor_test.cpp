/*
 * Checks doors and windows set into a wall: where they lie, how their sizes are limited, and how a
 * model is stretched to the opening. Most tests make a wall with makeWall, take a raw pointer from
 * addDoor or addWindow, check it for null, and then use the setters. Setters change the opening's
 * numbers, while updateTransform carries them into scale, vertex stream and model, so it comes
 * before those are read. The wall has to live as long as the opening is used. Openings constructed
 * on their own have no host and show which setters then do nothing or follow other limits.
 */
#include "WallFixtures.h"

#include "Scene/Utils.h"
#include "support/TestPaths.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <cmath>

using fixtures::HouseTest;
using fixtures::makeWall;

namespace {

class WallDoorTest : public HouseTest
{
};

// Reads the stream as x, y, z triples (index modulo 3 picks the axis) and returns maximum minus
// minimum for each axis. The first value on an axis replaces both starting extremes; an empty
// stream would give -2e30, so callers need vertices.
std::array<float, 3> extent(const std::vector<float>& v)
{
    std::array<float, 3> lo{1e30f, 1e30f, 1e30f};
    std::array<float, 3> hi{-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < v.size(); ++i) {
        lo[i % 3] = std::min(lo[i % 3], v[i]);
        hi[i % 3] = std::max(hi[i % 3], v[i]);
    }
    return {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
}

TEST_F(WallDoorTest, PlacementOnAStraightWall)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(100, 70);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->getCategory(), CategoryBuildingElement);
    EXPECT_EQ(door->getKind(), KindDoor);
    EXPECT_EQ(door->getAngle(), 0.0);
    int centre[2];
    door->getCentre(centre);
    EXPECT_EQ(centre[0], 100);
    EXPECT_EQ(centre[1], 0);
    EXPECT_DOUBLE_EQ(door->centre[1], door->getHeight() / 2);

    CPlanPoint corners[4];
    door->getCorners(corners);
    // Centre 100 and half width 70 give x from 30 to 170, and the half thickness of 15 gives y
    // from -15 to 15.
    const CPlanPoint expected[4] = {{30, -15}, {30, 15}, {170, 15}, {170, -15}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(corners[i], expected[i]) << i;
    // The fifth point repeats the first and closes the outline.
    EXPECT_EQ(door->cornerPoints[4], expected[0]);

    // The pick region is the footprint grown by 2 (right and bottom edges outside).
    EXPECT_TRUE(door->containsPoint(28, -17));
    // Grown by 2, the region runs from 28 to 172 in x and from -17 to 17 in y, with 172 and 17
    // themselves outside.
    EXPECT_TRUE(door->containsPoint(171, 16));
    EXPECT_FALSE(door->containsPoint(27, 0));
    EXPECT_FALSE(door->containsPoint(172, 0));
    EXPECT_FALSE(door->containsPoint(100, 17));
    // The footprint itself is the plain quad.
    EXPECT_TRUE(door->footprint.ptInRegion(30, -15));
    EXPECT_FALSE(door->footprint.ptInRegion(29, 0));

    double normal[2];
    door->getSideNormal(1, normal);
    // Negative zero compares equal to zero, so either sign passes here.
    EXPECT_EQ(normal[0], -0.0);
    EXPECT_EQ(normal[1], 1.0);
    door->getSideNormal(0, normal);
    EXPECT_EQ(normal[1], -1.0);
    EXPECT_EQ(door->getHostHalfThickness(), 15.0);
}

TEST_F(WallDoorTest, AnglesWithTheSinglePrecisionPi)
{
    struct Case
    {
        int x, y;
        // Dividing by pi as a float, which is slightly larger than pi, makes each angle a little
        // too small: 180 becomes 179.999995. In the (-300, -300) case only the 45 degrees carry
        // that error and an exact 180 is added, giving 224.99999875.
        double angle;
    } cases[] = {
        {0, 400, 89.99999749552191},
        {-400, 0, 179.99999499104382},
        {0, -400, -89.99999749552191},
        {-300, -300, 224.99999874776097},
        {400, 0, 0.0},
    };
    for (const Case& c : cases) {
        auto wall = makeWall(0, 0, c.x, c.y);
        CWallDoor* door = wall->addDoor(200, 70);
        ASSERT_NE(door, nullptr);
        EXPECT_DOUBLE_EQ(door->getAngle(), c.angle) << c.x << "," << c.y;
    }
}

TEST_F(WallDoorTest, HalfWidthAndHeightRules)
{
    CWallDoor loose;
    loose.setHalfWidth(50);
    // A door's half width is held within 70 and 250, so 50 is raised and 300 is cut.
    EXPECT_EQ(loose.getHalfWidth(), 70.0);
    loose.setHalfWidth(300);
    EXPECT_EQ(loose.getHalfWidth(), 250.0);
    loose.setHalfWidth(100);
    EXPECT_EQ(loose.getHalfWidth(), 100.0);

    // Without a host: values of 1 or less are ignored.
    loose.setHeight(0.5);
    EXPECT_EQ(loose.getHeight(), 0.0);
    loose.setHeight(500);
    EXPECT_EQ(loose.getHeight(), 500.0);
    EXPECT_EQ(loose.centre[1], 250.0);

    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(200, 70);
    ASSERT_NE(door, nullptr);
    struct Case
    {
        // The cases run in order on the same door. A value outside the range gives 299 (H - 1),
        // not the height set before: 0.5 follows 298.5 and still yields 299.
        double value, stored;
    } cases[] = {{210, 210}, {299, 299}, {298.5, 298.5}, {0.5, 299}, {1, 299}, {400, 299}};
    for (const Case& c : cases) {
        door->setHeight(c.value);
        EXPECT_EQ(door->getHeight(), c.stored) << c.value;
        EXPECT_EQ(door->getTop(), c.stored);
    }

    door->setBottom(40);
    EXPECT_EQ(door->bottom, 40.0);
    // The field takes the 40, but a door goes on reporting a bottom height of 0.
    EXPECT_EQ(door->getBottomHeight(), 0.0);

    // Without a host nothing is placed and nothing moves.
    CWallDoor unplaced;
    unplaced.setPosition(50);
    unplaced.moveTo(10, 10);
    unplaced.resizeTo(10, 10);
    EXPECT_EQ(unplaced.cornerPoints[1], CPlanPoint(0, 0));
}

TEST_F(WallDoorTest, ModelIsStretchedToTheOpening)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(100, 70);
    ASSERT_NE(door, nullptr);
    door->setHeight(210);
    fixtures::giveBoxModel(*door, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
    door->updateTransform();

    // The scale is twice the half width (2 * 70), the height, and a depth of 20; the position lies
    // at half the height, 105.
    EXPECT_EQ(door->scale().x, 140.0f);
    EXPECT_EQ(door->scale().y, 210.0f);
    EXPECT_EQ(door->scale().z, 20.0f);
    EXPECT_EQ(door->position().x, 100.0f);
    EXPECT_EQ(door->position().y, 105.0f);
    EXPECT_EQ(door->rotation().y, -0.0f);
    // A unit box: stretched to 140 x 210 x 20, the model's meshes likewise.
    const std::vector<float> first = door->vertices;
    auto e = extent(first);
    EXPECT_FLOAT_EQ(e[0], 140.0f);
    EXPECT_FLOAT_EQ(e[1], 210.0f);
    EXPECT_FLOAT_EQ(e[2], 20.0f);
    EXPECT_TRUE(door->modelNormalized);
    // Vertex 7 is the box corner with the largest x, y and z, so 0.5 * 140 gives 70 and 0.5 * 20
    // gives 10.
    const CVector3 modelCorner = door->model->objects[0].vertices[7];
    EXPECT_FLOAT_EQ(modelCorner.x, 70.0f);
    EXPECT_FLOAT_EQ(modelCorner.z, 10.0f);

    // Again: the stream is normalised anew and keeps its size; the model is left as it is.
    door->updateTransform();
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_FLOAT_EQ(door->vertices[i], first[i]) << i;
    EXPECT_EQ(door->model->objects[0].vertices[7].x, modelCorner.x);

    // A wider door: the stream follows, the model keeps its first size.
    door->setHalfWidth(100);
    door->updateTransform();
    EXPECT_FLOAT_EQ(extent(door->vertices)[0], 200.0f);
    // The model's meshes are stretched only once, so after a change of width they no longer match
    // the vertex stream.
    EXPECT_EQ(door->model->objects[0].vertices[7].x, modelCorner.x);
}

TEST_F(WallDoorTest, ModelBeyondTheStartingExtentIsMeasuredFromIt)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(100, 70);
    ASSERT_NE(door, nullptr);
    fixtures::giveBoxModel(*door, 12.0f, 14.0f, -30.0f, 30.0f, -15.0f, 15.0f);
    door->updateTransform();
    // x runs 12..14, but the minimum starts at 10: extent 4, so 14 -> 14 / 4 * 140.
    float maxX = -1e30f;
    for (size_t i = 0; i < door->vertices.size(); i += 3)
        maxX = std::max(maxX, door->vertices[i]);
    // This comes to 490; measured by its own extent of 2, the model would reach 14 / 2 * 140 =
    // 980.
    EXPECT_FLOAT_EQ(maxX, 14.0f / 4.0f * 140.0f);
}

TEST_F(WallDoorTest, FlatModelIsNotDividedByZero)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(100, 70);
    ASSERT_NE(door, nullptr);
    // A model lying in the plane z = 0 with x and y beyond the starting extents.
    fixtures::giveBoxModel(*door, -20.0f, 20.0f, -30.0f, 30.0f, 0.0f, 0.0f);
    door->updateTransform();
    // With a z extent of 0, a plain division would be 0 / 0 and leave NaN in the stream.
    for (float v : door->vertices)
        EXPECT_TRUE(std::isfinite(v));
    for (int i = 0; i < door->model->objects[0].vertexCount; ++i) {
        EXPECT_TRUE(std::isfinite(door->model->objects[0].vertices[i].z));
        EXPECT_EQ(door->model->objects[0].vertices[i].z, 0.0f);
    }

    // No mesh at all: nothing to stretch, the transform is still set.
    CWallDoor* bare = wall->addDoor(300, 70);
    ASSERT_NE(bare, nullptr);
    bare->updateTransform();
    EXPECT_EQ(bare->scale().x, 140.0f);
}

TEST_F(WallDoorTest, ShadowSwitch)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(100, 70);
    ASSERT_NE(door, nullptr);
    fixtures::giveBoxModel(*door);
    door->setShadowEnabled(true);
    EXPECT_TRUE(door->shadowsEnabled);
    // Faces (0,1,3) and (0,3,2) share the edge 0-3 in opposite directions.
    EXPECT_EQ(door->model->objects[0].faces[0].neighbour[2], 2);
    // Any position other than the reset value will do, so that the last check proves it was
    // overwritten.
    door->shadowCachePosition = VECTOR3D(1, 2, 3);
    door->setShadowEnabled(false);
    EXPECT_FALSE(door->shadowsEnabled);
    EXPECT_EQ(door->shadowCachePosition.x, -1.1f);
}

TEST_F(WallDoorTest, LoadedModelIsStretchedAndDrawn)
{
    const QString path = testpaths::sharedTestData("3ds/RotatingCube.3DS");
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "shared test data not found: " << path.toStdString();
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(100, 70);
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(door->loadModel(path));
    EXPECT_TRUE(fixtures::inDrawingList(door));
    ASSERT_FALSE(door->vertices.empty());
    auto e = extent(door->vertices);
    // Coordinates from a file pass through float division and multiplication, so the sizes are
    // compared with a tolerance.
    EXPECT_NEAR(e[0], 140.0f, 1e-3f);
    EXPECT_NEAR(e[1], door->getHeight(), 1e-3f);
    EXPECT_NEAR(e[2], 20.0f, 1e-3f);
    EXPECT_TRUE(door->modelNormalized);
    // Loading again keeps one entry in the drawing list.
    ASSERT_TRUE(door->loadModel(path));
    const std::list<CObject*> listed = CSceneMan::instance()->objects();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), door), 1);
    // Deleting the wall takes the door out of the drawing list with it.
    wall.reset();
    // From here on door serves only as an address to compare; inDrawingList does not dereference
    // it.
    EXPECT_FALSE(fixtures::inDrawingList(door));
}

TEST_F(WallDoorTest, MissingModelLeavesTheDoorOutOfTheScene)
{
    auto wall = makeWall(0, 0, 400, 0);
    CWallWindow* window = wall->addWindow(100, 60, false);
    ASSERT_NE(window, nullptr);
    QSignalSpy failures(Utils::instance(), &Utils::Load3dsFail);
    EXPECT_FALSE(window->loadModel(QStringLiteral("no\\such.3ds")));
    EXPECT_EQ(failures.size(), 1);
    EXPECT_FALSE(fixtures::inDrawingList(window));
    EXPECT_TRUE(window->vertices.empty());
}

// ---- Windows ----

TEST_F(WallDoorTest, WindowHeightRules)
{
    CWallWindow loose;
    loose.setTop(200); // no host: ignored
    EXPECT_EQ(loose.getTop(), 0.0);
    loose.setHalfWidth(20);
    // Unlike a door, a window may have a half width below 70.
    EXPECT_EQ(loose.getHalfWidth(), 20.0);

    auto wall = makeWall(0, 0, 400, 0);
    CWallWindow* window = wall->addWindow(200, 60, false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getKind(), KindWindow);
    // Above H - 1 = 299 the value is not taken, nor is it cut to 299 as a door's height would be;
    // 299 itself is accepted.
    window->setTop(300);
    EXPECT_EQ(window->getTop(), 245.9999978542328);
    window->setTop(299);
    EXPECT_EQ(window->getTop(), 299.0);
    window->setBottom(0.5);
    EXPECT_EQ(window->getBottom(), 95.99999785423279);
    // 298.5 is inside the wall but less than 1 below the top of 299, so it is not taken.
    window->setBottom(298.5);
    EXPECT_EQ(window->getBottom(), 95.99999785423279);
    window->setBottom(100);
    EXPECT_EQ(window->getBottom(), 100.0);
    EXPECT_EQ(window->getBottomHeight(), 100.0);
    // Top 299 and bottom 100 give a height of 199 and a centre of (299 + 100) / 2 = 199.5.
    EXPECT_EQ(window->windowHeight, 199.0);
    EXPECT_EQ(window->centre[1], 199.5);
    window->setTop(100.5); // below bottom + 1
    EXPECT_EQ(window->getTop(), 299.0);

    // Height around the centre, held within 1 and H - 1.
    window->setHeight(0);
    EXPECT_EQ(window->getHeight(), 199.0);
    // Half of 100 on each side of the centre 199.5 gives 149.5 and 249.5.
    window->setHeight(100);
    EXPECT_EQ(window->getBottom(), 149.5);
    EXPECT_EQ(window->getTop(), 249.5);
    // 199.5 plus and minus 500 passes both limits, so each edge is cut on its own and the centre
    // moves to 150.
    window->setHeight(1000);
    EXPECT_EQ(window->getBottom(), 1.0);
    EXPECT_EQ(window->getTop(), 299.0);

    window->setCentreHeight(150);
    EXPECT_EQ(window->getTop(), 299.0);
    EXPECT_EQ(window->getBottom(), 1.0);
    EXPECT_EQ(window->centre[1], 150.0);
}

TEST_F(WallDoorTest, WindowModelIsScaledButNotDivided)
{
    auto wall = makeWall(0, 0, 300, 0);
    CWallWindow* window = wall->addWindow(150, 60, false);
    ASSERT_NE(window, nullptr);
    fixtures::giveBoxModel(*window, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
    window->updateTransform();
    EXPECT_EQ(window->scale().x, 120.0f);
    EXPECT_FLOAT_EQ(window->scale().y, 150.0f);
    EXPECT_EQ(window->scale().z, 20.0f);
    EXPECT_EQ(window->modelScaled, 1);
    // The model's meshes are multiplied by the scale only.
    EXPECT_EQ(window->model->objects[0].vertices[7].x, 60.0f);
    // Scaling the model a second time would turn 60 into 60 * 120 = 7200; modelScaled records that
    // it has been done.
    window->updateTransform();
    EXPECT_EQ(window->model->objects[0].vertices[7].x, 60.0f);
    auto e = extent(window->vertices);
    EXPECT_FLOAT_EQ(e[0], 120.0f);

    // A window of no height is not drawn (no GL call is made).
    CWallWindow empty;
    empty.draw();
}

} // namespace
