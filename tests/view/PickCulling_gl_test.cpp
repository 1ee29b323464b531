// A hit test draws only the elements that can reach its pick region. These tests hold the
// cut pass to the full one: every box must hold what its element draws, and over a grid of
// cursor points in several views the cut and the full pass must give the same hits, in
// the house editor and in the furniture picker.
#include "FurniturePieces.h"
#include "HouseEditorFixture.h"

#include "RenderSystem/ImidientlyRenderSystem.h"
#include "Scene/Ceiling.h"
#include "Scene/Floor.h"
#include "Scene/ObjectTriangles.h"
#include "Scene/WallWindow.h"
#include "view/ObjectPicker.h"
#include "view/PickVolume.h"
#include "rooms/RoomDetection.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A two-room house with a pointed third room to the east (oblique walls, mitred corners),
// a door, a window with a sill, a French window and four pieces of furniture, one turned.
class PickCullingHouse : public HouseEditorFixture
{
protected:
    void SetUp() override
    {
        HouseEditorFixture::SetUp();
        box(0, 0, 600, 400);
        wall(300, 0, 300, 400);
        wall(600, 0, 900, 200);
        wall(900, 200, 600, 400);
        for (CWall* w : house->walls)
            Utils::updateWallJoints(w);
        ASSERT_NE(door(house->walls[4], 150, 45), nullptr);
        ASSERT_NE(house->walls[0]->addWindow(150, 60, false), nullptr);
        ASSERT_NE(house->walls[5]->addWindow(180, 50, true), nullptr);
        RoomDetection::detectRooms();
        ASSERT_EQ(house->rooms.size(), 3);
        furniture_fixtures::block(house, 80, 90, 60, 150, 200);
        furniture_fixtures::block(house, 200, 40, 90, 450, 150);
        furniture_fixtures::block(house, 60, 200, 60, 700, 200)->setRotation(0.0f, 35.0f, 0.0f);
        furniture_fixtures::block(house, 40, 40, 40, 1500, 1500);
    }

    // What draw puts out, in scene coordinates: the vertices of every polygon, line and
    // point of a feedback pass under an orthographic camera that clips nothing.
    std::vector<CVector3> drawnPoints(const std::function<void()>& draw)
    {
        constexpr double reach = 20000.0;
        std::vector<GLfloat> buffer(1 << 20);
        glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-reach, reach, -reach, reach, -reach, reach);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_CULL_FACE);
        draw();
        const GLint used = glRenderMode(GL_RENDER);
        EXPECT_GE(used, 0) << "the feedback buffer overflowed";
        std::vector<CVector3> points;
        const auto vertexAt = [&](GLint at) {
            const double x = (buffer[size_t(at)] / (kWidth / 2.0) - 1.0) * reach;
            const double y = (buffer[size_t(at) + 1] / (kHeight / 2.0) - 1.0) * reach;
            const double z = -(2.0 * buffer[size_t(at) + 2] - 1.0) * reach;
            points.emplace_back(float(x), float(y), float(z));
        };
        for (GLint at = 0; at < used;) {
            const GLint token = GLint(buffer[size_t(at++)]);
            int vertices = 0;
            if (token == GL_POLYGON_TOKEN)
                vertices = int(buffer[size_t(at++)]);
            else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
                vertices = 2;
            else if (token == GL_POINT_TOKEN || token == GL_BITMAP_TOKEN || token == GL_DRAW_PIXEL_TOKEN ||
                     token == GL_COPY_PIXEL_TOKEN)
                vertices = 1;
            else if (token == GL_PASS_THROUGH_TOKEN) {
                ++at;
                continue;
            }
            for (int v = 0; v < vertices; ++v, at += 3)
                vertexAt(at);
        }
        return points;
    }

    // Every drawn vertex lies in the box (half a centimetre for the feedback's rounding).
    void expectHolds(const PickBox& box, const std::vector<CVector3>& points, const std::string& what)
    {
        ASSERT_FALSE(points.empty()) << what << " draws nothing";
        for (const CVector3& p : points) {
            const double c[3] = {p.x, p.y, p.z};
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_GE(c[axis], box.lo[axis] - 0.5) << what << ", axis " << axis;
                EXPECT_LE(c[axis], box.hi[axis] + 0.5) << what << ", axis " << axis;
            }
        }
    }
};

