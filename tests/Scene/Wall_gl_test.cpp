#include "support/GLTestFixture.h"

#include "Scene/ObjectTriangles.h"
#include "WallFixtures.h"

#include <array>
#include <cmath>
#include <set>
#include <vector>

namespace {

using Point = std::array<int, 3>; // scene x, height, scene z
using Polygon = std::vector<Point>;

// GL state that maps scene x and y to window x + 1000 and y + 1000, and scene z to the
// depth (1 - z / 1000) / 2, so that feedback gives back scene coordinates.
class WallGL : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        house = std::make_unique<CHouse>();
        glViewport(0, 0, 2000, 2000);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1000, 1000, -1000, 1000, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_CULL_FACE);
    }

    void TearDown() override
    {
        house.reset();
        GLTestFixture::TearDown();
    }

    // The polygons drawn by `draw`, in scene coordinates. The driver may hand a quad
    // back as two triangles; those are joined again (a quad a, b, c, d split as a, b, c
    // and a, c, d, or as a, b, d and b, c, d).
    template <typename Draw>
    std::vector<Polygon> feedback(Draw draw, bool joinTriangles = true)
    {
        std::vector<GLfloat> buffer(1 << 16);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint values = glRenderMode(GL_RENDER);
        EXPECT_GE(values, 0) << "feedback buffer too small";
        std::vector<Polygon> polygons;
        for (GLint i = 0; i < values;) {
            const GLfloat token = buffer[static_cast<size_t>(i++)];
            if (token == GL_PASS_THROUGH_TOKEN) {
                ++i;
                continue;
            }
            EXPECT_EQ(token, GLfloat(GL_POLYGON_TOKEN));
            const int n = static_cast<int>(buffer[static_cast<size_t>(i++)]);
            Polygon p;
            for (int k = 0; k < n; ++k, i += 3) {
                const GLfloat* v = &buffer[static_cast<size_t>(i)];
                p.push_back({static_cast<int>(std::lround(v[0] - 1000)),
                             static_cast<int>(std::lround(v[1] - 1000)),
                             static_cast<int>(std::lround((1 - 2 * v[2]) * 1000))});
            }
            polygons.push_back(p);
        }
        if (!joinTriangles || polygons.empty() || polygons[0].size() != 3)
            return polygons;
        std::vector<Polygon> quads;
        for (size_t i = 0; i + 1 < polygons.size(); i += 2) {
            const Polygon& a = polygons[i];
            const Polygon& b = polygons[i + 1];
            if (a[0] == b[0] && a[2] == b[1]) {
                quads.push_back({a[0], a[1], a[2], b[2]});
            } else {
                EXPECT_TRUE(a[1] == b[0] && a[2] == b[2]) << "triangles " << i << " do not make a quad";
                quads.push_back({a[0], a[1], b[1], a[2]});
            }
        }
        EXPECT_EQ(polygons.size() % 2, 0u);
        return quads;
    }

    std::unique_ptr<CHouse> house;
};

// The polygon with the given first two vertices, or an empty one.
Polygon findQuad(const std::vector<Polygon>& quads, Point a, Point b)
{
    for (const Polygon& q : quads)
        if (q.size() == 4 && q[0] == a && q[1] == b)
            return q;
    return {};
}

