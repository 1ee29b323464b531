#include "support/GLTestFixture.h"

#include "RoomFixtures.h"
#include "Scene/Ceiling.h"
#include "Scene/Floor.h"
#include "Scene/Room.h"

#include <GL/glu.h>

#include <set>
#include <vector>

namespace {

CPlanPoint P(int x, int y)
{
    return CPlanPoint(x, y);
}

using NameStack = std::vector<GLuint>;

// The name stacks of every hit in a selection buffer.
std::vector<NameStack> hitStacks(const GLuint* buffer, GLint hits)
{
    std::vector<NameStack> stacks;
    const GLuint* p = buffer;
    for (GLint h = 0; h < hits; ++h) {
        const GLuint names = p[0];
        stacks.emplace_back(p + 3, p + 3 + names);
        p += 3 + names;
    }
    return stacks;
}

class RoomGLTest : public GLTestFixture, public RoomHouseFixture
{
protected:
    // The room's floor as the house builds it, and each edge's whole wall.
    void furnish(CRoom* room)
    {
        m_floor = std::make_unique<CFloor>();
        m_floor->setPolygon(room->outline.data(), room->outlineCount, room->region);
        m_floor->setKind(KindRoomFloor);
        m_floor->buildTiledMesh();
        room->floor = m_floor.get();
        room->edgeFrom.fill(0.0, room->relatedWalls.size());
        room->edgeTo.resize(room->relatedWalls.size());
        for (int i = 0; i < room->relatedWalls.size(); ++i)
            room->edgeTo[i] = room->relatedWalls[i] ? room->relatedWalls[i]->getLength() : 0.0;
    }

    // Looks down at the room from above and to the south, so floor and wall faces show.
    void obliqueView()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60.0, 1.0, 10.0, 10000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(200, 900, 1100, 200, 0, 150, 0, 1, 0);
    }

    // The plan view: straight down, plan x to the right and plan y (scene z) down the
    // picture; one pixel per centimetre, the picture's lower left at plan (-100, 500).
    void planView()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-300, 300, -300, 300, 1, 5000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(200, 1000, 200, 200, 0, 200, 0, 0, -1);
    }

    std::vector<NameStack> pick(CRoom* room)
    {
        GLuint buffer[1024] = {};
        glSelectBuffer(1024, buffer);
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(11115);
        glPushName(20);
        glPushName(0);
        room->draw();
        const GLint hits = glRenderMode(GL_RENDER);
        EXPECT_GE(hits, 0);
        return hitStacks(buffer, hits);
    }

    std::unique_ptr<CFloor> m_floor;
};

} // namespace

