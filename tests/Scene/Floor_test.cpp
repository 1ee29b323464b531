/*
 * Checks the floor in its two roles and the record it is stored as. As ground slab, fitToWalls
 * sets four corners and buildGroundMesh makes two triangles below the plan. As room floor,
 * setPolygon copies and triangulates a polygon, and buildTiledMesh then fills the vertices,
 * texture coordinates, distance and angle tables and tile count from the tile size, area and
 * angle. Further tests cover shadow data, texture use counts and records. The file tests run in a
 * temporary working folder with a CTextureMan alive, since stored texture paths are relative to
 * g_currentDir.
 */
#include "Scene/Floor.h"
#include "PlanPoints.h"

#include "texture/Texture.h"
#include "texture/TextureMan.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/Wall.h"
#include "platform/WorkingFolder.h"
#include "mesh/tModel.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// A square room polygon and its region.
struct Square {
    // The corners run from (x0, y0) along x first, so point 1 differs from point 0 only in x. The
    // tests of distances and angles rely on this order.
    explicit Square(int size, int x0 = 0, int y0 = 0)
        : points{P(x0, y0), P(x0 + size, y0), P(x0 + size, y0 + size), P(x0, y0 + size)}
    {
        region.createPolygonRgn(points, 4, ALTERNATE);
    }
    CPlanPoint points[4];
    CRgn region;
};

// Texture coordinate of the first vertex of the stream at plan (x, z).
bool texCoordAt(const CFloor& floor, int x, int z, float* s, float* t)
{
    // The bound lets only complete vertices be read. A corner shared by two triangles appears
    // twice in the stream; the first hit is taken.
    for (size_t i = 0; i * 3 + 2 < floor.vertices.size(); ++i) {
        // Exact comparison works here because the plan coordinates are small whole numbers, which
        // a float holds without loss.
        if (floor.vertices[3 * i] == float(x) && floor.vertices[3 * i + 2] == float(z)) {
            *s = floor.texCoords[2 * i];
            *t = floor.texCoords[2 * i + 1];
            return true;
        }
    }
    // The outputs stay untouched when no vertex matches, so callers must check the result before
    // they use them.
    return false;
}

// Walls made for a test, with a house that lists them while the test runs.
class FloorWithHouse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_house = std::make_unique<CHouse>();
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, so the walls go before the house. The list is
        // emptied first, or the house would be destroyed while still holding pointers to deleted
        // walls.
        m_house->walls.clear();
    }
    // The fixture keeps ownership and the house gets only the pointer. The walls are separate heap
    // objects, so returned pointers stay valid when m_walls grows.
    CWall* addWall(CPlanPoint a, CPlanPoint b)
    {
        m_walls.push_back(std::make_unique<CWall>());
        const CPlanPoint ends[2] = {a, b};
        m_walls.back()->setEndPoints(ends, 2);
        m_house->walls.append(m_walls.back().get());
        return m_walls.back().get();
    }

    std::unique_ptr<CHouse> m_house;
    std::vector<std::unique_ptr<CWall>> m_walls;
};

} // namespace

TEST(FloorTest, NewFloorIsAPlainSlab)
{
    CFloor floor;
    EXPECT_EQ(floor.getCategory(), 11115);
    EXPECT_EQ(floor.getKind(), 19);
    EXPECT_FALSE(floor.materialApplied);
    EXPECT_EQ(floor.textureIds.size(), 20);
    EXPECT_EQ(floor.textureCount, 0);
    EXPECT_TRUE(floor.unclaimed);
    EXPECT_EQ(floor.tileWidth, 0.0);
    EXPECT_EQ(floor.tileHeight, 0.0);
    EXPECT_EQ(floor.tileAngle(), 0.0);
    EXPECT_EQ(floor.tileCount, 0);
    EXPECT_FALSE(floor.shadowsEnabled);
    EXPECT_FLOAT_EQ(floor.groundMaterial.diffuse[0], 0.6f);
    EXPECT_FLOAT_EQ(floor.groundMaterial.ambient[0], 0.8f);
    EXPECT_TRUE(floor.texturePath().isEmpty());
    EXPECT_EQ(floor.texture(), nullptr);

    // A floor has no position of its own: updateTransform puts it back to the origin, whatever was
    // set before.
    floor.setPosition(5, 6, 7);
    floor.updateTransform();
    EXPECT_EQ(floor.position().x, 0.0f);
    EXPECT_EQ(floor.position().z, 0.0f);
    EXPECT_EQ(floor.scale().x, 1.0f);
    EXPECT_EQ(floor.scale().y, 1.0f);
}