TEST_F(PickCullingHouse, EveryElementsBoxHoldsWhatItsPickPassDraws)
{
    DocumentLock lock;
    for (int i = 0; i < house->walls.size(); ++i) {
        CWall* w = house->walls[i];
        const PickBox box = PickExtent::wall(*w);
        expectHolds(box, drawnPoints([w] { w->draw(); }), "wall " + std::to_string(i));
        expectHolds(box, drawnPoints([w] { w->drawPickBlock(); }), "block of wall " + std::to_string(i));
    }
    for (int i = 0; i < house->rooms.size(); ++i) {
        CRoom* room = house->rooms[i];
        expectHolds(PickExtent::room(*room), drawnPoints([room] { room->draw(); }), "room " + std::to_string(i));
    }
    // Face strips that run past the wall's ends and over its openings.
    CWall* withWindow = house->walls[0];
    for (const auto& [stripFrom, stripTo] : {std::pair{0.0, withWindow->length}, std::pair{-40.0, 200.0},
                                             std::pair{100.0, withWindow->length + 30.0}, std::pair{120.0, 250.0}})
        for (int side : {0, 1}) {
            // A lambda may not capture a structured binding before C++20.
            const double from = stripFrom, to = stripTo;
            PickBox box;
            PickExtent::addFaceStrip(*withWindow, side, from, to, box);
            expectHolds(box, drawnPoints([=] { withWindow->drawFaceStrip(side, from, to); }),
                        "strip " + std::to_string(from) + ".." + std::to_string(to) + " of side " +
                            std::to_string(side));
        }
    ASSERT_EQ(house->roomFloors.size(), 3);
    // Meshed on first use, as the house editor's pick does before it looks.
    for (CFloor* floor : house->roomFloors)
        floor->finishDeferredMesh();
    for (CCeiling* ceiling : house->roomCeilings)
        ceiling->finishDeferredMesh();
    for (CFloor* floor : house->roomFloors)
        expectHolds(PickExtent::floorTriangles(*floor), drawnPoints([floor] { floor->drawTriangles(); }), "floor");
    ASSERT_EQ(house->roomCeilings.size(), 3);
    for (CCeiling* ceiling : house->roomCeilings)
        expectHolds(PickExtent::ceilingTriangles(*ceiling), drawnPoints([ceiling] { ceiling->drawTriangles(); }),
                    "ceiling");
    for (CFurniture* piece : house->furniture)
        expectHolds(PickExtent::furniture(*piece), drawnPoints([piece] { drawObjectTriangles(piece); }),
                    "furniture");
}

struct PickView
{
    const char* name;
    VECTOR3D eye;
    VECTOR3D target;
};

// Eye and target of each view; the plan view is the straight-down one.
const PickView kViews[] = {
    {"orbit from the south", VECTOR3D(450.0f, 900.0f, 1500.0f), VECTOR3D(450.0f, 0.0f, 200.0f)},
    {"low, from the west", VECTOR3D(-700.0f, 120.0f, 250.0f), VECTOR3D(600.0f, 100.0f, 150.0f)},
    {"inside the west room", VECTOR3D(100.0f, 160.0f, 350.0f), VECTOR3D(280.0f, 120.0f, 50.0f)},
    {"plan", VECTOR3D(), VECTOR3D()},
};

struct PickGroup
{
    int flags;
    int floorPickMode;
};

const PickGroup kGroups[] = {
    {CHouseEditor::PickWalls | CHouseEditor::PickRooms | CHouseEditor::PickFurniture, 0},
    {CHouseEditor::PickWalls | CHouseEditor::PickDoors | CHouseEditor::PickWindows, 0},
    {CHouseEditor::PickFloors | CHouseEditor::PickCeilings, 2},
    {CHouseEditor::PickRooms | CHouseEditor::PickFloors | CHouseEditor::PickGround, 0},
};