TEST_F(WallGL, PickBlockIsFiveClosedQuads)
{
    auto wall = fixtures::makeWall(0, 0, 100, 0);
    const std::vector<Polygon> quads = feedback([&] { wall->drawPickBlock(); });
    ASSERT_EQ(quads.size(), 5u);
    // Top, start cap, end cap, face 1 (y = -15 on the plan), face 2.
    EXPECT_EQ(quads[0], (Polygon{{0, 300, -15}, {0, 300, 15}, {100, 300, 15}, {100, 300, -15}}));
    EXPECT_EQ(quads[1], (Polygon{{0, 0, -15}, {0, 0, 15}, {0, 300, 15}, {0, 300, -15}}));
    EXPECT_EQ(quads[2], (Polygon{{100, 0, 15}, {100, 0, -15}, {100, 300, -15}, {100, 300, 15}}));
    EXPECT_EQ(quads[3], (Polygon{{0, 0, -15}, {0, 300, -15}, {100, 300, -15}, {100, 0, -15}}));
    EXPECT_EQ(quads[4], (Polygon{{0, 0, 15}, {100, 0, 15}, {100, 300, 15}, {0, 300, 15}}));
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(WallGL, DrawCutsADoorOut)
{
    auto wall = fixtures::makeWall(0, 0, 400, 0);
    EXPECT_EQ(feedback([&] { wall->draw(); }).size(), 5u);

    ASSERT_NE(wall->addDoor(100, 70), nullptr); // height 209.99 -> 209
    const std::vector<Polygon> quads = feedback([&] { wall->draw(); });
    // Top and caps; face 1 piece and lintel, face 2 piece and lintel; two reveals and the
    // head; the rest of both faces.
    ASSERT_EQ(quads.size(), 12u);
    EXPECT_EQ(quads[3], (Polygon{{0, 0, -15}, {0, 300, -15}, {30, 300, -15}, {30, 0, -15}}));
    EXPECT_EQ(quads[4], (Polygon{{30, 209, -15}, {30, 300, -15}, {170, 300, -15}, {170, 209, -15}}));
    EXPECT_EQ(quads[6], (Polygon{{30, 209, 15}, {170, 209, 15}, {170, 300, 15}, {30, 300, 15}}));
    EXPECT_EQ(quads[7], (Polygon{{30, 0, -15}, {30, 209, -15}, {30, 209, 15}, {30, 0, 15}}));
    EXPECT_EQ(quads[8], (Polygon{{30, 209, -15}, {170, 209, -15}, {170, 209, 15}, {30, 209, 15}}));
    EXPECT_EQ(quads[9], (Polygon{{170, 0, 15}, {170, 209, 15}, {170, 209, -15}, {170, 0, -15}}));
    EXPECT_EQ(quads[10], (Polygon{{170, 0, -15}, {170, 300, -15}, {400, 300, -15}, {400, 0, -15}}));
    EXPECT_EQ(quads[11], (Polygon{{170, 0, 15}, {400, 0, 15}, {400, 300, 15}, {170, 300, 15}}));
}

TEST_F(WallGL, DrawCutsAWindowOut)
{
    auto wall = fixtures::makeWall(0, 0, 400, 0);
    ASSERT_NE(wall->addWindow(200, 60, false), nullptr); // 95 to 245
    const std::vector<Polygon> quads = feedback([&] { wall->draw(); });
    // 3 + face 1 (piece, below, above) + face 2 (3) + 2 reveals + head + sill + 2.
    ASSERT_EQ(quads.size(), 15u);
    EXPECT_FALSE(findQuad(quads, {140, 0, -15}, {140, 95, -15}).empty());   // below, face 1
    EXPECT_FALSE(findQuad(quads, {140, 245, -15}, {140, 300, -15}).empty()); // above, face 1
    EXPECT_FALSE(findQuad(quads, {140, 95, -15}, {140, 245, -15}).empty());  // start reveal
    EXPECT_FALSE(findQuad(quads, {140, 95, -15}, {140, 95, 15}).empty());    // sill
    EXPECT_FALSE(findQuad(quads, {140, 245, -15}, {260, 245, -15}).empty()); // head

    // A French window too tall for the wall has no height: the faces run through.
    auto plain = fixtures::makeWall(0, 0, 400, 0);
    house->frenchWindowHeight = 400;
    ASSERT_NE(plain->addWindow(200, 60, true), nullptr);
    const std::vector<Polygon> through = feedback([&] { plain->draw(); });
    // Top, caps; each face up to the window and through it; the rest of both faces.
    EXPECT_EQ(through.size(), 9u);
    EXPECT_FALSE(findQuad(through, {140, 0, -15}, {140, 300, -15}).empty());
}

TEST_F(WallGL, FaceStripOverADoor)
{
    auto wall = fixtures::makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(200, 70);
    ASSERT_NE(door, nullptr);
    door->setHeight(210);
    const std::vector<Polygon> quads = feedback([&] { wall->drawFaceStrip(1, 0, 400); });
    ASSERT_EQ(quads.size(), 3u);
    // Face 1 one centimetre outside the wall (half thickness + 1); ends on the cuts.
    EXPECT_EQ(quads[0], (Polygon{{0, 0, -16}, {0, 300, -16}, {130, 300, -16}, {130, 0, -16}}));
    EXPECT_EQ(quads[1], (Polygon{{130, 210, -16}, {130, 300, -16}, {270, 300, -16}, {270, 210, -16}}));
    EXPECT_EQ(quads[2], (Polygon{{270, 0, -16}, {270, 300, -16}, {400, 300, -16}, {400, 0, -16}}));

    // Face 2 from the middle of the door: starts inside the door's span.
    const std::vector<Polygon> part = feedback([&] { wall->drawFaceStrip(0, 150, 300); });
    ASSERT_EQ(part.size(), 2u);
    EXPECT_EQ(part[0], (Polygon{{150, 210, 16}, {270, 210, 16}, {270, 300, 16}, {150, 300, 16}}));
    EXPECT_EQ(part[1], (Polygon{{270, 0, 16}, {300, 0, 16}, {300, 300, 16}, {270, 300, 16}}));
}

TEST_F(WallGL, FaceStripAroundAWindow)
{
    auto wall = fixtures::makeWall(0, 0, 400, 0);
    ASSERT_NE(wall->addWindow(200, 60, false), nullptr);
    const std::vector<Polygon> quads = feedback([&] { wall->drawFaceStrip(1, 0, 400); });
    // Wall, below the window, above it, wall.
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[1][1][1], 96); // 95.99...
    EXPECT_EQ(quads[2][0][1], 246);
}