// With a house but an empty wall list there are no bounds to widen, so a square from -500 to 500
// is used.
TEST_F(FloorWithHouse, FitToWallsWithoutWallsGivesTheDefaultSquare)
{
    CFloor floor;
    floor.fitToWalls();
    CPlanPoint c[4];
    floor.getCorners(c);
    EXPECT_EQ(c[0], P(-500, -500));
    EXPECT_EQ(c[1], P(-500, 500));
    EXPECT_EQ(c[2], P(500, 500));
    EXPECT_EQ(c[3], P(500, -500));
}

TEST_F(FloorWithHouse, FitToWallsWidensTheWallBoundsBy500)
{
    addWall(P(0, 0), P(300, 0));
    CFloor floor;
    floor.fitToWalls();
    CPlanPoint c[4];
    floor.getCorners(c);
    // The corners come in the order min/min, min/max, max/max, max/min. The wall covers x 0 to 300
    // at y 0, so 500 on each side gives x -500 to 800 and y -500 to 500. Only the end points
    // count; the wall's thickness adds nothing.
    EXPECT_EQ(c[0], P(-500, -500));
    EXPECT_EQ(c[1], P(-500, 500));
    EXPECT_EQ(c[2], P(800, 500));
    EXPECT_EQ(c[3], P(800, -500));

    // Both ends of every wall count, whichever way the wall runs.
    addWall(P(100, 900), P(-200, 400));
    floor.fitToWalls();
    floor.getCorners(c);
    EXPECT_EQ(c[0], P(-700, -500));
    EXPECT_EQ(c[2], P(800, 1400));

    // The slab's collision footprint is its corners.
    float footprint[8];
    // The footprint holds an x, y pair for each corner in corner order, so entries 4 and 5 belong
    // to corner 2.
    floor.footprintCorners(footprint);
    EXPECT_EQ(footprint[0], -700.0f);
    EXPECT_EQ(footprint[1], -500.0f);
    EXPECT_EQ(footprint[4], 800.0f);
    EXPECT_EQ(footprint[5], 1400.0f);
}

TEST(FloorTest, FitToWallsWithoutAHouseGivesTheDefaultSquare)
{
    // The test is meaningful only without a house, so a house left behind by an earlier test in
    // the same process has to stop it here.
    ASSERT_EQ(g_house, nullptr);
    CFloor floor;
    floor.fitToWalls();
    CPlanPoint c[4];
    floor.getCorners(c);
    EXPECT_EQ(c[0], P(-500, -500));
    EXPECT_EQ(c[2], P(500, 500));
}

TEST(FloorTest, SetCornersNeedsFourPoints)
{
    CFloor floor;
    const CPlanPoint four[4] = {P(1, 2), P(3, 4), P(5, 6), P(7, 8)};
    floor.setCorners(four, 4);
    const CPlanPoint three[3] = {P(9, 9), P(9, 9), P(9, 9)};
    floor.setCorners(three, 3);
    // A null pointer is refused even when the count is right.
    floor.setCorners(nullptr, 4);
    CPlanPoint c[4];
    floor.getCorners(c);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c[i], four[i]);
}

