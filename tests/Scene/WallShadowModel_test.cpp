#include "WallFixtures.h"

#include "mesh/tModel.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

using fixtures::HouseTest;
using fixtures::makeWall;

namespace {

using XZ = std::array<float, 2>;  // (x, z)

const t3DObject& shadowMesh(const CWall& wall)
{
    return wall.model->objects.front();
}

std::vector<XZ> tailPoints(const t3DObject& mesh, int from, int to)
{
    std::vector<XZ> out;
    for (int i = from; i < to; ++i)
        out.push_back({mesh.vertices[i].x, mesh.vertices[i].z});
    return out;
}

std::array<int, 3> faceIndices(const t3DObject& mesh, int f)
{
    const t3DFace& face = mesh.faces[f];
    return {face.vertexIndex[0], face.vertexIndex[1], face.vertexIndex[2]};
}

int totalIndices(const CWall& wall)
{
    int total = 0;
    for (const auto& entry : wall.indexLists)
        total += static_cast<int>(entry.second.size());
    return total;
}

// Snapshot of the shadow data of the first mesh.
struct FaceData
{
    std::vector<std::array<float, 4>> planes;
    std::vector<std::array<int, 3>> neighbours;
    bool operator==(const FaceData& o) const
    {
        return planes == o.planes && neighbours == o.neighbours;
    }
};

FaceData faceData(const CWall& wall)
{
    FaceData data;
    const t3DObject& mesh = shadowMesh(wall);
    for (int f = 0; f < mesh.faceCount; ++f) {
        const t3DFace& face = mesh.faces[f];
        data.planes.push_back({face.plane[0], face.plane[1], face.plane[2], face.plane[3]});
        data.neighbours.push_back({face.neighbour[0], face.neighbour[1], face.neighbour[2]});
    }
    return data;
}

class WallShadowModelTest : public HouseTest
{
};

TEST_F(WallShadowModelTest, PlainWallGivesFortyVerticesAndTwentyFaces)
{
    auto wall = makeWall(0, 0, 400, 0);
    wall->buildMesh(0, 10000.0, 1000.0);

    ASSERT_TRUE(wall->model);
    EXPECT_EQ(wall->model->objectCount, 1);
    ASSERT_EQ(wall->model->objects.size(), 1u);
    EXPECT_EQ(wall->model->filePath, "CWALL");
    const t3DObject& mesh = shadowMesh(*wall);
    EXPECT_EQ(mesh.vertexCount, 40);
    EXPECT_EQ(mesh.faceCount, 20);
    EXPECT_EQ(std::string(mesh.name), std::string(254, 'p'));
    EXPECT_FALSE(mesh.normals);
    EXPECT_FALSE(mesh.texCoords);

    for (int i = 0; i < 36; ++i) {
        EXPECT_EQ(mesh.vertices[i].x, wall->vertices[3 * i]);
        EXPECT_EQ(mesh.vertices[i].y, wall->vertices[3 * i + 1]);
        EXPECT_EQ(mesh.vertices[i].z, wall->vertices[3 * i + 2]);
    }
    // The footprint outline in the order of z, then x, at the floor.
    EXPECT_EQ(tailPoints(mesh, 36, 40), (std::vector<XZ>{{0, -15}, {400, -15}, {0, 15}, {400, 15}}));
    for (int i = 36; i < 40; ++i)
        EXPECT_EQ(mesh.vertices[i].y, 0.0f);

    // "defmat" (the bands) sorts before "walldefmat" (caps, top); its first quad is face 1
    // of the middle band, stream vertices 12 to 15.
    EXPECT_EQ(faceIndices(mesh, 0), (std::array<int, 3>{12, 13, 14}));
    EXPECT_EQ(faceIndices(mesh, 1), (std::array<int, 3>{12, 14, 15}));
    EXPECT_EQ(faceIndices(mesh, 12), (std::array<int, 3>{0, 1, 2}));
    EXPECT_EQ(faceIndices(mesh, 18), (std::array<int, 3>{36, 37, 39}));
    EXPECT_EQ(faceIndices(mesh, 19), (std::array<int, 3>{39, 37, 38}));

    // Shadows off: no planes or neighbours yet.
    for (const auto& n : faceData(*wall).neighbours)
        EXPECT_EQ(n, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(WallShadowModelTest, DoorAddsItsCornersToTheOutline)
{
    auto wall = makeWall(0, 0, 400, 0);
    ASSERT_NE(wall->addDoor(100, 70), nullptr);
    wall->buildMesh(0, 10000.0, 1000.0);

    const int n = static_cast<int>(wall->vertices.size() / 3);
    ASSERT_EQ(n, 27 * 4);
    const t3DObject& mesh = shadowMesh(*wall);
    EXPECT_EQ(mesh.vertexCount, n + 8);
    EXPECT_EQ(mesh.faceCount, totalIndices(*wall) / 2 + 4);
    EXPECT_EQ(tailPoints(mesh, n, n + 8), (std::vector<XZ>{{0, -15}, {30, -15}, {170, -15}, {400, -15},
                                                        {0, 15}, {30, 15}, {170, 15}, {400, 15}}));
    const int f = mesh.faceCount;
    EXPECT_EQ(faceIndices(mesh, f - 4), (std::array<int, 3>{n, n + 1, n + 3}));
    EXPECT_EQ(faceIndices(mesh, f - 3), (std::array<int, 3>{n + 3, n + 1, n + 2}));
    EXPECT_EQ(faceIndices(mesh, f - 2), (std::array<int, 3>{n + 4, n + 5, n + 7}));
    EXPECT_EQ(faceIndices(mesh, f - 1), (std::array<int, 3>{n + 7, n + 5, n + 6}));
}

TEST_F(WallShadowModelTest, WallAlongZAlternatesSidesInTheOutline)
{
    auto wall = makeWall(0, 0, 0, 300);
    wall->buildMesh(0, 10000.0, 1000.0);
    const t3DObject& mesh = shadowMesh(*wall);
    EXPECT_EQ(tailPoints(mesh, 36, 40), (std::vector<XZ>{{-15, 0}, {15, 0}, {-15, 300}, {15, 300}}));
}

TEST_F(WallShadowModelTest, SwitchingOnFindsPlanesAndTheOnlyNeighbours)
{
    auto wall = makeWall(0, 0, 400, 0);
    ASSERT_NE(wall->addDoor(100, 70), nullptr);
    wall->buildMesh(0, 10000.0, 1000.0);
    wall->setShadowEnabled(true);
    EXPECT_EQ(wall->shadowsEnabled, 1);

    const t3DObject& mesh = shadowMesh(*wall);
    const int quadFaces = totalIndices(*wall) / 2;
    // Every quad has its own vertices: its two triangles meet across the diagonal (i0, i2)
    // and nothing else; the two faces of each outline group meet across (g + 1, g + 3).
    for (int f = 0; f < mesh.faceCount; ++f) {
        const bool first = f % 2 == 0;
        std::array<int, 3> expected{0, 0, 0};
        if (f < quadFaces)
            expected = first ? std::array<int, 3>{0, 0, f + 2} : std::array<int, 3>{f, 0, 0};
        else
            expected = first ? std::array<int, 3>{0, f + 2, 0} : std::array<int, 3>{f, 0, 0};
        EXPECT_EQ(faceData(*wall).neighbours[f], expected) << "face " << f;
    }

    // Planes face the way the quads' normals point.
    for (int f = 0; f < quadFaces; ++f) {
        const t3DFace& face = mesh.faces[f];
        const int v = face.vertexIndex[0];
        const float dot = face.plane[0] * wall->normals[3 * v] +
                          face.plane[1] * wall->normals[3 * v + 1] +
                          face.plane[2] * wall->normals[3 * v + 2];
        const CVector3& p = mesh.vertices[v];
        EXPECT_EQ(face.plane[0] * p.x + face.plane[1] * p.y + face.plane[2] * p.z + face.plane[3],
                  0.0f)
            << "face " << f;
        const bool flat = face.plane[0] == 0 && face.plane[1] == 0 && face.plane[2] == 0;
        if (!flat) {
            EXPECT_GT(dot, 0.0f) << "face " << f;
        }
    }
    // Face 1 of the middle band, before the door: (0,0,-15), (0,300,-15), (30,300,-15).
    const t3DFace& face1 = mesh.faces[0];
    EXPECT_EQ((std::array<float, 4>{face1.plane[0], face1.plane[1], face1.plane[2], face1.plane[3]}),
              (std::array<float, 4>{0, 0, -9000, -135000}));
}

TEST_F(WallShadowModelTest, SwitchingOffEmptiesTheCacheAndKeepsTheFaces)
{
    auto wall = makeWall(0, 0, 400, 0);
    wall->buildMesh(0, 10000.0, 1000.0);
    wall->setShadowEnabled(true);
    const FaceData on = faceData(*wall);
    wall->shadowCachePosition = VECTOR3D(1, 2, 3);
    wall->shadowCacheRotation = VECTOR3D(4, 5, 6);

    wall->setShadowEnabled(false);
    EXPECT_EQ(wall->shadowsEnabled, 0);
    for (const VECTOR3D& v : {wall->shadowCachePosition, wall->shadowCacheRotation}) {
        EXPECT_EQ(v.x, -1.1f);
        EXPECT_EQ(v.y, -1.1f);
        EXPECT_EQ(v.z, -1.1f);
    }
    EXPECT_EQ(faceData(*wall), on);

    wall->setShadowEnabled(true);
    EXPECT_EQ(faceData(*wall), on);

    // A rebuild with the flag set computes the new model's data itself.
    wall->buildMesh(0, 10000.0, 1000.0);
    EXPECT_EQ(faceData(*wall), on);
}

TEST_F(WallShadowModelTest, UnchangedMeshIsNotComputedAgain)
{
    auto wall = makeWall(0, 0, 400, 0);
    wall->buildMesh(0, 10000.0, 1000.0);
    wall->setShadowEnabled(true);
    const FaceData computed = faceData(*wall);

    // A mark in the face data survives the renderer's per-frame switch while the mesh
    // stays as it is...
    wall->model->objects.front().faces[0].plane[3] = 12345.0f;
    wall->setShadowEnabled(true);
    wall->setShadowEnabled(false);
    wall->setShadowEnabled(true);
    EXPECT_EQ(shadowMesh(*wall).faces[0].plane[3], 12345.0f);

    // ...and is gone once the mesh is rebuilt, or the wall holds another model.
    wall->buildMesh(0, 10000.0, 1000.0);
    EXPECT_EQ(faceData(*wall), computed);

    auto other = makeWall(0, 0, 400, 0);
    other->buildMesh(0, 10000.0, 1000.0);
    other->setShadowEnabled(true);
    wall->model->objects.front().faces[0].plane[3] = 12345.0f;
    other->copyGeometry(*wall);  // a deep copy of the model, mark included
    ASSERT_EQ(shadowMesh(*other).faces[0].plane[3], 12345.0f);
    other->setShadowEnabled(true);
    EXPECT_EQ(faceData(*other), computed);
}

TEST_F(WallShadowModelTest, ShortOutlineFillsTheTailWithinTheArray)
{
    // A window reaching below the floor: the lowest vertices are its jambs' feet, four
    // points where the tail has room for eight.
    auto wall = makeWall(0, 0, 400, 0);
    CWallWindow* window = wall->addWindow(200, 60, false);
    ASSERT_NE(window, nullptr);
    window->bottom = -5;
    wall->buildMesh(0, 10000.0, 1000.0);

    const int n = static_cast<int>(wall->vertices.size() / 3);
    const t3DObject& mesh = shadowMesh(*wall);
    ASSERT_EQ(mesh.vertexCount, n + 8);
    EXPECT_EQ(tailPoints(mesh, n, n + 8), (std::vector<XZ>{{140, -15}, {140, -15}, {140, -15}, {140, -15},
                                                        {140, -15}, {260, -15}, {140, 15}, {260, 15}}));
    for (int i = n; i < n + 8; ++i)
        EXPECT_EQ(mesh.vertices[i].y, -5.0f);
    EXPECT_EQ(mesh.faceCount, totalIndices(*wall) / 2 + 4);
    wall->setShadowEnabled(true);
}

TEST_F(WallShadowModelTest, LongOutlineKeepsTheDrawingVertices)
{
    // A door that no longer counts as a building element still cuts the faces, so the
    // outline has eight points for a tail of four.
    auto wall = makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(100, 70);
    ASSERT_NE(door, nullptr);
    door->setCategory(0);
    wall->buildMesh(0, 10000.0, 1000.0);

    const int n = static_cast<int>(wall->vertices.size() / 3);
    const t3DObject& mesh = shadowMesh(*wall);
    ASSERT_EQ(mesh.vertexCount, n + 4);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(mesh.vertices[i].x, wall->vertices[3 * i]) << i;
        EXPECT_EQ(mesh.vertices[i].y, wall->vertices[3 * i + 1]) << i;
        EXPECT_EQ(mesh.vertices[i].z, wall->vertices[3 * i + 2]) << i;
    }
    EXPECT_EQ(tailPoints(mesh, n, n + 4), (std::vector<XZ>{{0, 15}, {30, 15}, {170, 15}, {400, 15}}));
    EXPECT_EQ(mesh.faceCount, totalIndices(*wall) / 2 + 2);
}

TEST_F(WallShadowModelTest, WallWithoutGeometryStillGetsAWholeModel)
{
    CWall wall;  // all corners at the origin
    wall.buildMesh(0, 10000.0, 1000.0);
    const t3DObject& mesh = shadowMesh(wall);
    ASSERT_EQ(mesh.vertexCount, 40);
    EXPECT_EQ(tailPoints(mesh, 36, 40), (std::vector<XZ>{{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
    wall.setShadowEnabled(true);
}

TEST_F(WallShadowModelTest, PlainVariantAppendsAFourPointBottom)
{
    auto wall = makeWall(0, 0, 400, 0);
    ASSERT_NE(wall->addDoor(100, 70), nullptr);
    wall->shadowsEnabled = 1;
    wall->buildMesh(0, 10000.0, 1000.0);

    wall->buildPlainShadowModel();
    ASSERT_EQ(wall->model->objects.size(), 2u);
    EXPECT_EQ(wall->model->objectCount, 1);
    const t3DObject& plain = wall->model->objects[1];
    const int n = static_cast<int>(wall->vertices.size() / 3);
    EXPECT_EQ(plain.vertexCount, n + 4);
    EXPECT_EQ(plain.faceCount, totalIndices(*wall) / 2 + 2);
    // The first four outline points; the flag is not applied to the new mesh.
    EXPECT_EQ(tailPoints(plain, n, n + 4), (std::vector<XZ>{{0, -15}, {30, -15}, {170, -15}, {400, -15}}));
    EXPECT_EQ(faceIndices(plain, plain.faceCount - 2), (std::array<int, 3>{n, n + 1, n + 3}));
    EXPECT_EQ(faceIndices(plain, plain.faceCount - 1), (std::array<int, 3>{n + 3, n + 1, n + 2}));
    for (int f = 0; f < plain.faceCount; ++f)
        EXPECT_EQ(plain.faces[f].neighbour[0] | plain.faces[f].neighbour[1] | plain.faces[f].neighbour[2], 0);

    // A wall without any vertices gets a bottom at the origin.
    CWall empty;
    empty.buildPlainShadowModel();
    ASSERT_EQ(empty.model->objects.size(), 1u);
    EXPECT_EQ(empty.model->objects[0].vertexCount, 4);
    EXPECT_EQ(empty.model->objects[0].faceCount, 2);
    EXPECT_EQ(tailPoints(empty.model->objects[0], 0, 4),
              (std::vector<XZ>{{0, 0}, {0, 0}, {0, 0}, {0, 0}}));
}

} // namespace