TEST_F(WallGL, DoorDrawsItsTrianglesWhereItStands)
{
    auto wall = fixtures::makeWall(0, 0, 400, 0);
    CWallDoor* door = wall->addDoor(100, 70);
    ASSERT_NE(door, nullptr);
    door->setHeight(210);
    fixtures::giveBoxModel(*door, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
    door->updateTransform();
    const std::vector<Polygon> triangles = feedback([&] { door->draw(); }, false);
    ASSERT_EQ(triangles.size(), 12u);
    std::set<Point> corners;
    for (const Polygon& t : triangles)
        for (const Point& p : t)
            corners.insert(p);
    EXPECT_EQ(corners.size(), 8u);
    EXPECT_EQ(*corners.begin(), (Point{30, 0, -10}));
    EXPECT_EQ(*corners.rbegin(), (Point{170, 210, 10}));

    // The matrix and client state are left as they were.
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));

    // A door of no height draws nothing.
    CWallDoor flat;
    fixtures::giveBoxModel(flat);
    EXPECT_TRUE(feedback([&] { flat.draw(); }, false).empty());
    // Nor does an object without index lists, or one whose indices leave its stream.
    fixtures::MeshObject bad(CategoryBuildingElement, KindDoor, {{0, 0, 0}});
    MATERIAL3D m3;
    bad.indexLists[m3] = {0, 1, 2};
    EXPECT_TRUE(feedback([&] { drawObjectTriangles(&bad); }, false).empty());
    EXPECT_TRUE(drainErrors().empty());
}

// Names on the selection stack of every hit.
std::vector<std::vector<GLuint>> selectionHits(const std::vector<GLuint>& buffer, GLint hits)
{
    std::vector<std::vector<GLuint>> out;
    size_t i = 0;
    for (GLint h = 0; h < hits; ++h) {
        const GLuint names = buffer[i];
        i += 3;
        out.emplace_back(buffer.begin() + static_cast<long>(i),
                         buffer.begin() + static_cast<long>(i + names));
        i += names;
    }
    return out;
}

TEST_F(WallGL, PickNamesFollowListOrder)
{
    auto wall = fixtures::makeWall(0, 0, 400, 0);
    CWallWindow* window = wall->addWindow(100, 60, false);
    CWallDoor* door = wall->addDoor(300, 70);
    ASSERT_TRUE(window && door);
    fixtures::giveBoxModel(*window);
    fixtures::giveBoxModel(*door);
    window->updateTransform();
    door->updateTransform();

    std::vector<GLuint> buffer(256);
    auto pick = [&](auto draw, int* returned) {
        glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(119);
        *returned = draw();
        glPopName();
        const GLint hits = glRenderMode(GL_RENDER);
        return selectionHits(buffer, hits);
    };
    int count = 0;
    auto doors = pick([&] { return wall->drawDoorPickNames(); }, &count);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(doors.size(), 1u);
    EXPECT_EQ(doors[0], (std::vector<GLuint>{119, 1}));
    auto windows = pick([&] { return wall->drawWindowPickNames(); }, &count);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0], (std::vector<GLuint>{119, 0}));
    EXPECT_TRUE(drainErrors().empty());
}

} // namespace
