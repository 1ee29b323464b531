/*
 * Checks the mesh, tile count, bounds and texture use of a room's ceiling. Most tests go through
 * the Ceiling helper, which hands a polygon, its region and a height to setPolygon; that call
 * already triangulates. buildMesh then turns the triangles into vertices, normals, texture
 * coordinates and an index list, and also works out tileCount. Tile sizes and area are plain
 * fields that must be set before buildMesh, while boundingRect reads the finished vertices and so
 * needs buildMesh first.
 */
#include "Scene/Ceiling.h"
#include "PlanPoints.h"

#include "texture/Texture.h"
#include "texture/TextureMan.h"
#include "Scene/Utils.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A ceiling ready for buildMesh. The points stay in the struct so that a test can compare the mesh
// with the polygon it came from.
struct Ceiling {
    Ceiling(std::initializer_list<CPlanPoint> pts, int height)
    {
        points.assign(pts.begin(), pts.end());
        region.createPolygonRgn(points.data(), int(points.size()), ALTERNATE);
        ceiling.setPolygon(points.data(), int(points.size()), region, height);
    }
    std::vector<CPlanPoint> points;
    CRgn region;
    CCeiling ceiling;
};

} // namespace

TEST(CeilingTest, NewCeiling)
{
    CCeiling ceiling;
    EXPECT_EQ(ceiling.getCategory(), 11115);
    EXPECT_EQ(ceiling.getKind(), 105);
    EXPECT_FALSE(ceiling.materialApplied);
    EXPECT_EQ(ceiling.textureIds.size(), 20);
    EXPECT_EQ(ceiling.textureCount, 0);
    EXPECT_TRUE(ceiling.unclaimed);
    EXPECT_EQ(ceiling.tileCount, 0);
    EXPECT_EQ(ceiling.area, 0.0);
    EXPECT_EQ(ceiling.ceilingMaterial.name, "defmat");
}

// The count is the area divided by the tile area, cut to a whole number, plus one. For 50 by 50
// tiles, 10000 / 2500 gives 4 + 1 = 5, 9999 gives 3 + 1 = 4 and an area of 0 still gives 1. With a
// tile side of 0 the count is 0, without the extra tile.
TEST(CeilingTest, TileCountAlwaysAddsOneTile)
{
    struct Case {
        double area, w, h;
        int tiles;
    };
    const Case cases[] = {
        {10000, 50, 50, 5}, {9999, 50, 50, 4}, {2500, 50, 50, 2}, {0, 50, 50, 1},
        // No material applied yet: no tiles, and nothing divided by zero.
        {10000, 0, 0, 0}, {10000, 0, 25, 0},
    };
    for (const Case& c : cases) {
        Ceiling room({P(0, 0), P(100, 0), P(100, 100), P(0, 100)}, 280);
        // The area is taken from the field and not measured from the polygon, so the cases can
        // vary it while the room stays 100 by 100.
        room.ceiling.area = c.area;
        room.ceiling.tileWidth = c.w;
        room.ceiling.tileHeight = c.h;
        room.ceiling.buildMesh();
        EXPECT_EQ(room.ceiling.tileCount, c.tiles) << c.area << " " << c.w << "x" << c.h;
    }
}

TEST(CeilingTest, MeshLiesAtTheHeightFacingDownInTriangulationOrder)
{
    // An L-shaped room, so the triangulation has to cope with the inward corner at (250, 300).
    Ceiling room({P(0, 0), P(400, 0), P(400, 300), P(250, 300), P(250, 500), P(0, 500)}, 279);
    EXPECT_EQ(room.ceiling.height, 279.0);
    EXPECT_EQ(room.ceiling.pointCount(), 6);

    // The same triangles as the triangulation of the ring.
    std::vector<int> ring = {0, 1, 2, 3, 4, 5};
    std::vector<int> expected;
    Utils::triangulate(room.points.data(), 6, ring, expected);
    EXPECT_EQ(room.ceiling.triangles, expected);

    room.ceiling.buildMesh();
    // Vertices are not shared between triangles: each triangle index becomes its own three floats,
    // so entry v of the triangulation is found at floats 3v to 3v + 2. Plan y becomes scene z, and
    // scene y is the height.
    ASSERT_EQ(room.ceiling.vertices.size(), 3 * expected.size());
    for (size_t v = 0; v < expected.size(); ++v) {
        const CPlanPoint& p = room.points[size_t(expected[v])];
        EXPECT_EQ(room.ceiling.vertices[3 * v], float(p.x));
        EXPECT_EQ(room.ceiling.vertices[3 * v + 1], 279.0f);
        EXPECT_EQ(room.ceiling.vertices[3 * v + 2], float(p.y));
        EXPECT_EQ(room.ceiling.normals[3 * v], 0.0f);
        EXPECT_EQ(room.ceiling.normals[3 * v + 1], -1.0f);
        EXPECT_EQ(room.ceiling.normals[3 * v + 2], 0.0f);
    }
    // The ceiling's material is used unchanged.
    ASSERT_EQ(room.ceiling.indexLists.size(), 1u);
    EXPECT_EQ(room.ceiling.indexLists.begin()->first.name, "defmat");
    EXPECT_FLOAT_EQ(room.ceiling.indexLists.begin()->first.diffuse[0], 1.0f);
}