TEST_F(PickCullingHouse, TheCutPassHitsWhatTheFullPassHits)
{
    int hits = 0, points = 0;
    for (const PickView& v : kViews) {
        if (std::string(v.name) == "plan")
            view.lookDownOn(-100.0, 1000.0, -100.0);
        else
            view.lookFrom(v.eye, v.target);
        drawFrame();
        for (const PickGroup& group : kGroups) {
            editor->setFloorPickMode(group.floorPickMode);
            for (int y = 5; y < kHeight; y += 30)
                for (int x = 5; x < kWidth; x += 30) {
                    CHouseEditor::PickNames cutNames, fullNames;
                    CVector3 cutPoint(0, 0, 0), fullPoint(0, 0, 0);
                    editor->setCullsPicks(true);
                    const int cut = editor->hitTest(x, y, cutNames, &cutPoint, group.flags);
                    const int cutRecords = editor->lastPickRecords();
                    editor->setCullsPicks(false);
                    const int full = editor->hitTest(x, y, fullNames, &fullPoint, group.flags);
                    const int fullRecords = editor->lastPickRecords();
                    SCOPED_TRACE(std::string(v.name) + ", flags " + std::to_string(group.flags) + " at (" +
                                 std::to_string(x) + ", " + std::to_string(y) + ")");
                    ASSERT_EQ(cut, full);
                    ASSERT_EQ(cutNames, fullNames);
                    ASSERT_EQ(cutRecords, fullRecords);
                    EXPECT_EQ(cutPoint.x, fullPoint.x);
                    EXPECT_EQ(cutPoint.y, fullPoint.y);
                    EXPECT_EQ(cutPoint.z, fullPoint.z);
                    ++points;
                    hits += full > 0;
                }
        }
    }
    editor->setCullsPicks(true);
    // The grid must have hit plenty for the comparison to mean anything.
    EXPECT_GT(hits, points / 4);
}

} // namespace

// ---- The furniture picker ----

namespace {

class PickCullingPicker : public PickCullingHouse
{
protected:
    void SetUp() override
    {
        PickCullingHouse::SetUp();
        picker.setView(&view);
        picker.setViewport(kWidth, kHeight, 4.0f, 1000.0f);
    }
    void TearDown() override
    {
        picker.clearSelection();
        g_sceneMan->setSelectedObject(nullptr);
        house->selection = nullptr;
        PickCullingHouse::TearDown();
    }

    CObjectPicker picker;
};

TEST_F(PickCullingPicker, TheCutNamingPassTakesWhatTheRenderersFullPassTakes)
{
    CImidientlyRS* renderer = CImidientlyRS::instance();
    ASSERT_NE(renderer, nullptr);
    // Walls, openings and surfaces are listed too: their names count although only the
    // furniture is drawn.
    for (CWall* w : house->walls)
        g_sceneMan->addObject(w);
    int taken = 0, points = 0;
    for (const PickView& v : kViews) {
        if (std::string(v.name) == "plan")
            view.lookDownOn(-100.0, 1000.0, -100.0);
        else
            view.lookFrom(v.eye, v.target);
        for (int y = 5; y < kHeight; y += 25)
            for (int x = 5; x < kWidth; x += 25) {
                picker.setNameDrawer({});
                QMouseEvent cutPress = furniture_fixtures::press(QPoint(x, y));
                picker.handleMouseEvent(&cutPress, nullptr, nullptr);
                const int cutHits = picker.hitCount();
                CHomeObject* const cut = picker.isSelected() ? picker.selected() : nullptr;
                picker.clearSelection();
                picker.setNameDrawer([renderer] { renderer->drawPickNames(g_sceneMan.get()); });
                QMouseEvent fullPress = furniture_fixtures::press(QPoint(x, y));
                picker.handleMouseEvent(&fullPress, nullptr, nullptr);
                const int fullHits = picker.hitCount();
                CHomeObject* const full = picker.isSelected() ? picker.selected() : nullptr;
                picker.clearSelection();
                SCOPED_TRACE(std::string(v.name) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
                ASSERT_EQ(cutHits, fullHits);
                ASSERT_EQ(cut, full);
                ++points;
                taken += full != nullptr;
            }
    }
    picker.setNameDrawer({});
    EXPECT_GT(taken, points / 50);
}

} // namespace