TEST(FloorTest, GroundMeshIsTwoTrianglesTwoBelowThePlan)
{
    CFloor floor;
    // The overload with a wall list takes its walls from the caller. An empty list gives the
    // default square, so the expected coordinates are known without a house.
    floor.fitToWalls(QVector<CWall*>());
    floor.buildGroundMesh(10000, 1000);

    ASSERT_EQ(floor.vertices.size(), 18u);
    ASSERT_EQ(floor.texCoords.size(), 12u);
    ASSERT_EQ(floor.indexLists.size(), 1u);
    EXPECT_EQ(floor.indexLists.begin()->first.name, "floormat");
    // The six vertices are written out separately, with no sharing along the diagonal, so the
    // index list simply counts up.
    EXPECT_EQ(floor.indexLists.begin()->second, (std::vector<unsigned int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(floor.groundMaterial.name, "floormat");
    // Building replaces the colours a new floor starts with: ambient goes from 0.8 to 0.2 and
    // diffuse from 0.6 to 0.4.
    EXPECT_FLOAT_EQ(floor.groundMaterial.ambient[0], 0.2f);
    EXPECT_FLOAT_EQ(floor.groundMaterial.diffuse[2], 0.4f);

    // Corner order 0, 1, 2 then 0, 2, 3.
    const int corner[6] = {0, 1, 2, 0, 2, 3};
    CPlanPoint c[4];
    floor.getCorners(c);
    for (int v = 0; v < 6; ++v) {
        EXPECT_EQ(floor.vertices[3 * v], float(c[corner[v]].x));
        EXPECT_EQ(floor.vertices[3 * v + 1], -2.0f);
        EXPECT_EQ(floor.vertices[3 * v + 2], float(c[corner[v]].y));
        EXPECT_EQ(floor.normals[3 * v + 1], 1.0f);
    }
    // The corner (-500, -500).
    EXPECT_FLOAT_EQ(floor.texCoords[0], -0.05f);
    EXPECT_FLOAT_EQ(floor.texCoords[1], -0.5f);
}

TEST(FloorTest, GroundMeshWithTileSizeZeroHasZeroTextureCoordinates)
{
    CFloor floor;
    floor.fitToWalls(QVector<CWall*>());
    floor.buildGroundMesh(0, 0);
    ASSERT_EQ(floor.texCoords.size(), 12u);
    for (float t : floor.texCoords)
        EXPECT_EQ(t, 0.0f);
}

// The area is divided by the tile area and a further tile is added only when the remainder reaches
// a tenth of a tile. With tiles of 2500, 10200 gives 4.08 and stays 4, while 10300 gives 4.12 and
// becomes 5. Unlike the ceiling's count, an exact fit adds nothing.
TEST(FloorTest, TileCountAddsATileForATenthOrMore)
{
    struct Case {
        double area, w, h;
        int tiles;
    };
    const Case cases[] = {
        {10000, 50, 50, 4}, {10200, 50, 50, 4}, {10300, 50, 50, 5}, {0, 50, 50, 0},
        // No material applied yet: no tiles, and nothing divided by zero.
        {10000, 0, 0, 0}, {10000, 50, 0, 0}, {10000, 0, 50, 0},
    };
    Square room(100);
    for (const Case& c : cases) {
        // A new floor for each case keeps a count from the case before from passing as this one's
        // result.
        CFloor floor;
        floor.setPolygon(room.points, 4, room.region);
        // The count uses this field and not the polygon's own size, which stays 100 by 100 in
        // every case.
        floor.area = c.area;
        floor.tileWidth = c.w;
        floor.tileHeight = c.h;
        floor.buildTiledMesh();
        EXPECT_EQ(floor.tileCount, c.tiles) << c.area << " " << c.w << "x" << c.h;
    }
}

TEST(FloorTest, TiledMeshWithTileSizeZeroBuildsWithZeroTextureCoordinates)
{
    Square room(400);
    CFloor floor;
    floor.setPolygon(room.points, 4, room.region);
    floor.area = 160000;
    // The tile size is left at the 0 a new floor starts with. The geometry must still be complete;
    // only the texture coordinates fall back to 0.
    floor.buildTiledMesh();
    ASSERT_EQ(floor.vertices.size(), 18u);
    for (float t : floor.texCoords)
        EXPECT_EQ(t, 0.0f);
    // Starting at 1 in steps of 3 visits just the y values. The room floor lies at 1, above the
    // ground slab at -2.
    for (size_t i = 1; i < floor.vertices.size(); i += 3)
        EXPECT_EQ(floor.vertices[i], 1.0f);
}

TEST(FloorTest, SetPolygonTriangulatesAndTheMeshMeasuresFromTheMinimumCorner)
{
    Square room(400, 100, 200);
    CFloor floor;
    // The turn comes before setPolygon on purpose: a new polygon puts the tile angle back to 0, as
    // checked below.
    floor.rotateTiles45();
    floor.setPolygon(room.points, 4, room.region);
    // setPolygon only triangulates. The distance and angle tables are filled later, by
    // buildTiledMesh.
    EXPECT_TRUE(floor.vertexDistance.isEmpty());
    floor.buildTiledMesh();

    EXPECT_EQ(floor.pointCount(), 4);
    EXPECT_EQ(floor.triangles.size(), 6u);
    EXPECT_EQ(floor.tileAngle(), 0.0);
    int corner[2] = {-1, -1};
    floor.minCorner(corner);
    EXPECT_EQ(corner[0], 100);
    EXPECT_EQ(corner[1], 200);
    // A null output must be accepted and ignored.
    floor.minCorner(nullptr);

    ASSERT_EQ(floor.vertexDistance.size(), 4);
    // Distances and angles are measured from the minimum corner (100, 200). Point 1 at (500, 200)
    // is 400 away at angle 0, point 2 at (500, 600) lies on the diagonal, and point 3 is straight
    // along y, a quarter circle round.
    EXPECT_DOUBLE_EQ(floor.vertexDistance[0], 0.0);
    EXPECT_DOUBLE_EQ(floor.vertexDistance[1], 400.0);
    EXPECT_DOUBLE_EQ(floor.vertexAngle[1], 0.0);
    EXPECT_DOUBLE_EQ(floor.vertexDistance[2], std::sqrt(2.0) * 400.0);
    EXPECT_DOUBLE_EQ(floor.vertexAngle[2], std::atan2(1.0, 1.0));
    EXPECT_DOUBLE_EQ(floor.vertexAngle[3], std::atan2(1.0, 0.0));

    // The minimum corner is taken per axis: here no point lies on it.
    const CPlanPoint diamond[4] = {P(0, 50), P(50, 0), P(100, 50), P(50, 100)};
    CRgn rgn;
    rgn.createPolygonRgn(diamond, 4, ALTERNATE);
    // The same floor takes a second polygon, so the corner and tables must be computed afresh and
    // not kept from the square.
    floor.setPolygon(diamond, 4, rgn);
    floor.buildTiledMesh();
    floor.minCorner(corner);
    EXPECT_EQ(corner[0], 0);
    EXPECT_EQ(corner[1], 0);
    // The smallest x comes from (0, 50) and the smallest y from (50, 0), which puts the corner at
    // (0, 0), 50 away from point 0.
    EXPECT_DOUBLE_EQ(floor.vertexDistance[0], 50.0);
}

TEST(FloorTest, TilesAreAnchoredAtTheMinimumCornerAndTurnedAboutIt)
{
    const CPlanPoint pts[4] = {P(0, 0), P(100, 0), P(100, 100), P(0, 100)};
    CRgn rgn;
    rgn.createPolygonRgn(pts, 4, ALTERNATE);
    CFloor floor;
    floor.setPolygon(pts, 4, rgn);
    floor.tileWidth = 50;
    floor.tileHeight = 50;
    // The starting value -1 differs from the expected 0, so a coordinate that was never written
    // would show.
    float s = -1, t = -1;
    // The anchor has distance 0 from itself, so its texture coordinate must stay (0, 0) at every
    // angle. After eight turns the angle is 0 again, which the checks after the loop depend on.
    for (int turns = 0; turns < 8; ++turns) {
        floor.buildTiledMesh();
        ASSERT_TRUE(texCoordAt(floor, 0, 0, &s, &t));
        EXPECT_EQ(s, 0.0f) << turns;
        EXPECT_EQ(t, 0.0f) << turns;
        floor.rotateTiles45();
    }

    floor.buildTiledMesh();
    ASSERT_TRUE(texCoordAt(floor, 100, 0, &s, &t));
    // At angle 0 the point lies 100 along x, that is two tiles of 50 in s and none in t.
    EXPECT_FLOAT_EQ(s, 2.0f);
    EXPECT_FLOAT_EQ(t, 0.0f);

    floor.rotateTiles45();
    floor.rotateTiles45();
    floor.buildTiledMesh();
    ASSERT_TRUE(texCoordAt(floor, 100, 0, &s, &t));
    // Two turns of 45 degrees move the two tiles from s to t. The cosine of the stored angle is
    // not exactly 0, so s needs a tolerance.
    EXPECT_NEAR(s, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(t, 2.0f);

    // The floor material's colours are set on every build; the mesh lies at y = 1, faces up.
    ASSERT_EQ(floor.indexLists.size(), 1u);
    const MATERIAL3D& m = floor.indexLists.begin()->first;
    EXPECT_FLOAT_EQ(m.ambient[1], 0.8f);
    EXPECT_FLOAT_EQ(m.diffuse[1], 0.2f);
    EXPECT_FLOAT_EQ(m.specular[1], 0.2f);
    for (size_t i = 0; i < floor.normals.size(); i += 3) {
        EXPECT_EQ(floor.normals[i + 1], 1.0f);
        EXPECT_EQ(floor.vertices[i + 1], 1.0f);
    }
}

// A turn is an eighth of a circle, held as the single-precision value of pi/4 widened to double.
// Eight of them add up exactly to the limit 6.2831854820251465, where the angle wraps to 0. With a
// step or limit of another precision, a small remainder could be left instead.
TEST(FloorTest, EightQuarterTurnsReturnExactlyToZero)
{
    CFloor floor;
    for (int i = 0; i < 8; ++i) {
        EXPECT_GE(floor.tileAngle(), 0.0);
        EXPECT_LT(floor.tileAngle(), 6.2831854820251465);
        floor.rotateTiles45();
    }
    EXPECT_EQ(floor.tileAngle(), 0.0);
    floor.rotateTiles45();
    EXPECT_EQ(floor.tileAngle(), 0.7853981852531433);
}

TEST(FloorTest, FloorOwnsItsPolygonAndRegion)
{
    // The points live on the heap so that they can really be freed while the floor is still in
    // use.
    auto points = std::make_unique<CPlanPoint[]>(4);
    const CPlanPoint square[4] = {P(0, 0), P(200, 0), P(200, 200), P(0, 200)};
    std::copy_n(square, 4, points.get());
    CRgn roomRegion;
    roomRegion.createPolygonRgn(points.get(), 4, ALTERNATE);

    CFloor floor;
    floor.setPolygon(points.get(), 4, roomRegion);
    // The room goes: its points are freed and its region released.
    points.reset();
    roomRegion.deleteObject();

    // After the room is gone the floor must still build from its own copies: two triangles, and
    // 40000 / 10000 = 4 tiles with no remainder.
    floor.area = 40000;
    floor.tileWidth = floor.tileHeight = 100;
    floor.buildTiledMesh();
    EXPECT_EQ(floor.vertices.size(), 18u);
    EXPECT_EQ(floor.tileCount, 4);

    CRgn expected;
    expected.createPolygonRgn(square, 4, ALTERNATE);
    // The floor's region is compared with a newly made one, because the region it was copied from
    // has been deleted.
    EXPECT_TRUE(floor.region.equalRgn(&expected));
    EXPECT_TRUE(floor.region.ptInRegion(100, 100));
}

TEST(FloorTest, PolygonsThatCannotBeTriangulatedLeaveNoTriangles)
{
    CFloor floor;
    CRgn none;
    // A null pointer counts as no points at all, even with a count of 5.
    floor.setPolygon(nullptr, 5, none);
    EXPECT_EQ(floor.pointCount(), 0);
    EXPECT_TRUE(floor.triangles.empty());
    floor.buildTiledMesh();
    EXPECT_TRUE(floor.vertices.empty());

    const CPlanPoint two[2] = {P(0, 0), P(10, 0)};
    floor.setPolygon(two, 2, none);
    EXPECT_TRUE(floor.triangles.empty());
    floor.buildTiledMesh();
    EXPECT_TRUE(floor.vertices.empty());
    // Two points cannot form a triangle, but they are still kept as a polygon, so the distance
    // table has two entries.
    EXPECT_EQ(floor.vertexDistance.size(), 2);
}

// Switching shadows on computes a plane and neighbours for the faces of the model; switching them
// off resets the cached position and rotation. The model is a flat square of two triangles, the
// smallest mesh in which one face has a neighbour.
TEST(FloorTest, ShadowSwitchComputesFaceDataOrClearsTheCache)
{
    CFloor floor;
    tModel* model = floor.createModel();
    t3DObject mesh;
    mesh.vertexCount = 4;
    mesh.faceCount = 2;
    mesh.vertices = t3DObject::newVectorArray(4);
    mesh.vertices[0] = CVector3{0, 0, 0};
    mesh.vertices[1] = CVector3{0, 0, 100};
    mesh.vertices[2] = CVector3{100, 0, 100};
    mesh.vertices[3] = CVector3{100, 0, 0};
    mesh.faces = t3DObject::newFaceArray(2);
    const int faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int f = 0; f < 2; ++f)
        for (int k = 0; k < 3; ++k)
            mesh.faces[f].vertexIndex[k] = faces[f][k];
    model->objects.push_back(mesh);
    // The count is a field of its own beside the vector, so it has to be set by hand after the
    // push.
    model->objectCount = 1;

    floor.setShadowsEnabled(true);
    EXPECT_TRUE(floor.shadowsEnabled);
    const t3DFace& first = model->objects[0].faces[0];
    // The square lies flat, so its plane normal points along y and this component cannot be 0.
    EXPECT_NE(first.plane[1], 0.0f);
    // The faces share the edge 0-2.
    EXPECT_EQ(first.neighbour[2], 2);
    EXPECT_EQ(model->objects[0].faces[1].neighbour[0], 1);

    // A recognisable value is put in the cache first, so that the reset to -1.1 can be seen.
    floor.shadowCachePosition = VECTOR3D(1, 2, 3);
    floor.setShadowsEnabled(false);
    EXPECT_FALSE(floor.shadowsEnabled);
    EXPECT_FLOAT_EQ(floor.shadowCachePosition.x, -1.1f);
    EXPECT_FLOAT_EQ(floor.shadowCacheRotation.z, -1.1f);

    // Without a model the switch only stores the flag.
    CFloor bare;
    bare.setShadowsEnabled(true);
    EXPECT_TRUE(bare.shadowsEnabled);
}

// ---- Textures and records ----

namespace {

// Gives each test a working folder of its own with two pictures and a texture manager.
// g_currentDir is global, so it is saved and put back for the tests that follow.
class FloorFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_previousDir = g_currentDir;
        g_currentDir = m_dir.path();
        QDir().mkpath(m_dir.filePath("model/texture"));
        m_picture = m_dir.filePath("model/texture/tile.png");
        m_other = m_dir.filePath("model/texture/other.png");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::gray);
        ASSERT_TRUE(image.save(m_picture));
        ASSERT_TRUE(image.save(m_other));
        m_manager = std::make_unique<CTextureMan>();
    }
    void TearDown() override
    {
        // Floors are local to the test bodies and are gone by now, so their uses have been given
        // back before the manager is destroyed.
        m_manager.reset();
        g_currentDir = m_previousDir;
    }
    QByteArray readAll(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    void writeAll(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    // Four bytes with the lowest first, the layout expected in records. For example, -700 becomes
    // 44 FD FF FF. The cast to unsigned gives negative values a well-defined bit pattern to shift.
    static QByteArray int32(int v)
    {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((unsigned(v) >> (8 * i)) & 0xFF);
        return b;
    }

    QTemporaryDir m_dir;
    QString m_previousDir;
    QString m_picture;
    QString m_other;
    std::unique_ptr<CTextureMan> m_manager;
};

} // namespace

TEST_F(FloorFiles, SetTextureHoldsOneUseAndIgnoresTheSamePath)
{
    auto floor = std::make_unique<CFloor>();
    floor->setTexture(m_picture);
    CTexture* texture = floor->texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(floor->texturePath(), m_picture);
    EXPECT_EQ(texture->useCount(), 2); // the registry's and the floor's
    EXPECT_EQ(m_manager->textureCount(), 1);

    floor->setTexture(m_picture);
    EXPECT_EQ(floor->texture(), texture);
    EXPECT_EQ(texture->useCount(), 2);
    EXPECT_EQ(m_manager->textureCount(), 1);

    // Another picture: the first texture loses the floor's use.
    floor->setTexture(m_other);
    // The registry still holds its use, so the first texture stays alive and its count can be read
    // through the old pointer.
    EXPECT_EQ(texture->useCount(), 1);
    CTexture* second = floor->texture();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->useCount(), 2);

    // A picture that cannot be read keeps the path without a texture.
    floor->setTexture(m_dir.filePath("missing.png"));
    EXPECT_EQ(floor->texture(), nullptr);
    EXPECT_EQ(floor->texturePath(), m_dir.filePath("missing.png"));
    // The failed load still gives up the previous texture; the floor does not go on showing the
    // old picture under a new path.
    EXPECT_EQ(second->useCount(), 1);

    floor->setTexture(m_other);
    CTexture* third = floor->texture();
    ASSERT_NE(third, nullptr);
    // Destroying the floor must release its use just as a change of picture does.
    floor.reset();
    EXPECT_EQ(third->useCount(), 1);
}