TEST_F(RoomGLTest, DrawNamesTheFloor1000AndEachWallFaceByItsEdge)
{
    addWallsAround({P(0, 0), P(400, 0), P(400, 300), P(0, 300)});
    CRoom* room = addRoom({P(0, 0), P(400, 0), P(400, 300), P(0, 300)});
    room->relateWalls(house()->walls);
    furnish(room);
    obliqueView();
    glEnable(GL_CULL_FACE);

    const std::vector<NameStack> stacks = pick(room);
    const std::set<NameStack> found(stacks.begin(), stacks.end());
    EXPECT_TRUE(found.count({11115, 20, 0, 1000}));
    for (GLuint edge = 0; edge < 4; ++edge)
        EXPECT_TRUE(found.count({11115, 20, 0, edge})) << edge;
    EXPECT_EQ(found.size(), 5u);
    // The drawing leaves the GL state as it found it.
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(RoomGLTest, DrawSkipsEdgesWithoutAWall)
{
    addWall(P(0, 0), P(400, 0));
    addWall(P(400, 0), P(400, 300));
    addWall(P(0, 300), P(0, 0));
    CRoom* room = addRoom({P(0, 0), P(400, 0), P(400, 300), P(0, 300)});
    testing::internal::CaptureStdout();
    room->relateWalls(house()->walls);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Node[2]"), std::string::npos);
    furnish(room);
    obliqueView();

    std::vector<NameStack> stacks = pick(room);
    std::set<NameStack> found(stacks.begin(), stacks.end());
    EXPECT_EQ(found, (std::set<NameStack>{{11115, 20, 0, 1000}, {11115, 20, 0, 0}, {11115, 20, 0, 1},
                                          {11115, 20, 0, 3}}));
    EXPECT_TRUE(drainErrors().empty());

    // Per-edge spans shorter than the edges (a house handed bad data): the edges
    // without a span draw nothing, and nothing reads past the lists.
    room->edgeFrom.resize(1);
    room->edgeTo.resize(1);
    stacks = pick(room);
    found = std::set<NameStack>(stacks.begin(), stacks.end());
    EXPECT_TRUE(found.count({11115, 20, 0, 1000}));
    EXPECT_TRUE(found.count({11115, 20, 0, 0}));
    EXPECT_FALSE(found.count({11115, 20, 0, 2}));

    // Without a floor only the wall faces are drawn.
    room->floor = nullptr;
    const std::vector<NameStack> walls = pick(room);
    for (const NameStack& s : walls)
        EXPECT_NE(s.back(), 1000u);
}

TEST_F(RoomGLTest, FloorFillCoversTheRoomInThePlanView)
{
    resizeFramebuffer(600, 600);
    CRoom* room = addRoom({P(0, 0), P(400, 0), P(400, 200), P(200, 200), P(200, 400), P(0, 400)});
    furnish(room);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    planView();
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    room->drawFloorFill();
    saveImage(QStringLiteral("room-floor-fill"));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(drainErrors().empty());

    // Pixel (px, py) shows plan (px - 100, 500 - py).
    const auto at = [&](int x, int y) { return pixel(x + 100, 500 - y); };
    const QRgb grey = qRgba(153, 153, 153, 255);
    EXPECT_EQ(at(100, 100), grey);
    EXPECT_EQ(at(350, 100), grey);
    EXPECT_EQ(at(100, 350), grey);
    EXPECT_EQ(at(300, 300), qRgba(0, 0, 0, 255)); // the L's notch
    EXPECT_EQ(at(-50, 100), qRgba(0, 0, 0, 255));
    EXPECT_EQ(at(450, 100), qRgba(0, 0, 0, 255));

    // Every pixel of the room and nothing else, up to the outline's pixels.
    const QImage picture = image();
    int covered = 0, stray = 0;
    for (int py = 0; py < 600; ++py) {
        for (int px = 0; px < 600; ++px) {
            const bool isGrey = picture.pixel(px, py) == grey;
            const int x = px - 100, y = py - 100; // top row first: y grows downwards
            const bool inside = (x >= 0 && x < 400 && y >= 0 && y < 200) || (x >= 0 && x < 200 && y >= 0 && y < 400);
            covered += isGrey && inside;
            stray += isGrey && !inside;
        }
    }
    EXPECT_GE(covered, 120000 - 1600);
    EXPECT_LE(stray, 1600);
}

TEST_F(RoomGLTest, GroundPickSurfaceSpansTheCornersPushedOutward)
{
    CFloor slab;
    slab.fitToWalls(QVector<CWall*>());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-200000, 200000, -200000, 200000, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, 400, 400);
    // Looking down -y: scene x across, scene z up the picture.
    glRotatef(90, 1, 0, 0);
    glEnable(GL_CULL_FACE);

    GLfloat feedback[64] = {};
    glFeedbackBuffer(64, GL_3D, feedback);
    glRenderMode(GL_FEEDBACK);
    slab.draw();
    const GLint n = glRenderMode(GL_RENDER);
    // One quad, which the driver may report as two triangles.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    int polygons = 0, vertices = 0;
    for (GLint i = 0; i < n;) {
        ASSERT_EQ(feedback[i], float(GL_POLYGON_TOKEN));
        const int count = int(feedback[i + 1]);
        ++polygons;
        for (int v = 0; v < count; ++v, ++vertices) {
            const float* w = &feedback[i + 2 + 3 * v];
            minX = std::min(minX, w[0]);
            maxX = std::max(maxX, w[0]);
            minY = std::min(minY, w[1]);
            maxY = std::max(maxY, w[1]);
        }
        i += 2 + 3 * count;
    }
    EXPECT_TRUE(polygons == 1 || polygons == 2);
    EXPECT_EQ(vertices, polygons == 1 ? 4 : 6);
    // Window x = (x + 200000) / 1000; window y = (z + 200000) / 1000.
    EXPECT_NEAR(minX, 99.5f, 1e-3f);
    EXPECT_NEAR(maxX, 300.5f, 1e-3f);
    EXPECT_NEAR(minY, 99.5f, 1e-3f);
    EXPECT_NEAR(maxY, 300.5f, 1e-3f);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(RoomGLTest, PickPassesOfFloorAndCeilingDrawTheirTriangles)
{
    CRoom* room = addRoom({P(0, 0), P(400, 0), P(400, 200), P(200, 200), P(200, 400), P(0, 400)});
    CFloor floor;
    floor.setPolygon(room->outline.data(), room->outlineCount, room->region);
    floor.buildTiledMesh();
    CCeiling ceiling;
    ceiling.setPolygon(room->outline.data(), room->outlineCount, room->region, 279);
    ceiling.buildMesh();
    obliqueView();
    glEnable(GL_CULL_FACE);

    std::vector<GLfloat> feedback(4096);
    for (int which = 0; which < 2; ++which) {
        glFeedbackBuffer(GLsizei(feedback.size()), GL_3D, feedback.data());
        glRenderMode(GL_FEEDBACK);
        glDisable(GL_CULL_FACE);
        if (which == 0)
            floor.drawTriangles();
        else
            ceiling.drawTriangles();
        const GLint n = glRenderMode(GL_RENDER);
        // Four triangles of the L, each a polygon token, a count and three vertices.
        EXPECT_EQ(n, 4 * (2 + 3 * 3)) << which;
        for (GLint i = 0; i < n; i += 2 + 3 * 3) {
            EXPECT_EQ(feedback[size_t(i)], float(GL_POLYGON_TOKEN));
            EXPECT_EQ(feedback[size_t(i) + 1], 3.0f);
        }
    }
    // The ceiling's pass restores the state it changed.
    glEnable(GL_CULL_FACE);
    ceiling.drawTriangles();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(drainErrors().empty());
}