// Texture coordinates count tiles from the minimum corner. The inner point (120, 60) lies 100 and
// 50 away from (20, 10); divided by tiles of 50 by 25 that is 2 in both directions.
TEST(CeilingTest, TilesStartAtTheMinimumCorner)
{
    Ceiling room({P(20, 10), P(220, 10), P(220, 110), P(120, 60), P(20, 110)}, 280);
    room.ceiling.tileWidth = 50;
    room.ceiling.tileHeight = 25;
    room.ceiling.buildMesh();
    int corner[2];
    room.ceiling.minCorner(corner);
    EXPECT_EQ(corner[0], 20);
    EXPECT_EQ(corner[1], 10);
    const auto& v = room.ceiling.vertices;
    const auto& t = room.ceiling.texCoords;
    // These flags prove that the loop met both points. Without them the test would pass even if
    // neither vertex were in the mesh.
    bool sawCorner = false, sawInner = false;
    for (size_t i = 0; 3 * i < v.size(); ++i) {
        if (v[3 * i] == 20.0f && v[3 * i + 2] == 10.0f) {
            sawCorner = true;
            EXPECT_EQ(t[2 * i], 0.0f);
            EXPECT_EQ(t[2 * i + 1], 0.0f);
        }
        if (v[3 * i] == 120.0f && v[3 * i + 2] == 60.0f) {
            sawInner = true;
            EXPECT_FLOAT_EQ(t[2 * i], 2.0f);
            EXPECT_FLOAT_EQ(t[2 * i + 1], 2.0f);
        }
    }
    EXPECT_TRUE(sawCorner);
    EXPECT_TRUE(sawInner);

    // Tile size 0: coordinates 0 rather than a division by zero.
    room.ceiling.tileWidth = room.ceiling.tileHeight = 0;
    room.ceiling.buildMesh();
    for (float c : room.ceiling.texCoords)
        EXPECT_EQ(c, 0.0f);
}

TEST(CeilingTest, BoundingRectOfTheMeshAndTheDropHeight)
{
    Ceiling room({P(0, 0), P(400, 0), P(400, 300), P(0, 300)}, 280);
    room.ceiling.buildMesh();
    CPlanPoint out[4];
    double height = 0;
    EXPECT_TRUE(room.ceiling.boundingRect(out, height));
    // The corners come in the order max/max, max/min, min/min, min/max, and the height is 5 below
    // the mesh: 280 gives 275.
    EXPECT_EQ(out[0], P(400, 300));
    EXPECT_EQ(out[1], P(400, 0));
    EXPECT_EQ(out[2], P(0, 0));
    EXPECT_EQ(out[3], P(0, 300));
    EXPECT_EQ(height, 275.0);

    // Negative coordinates truncate toward zero.
    room.ceiling.vertices = {-10.5f, 200.0f, -3.7f, 7.9f, 200.0f, 4.2f};
    EXPECT_TRUE(room.ceiling.boundingRect(out, height));
    EXPECT_EQ(out[0], P(7, 4));
    EXPECT_EQ(out[2], P(-10, -3));
    EXPECT_EQ(height, 195.0);
}

TEST(CeilingTest, BoundingRectWithoutAMeshWritesNothing)
{
    CCeiling ceiling;
    CPlanPoint out[4] = {P(1, 2), P(3, 4), P(5, 6), P(7, 8)};
    double height = 123;
    EXPECT_FALSE(ceiling.boundingRect(out, height));
    EXPECT_EQ(out[0], P(1, 2));
    EXPECT_EQ(out[3], P(7, 8));
    EXPECT_EQ(height, 123.0);

    // Two floats do not make up one vertex, so this counts as no mesh too.
    ceiling.vertices = {1.0f, 2.0f};
    EXPECT_FALSE(ceiling.boundingRect(out, height));
    EXPECT_EQ(height, 123.0);
}

TEST(CeilingTest, SetCornersNeedsFourPoints)
{
    CCeiling ceiling;
    const CPlanPoint four[4] = {P(1, 2), P(3, 4), P(5, 6), P(7, 8)};
    ceiling.setCorners(four, 4);
    const CPlanPoint three[3] = {P(0, 0), P(0, 0), P(0, 0)};
    // Fewer than four points must leave the earlier corners as they were, not overwrite the first
    // three.
    ceiling.setCorners(three, 3);
    CPlanPoint c[4];
    ceiling.getCorners(c);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c[i], four[i]);
}

TEST(CeilingTest, CeilingOwnsItsPolygonAndRegion)
{
    std::vector<CPlanPoint> points = {P(0, 0), P(300, 0), P(300, 300), P(0, 300)};
    CRgn roomRegion;
    roomRegion.createPolygonRgn(points.data(), 4, ALTERNATE);
    CCeiling ceiling;
    ceiling.setPolygon(points.data(), 4, roomRegion, 250);
    // The caller's points are overwritten before they are freed, so a ceiling that still read them
    // would not see the old square by chance.
    points.assign(4, P(9999, 9999));
    points.clear();
    points.shrink_to_fit();
    roomRegion.deleteObject();

    ceiling.buildMesh();
    // A square is two triangles: 6 vertices of 3 floats.
    EXPECT_EQ(ceiling.vertices.size(), 18u);
    EXPECT_TRUE(ceiling.containsPoint(150, 150));
    EXPECT_FALSE(ceiling.containsPoint(350, 150));
}

TEST(CeilingTest, SetTextureHoldsOneUse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath("c.png");
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(picture));
    CTextureMan manager;

    auto ceiling = std::make_unique<CCeiling>();
    ceiling->setTexture(picture);
    CTexture* texture = ceiling->texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->useCount(), 2);
    ceiling->setTexture(picture);
    EXPECT_EQ(manager.textureCount(), 1);
    EXPECT_EQ(texture->useCount(), 2);
    // Destroying the ceiling gives back its use. The manager's own use keeps the texture alive,
    // which is why the pointer can still be read.
    ceiling.reset();
    EXPECT_EQ(texture->useCount(), 1);
}