// A record is eight 32-bit numbers, x and y for each corner, then the length of the path and its
// bytes with no terminator. Here that makes 32 + 4 + 23 = 59 bytes.
TEST_F(FloorFiles, RecordStoresCornersAndThePathBelowTheWorkingFolder)
{
    CFloor floor;
    const CPlanPoint corners[4] = {P(-700, -500), P(-700, 1400), P(800, 1400), P(800, -500)};
    floor.setCorners(corners, 4);
    floor.setTexture(m_picture);

    const QString file = m_dir.filePath("slab.rec");
    // Binary mode matters, because in text mode some platforms change line-end bytes inside the
    // numbers.
    std::FILE* out = std::fopen(file.toLocal8Bit().constData(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(floor.writeRecord(out));
    // The file is closed before it is read back, so that buffered bytes have reached it.
    std::fclose(out);

    const QByteArray stored = "/model/texture/tile.png";
    QByteArray expected;
    for (const CPlanPoint& c : corners)
        expected += int32(c.x) + int32(c.y);
    expected += int32(stored.size()) + stored;
    EXPECT_EQ(readAll(file), expected);

    CFloor loaded;
    std::FILE* in = std::fopen(file.toLocal8Bit().constData(), "rb");
    ASSERT_NE(in, nullptr);
    EXPECT_TRUE(loaded.readRecord(in));
    std::fclose(in);
    CPlanPoint c[4];
    loaded.getCorners(c);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c[i], corners[i]);
    // The stored text starts at the slash below the working folder. Reading puts g_currentDir in
    // front again, which gives back the full path.
    EXPECT_EQ(loaded.texturePath(), m_picture);
    EXPECT_NE(loaded.texture(), nullptr);
}

// readRecord must check the whole record before it changes the floor. Most of the cases have valid
// corners and fail only at the length or text, so corners stored too early would show up in the
// comparison.
TEST_F(FloorFiles, RecordsThatDoNotFitAreRefusedAndChangeNothing)
{
    QByteArray corners;
    for (int i = 0; i < 8; ++i)
        corners += int32(10 * i);
    // All 1024 bytes are really present, so this case is refused for its length and not because
    // the file ends early.
    const QByteArray longPath(1024, 'a');
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"truncated corners", corners.left(20)},
        {"no length", corners},
        {"negative length", corners + int32(-1)},
        {"length of 1024", corners + int32(1024) + longPath},
        {"huge length", corners + int32(0x7FFFFFFF) + "abc"},
        {"text shorter than its length", corners + int32(10) + "abc"},
        {"leaves the working folder", corners + int32(17) + "/../../etc/passwd"},
        {"NUL inside", corners + int32(4) + QByteArray("a\0bc", 4)},
    };
    for (const Case& c : cases) {
        const QString file = m_dir.filePath("bad.rec");
        writeAll(file, c.bytes);
        CFloor floor;
        const CPlanPoint before[4] = {P(1, 1), P(1, 2), P(2, 2), P(2, 1)};
        // These corners differ from the ones in the records, so a partly applied record cannot go
        // unnoticed.
        floor.setCorners(before, 4);
        floor.setTexture(m_picture);
        std::FILE* in = std::fopen(file.toLocal8Bit().constData(), "rb");
        ASSERT_NE(in, nullptr);
        EXPECT_FALSE(floor.readRecord(in)) << c.what;
        std::fclose(in);
        CPlanPoint after[4];
        floor.getCorners(after);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(after[i], before[i]) << c.what;
        EXPECT_EQ(floor.texturePath(), m_picture) << c.what;
    }

    // The longest path that fits is read; a backslash path is turned into '/'.
    const QString file = m_dir.filePath("ok.rec");
    // 1023 bytes is the longest text accepted, one less than the refused case above.
    writeAll(file, corners + int32(1023) + QByteArray(1023, 'b'));
    CFloor floor;
    std::FILE* in = std::fopen(file.toLocal8Bit().constData(), "rb");
    EXPECT_TRUE(floor.readRecord(in));
    std::fclose(in);
    // The two parts are joined as they are: this text has no leading slash, and none is added.
    EXPECT_EQ(floor.texturePath(), g_currentDir + QString(1023, 'b'));

    writeAll(file, corners + int32(23) + "\\model\\texture\\tile.png");
    in = std::fopen(file.toLocal8Bit().constData(), "rb");
    // The same floor is read into again, so each record must replace the path left by the one
    // before.
    EXPECT_TRUE(floor.readRecord(in));
    std::fclose(in);
    EXPECT_EQ(floor.texturePath(), m_picture);
    EXPECT_NE(floor.texture(), nullptr);

    // No texture: an empty path.
    writeAll(file, corners + int32(0));
    in = std::fopen(file.toLocal8Bit().constData(), "rb");
    EXPECT_TRUE(floor.readRecord(in));
    std::fclose(in);
    // A length of 0 gives an empty path and not the bare working folder, so a floor without a
    // texture stays without one after loading.
    EXPECT_TRUE(floor.texturePath().isEmpty());
    EXPECT_EQ(floor.texture(), nullptr);
}
