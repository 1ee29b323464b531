#include "ViewHouseFixture.h"

#include "Scene/Room.h"
#include "Scene/Utils.h"
#include "rooms/PlanPicture.h"
#include "rooms/RoomDetection.h"
#include "view/WallDrawingTool.h"
#include "view/WallPropertyChanges.h"

#include <QStringList>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

CVector3 ground(CPlanPoint p)
{
    return CVector3(float(p.x), 0.0f, float(p.y));
}

std::string show(CPlanPoint p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

class WallDrawingTest : public viewtest::HouseFixture
{
protected:
    void SetUp() override
    {
        HouseFixture::SetUp();
        tool = std::make_unique<CWallDrawingTool>();
        CWallDrawingTool::Hooks hooks;
        hooks.shiftHeld = [this] { return shift; };
        hooks.setMouseTracking = [this](bool on) { tracking = on; };
        hooks.showDrawWallPanel = [this](bool show, int x, int y) {
            panelShown = show;
            panelAt = QPoint(x, y);
        };
        hooks.tellRefusal = [this](const QString& why) { refusals.append(why); };
        tool->setHooks(hooks);
        tool->setDrawWallMode(true, true);
    }
    void TearDown() override
    {
        tool.reset();
        HouseFixture::TearDown();
    }

    // As a person draws: the cursor rests on `from` (hover), the button goes down, the
    // mouse moves to `to` and the button comes up there; a paint follows each step.
    void draw(CPlanPoint from, CPlanPoint to)
    {
        const CVector3 a = ground(from), b = ground(to);
        tool->hoverGround(&a);
        tool->pressGround(QPoint(10, 10), &a);
        tool->serveRequests();
        tool->dragGround(&b);
        tool->serveRequests();
        tool->releaseGround(QPoint(30, 40), &b);
        tool->serveRequests();
    }

    // The house's wall that starts at `from`, or null.
    CWall* startingAt(CPlanPoint from) const
    {
        for (CWall* w : house->walls)
            if (w->startPoint == from)
                return w;
        return nullptr;
    }

    std::unique_ptr<CWallDrawingTool> tool;
    bool shift = false;
    bool tracking = false;
    bool panelShown = false;
    QPoint panelAt;
    QStringList refusals;
};

struct SnapCase
{
    const char* name;
    std::vector<std::pair<CPlanPoint, CPlanPoint>> walls;
    CPlanPoint from;
    CPlanPoint to;
    bool shift;
    CPlanPoint expectedEnd;
};

TEST_F(WallDrawingTest, TheEndOfADrawnWallSnapsAsTheTableSays)
{
    const std::vector<SnapCase> cases = {
        {"released 40 from a wall end joins that end", {{{0, 0}, {400, 0}}}, {400, 300}, {400, 40}, false, {400, 0}},
        {"released 40 beside a wall end joins it", {{{0, 0}, {400, 0}}}, {700, 300}, {430, 25}, false, {400, 0}},
        {"with Shift 14 from a wall end it is welded on", {{{0, 0}, {400, 0}}}, {414, 300}, {414, 0}, true, {400, 0}},
        {"with Shift 15 from a wall end it is not", {{{0, 0}, {400, 0}}}, {415, 300}, {415, 0}, true, {415, 0}},
        {"drawn at 3 degrees onto a wall it ends horizontal", {{{500, -300}, {500, 300}}}, {0, 0}, {500, 26}, false, {500, 0}},
        {"drawn at 3 degrees below onto a wall as well", {{{500, -300}, {500, 300}}}, {0, 0}, {500, -26}, false, {500, 0}},
        {"drawn horizontal onto a wall its end is not moved", {{{500, -300}, {500, 300}}}, {0, 10}, {520, 10}, false, {500, 10}},
        {"drawn at 3 degrees from vertical onto a wall it ends vertical", {{{-300, 500}, {300, 500}}}, {0, 0}, {26, 500}, false, {0, 500}},
        {"drawn straight left it keeps its length", {}, {0, 0}, {-400, 0}, false, {-400, 0}},
        {"drawn straight left with Shift as well", {}, {0, 0}, {-400, 0}, true, {-400, 0}},
        {"drawn straight up it keeps its length", {}, {0, 0}, {0, -300}, false, {0, -300}},
    };
    for (const SnapCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (const auto& w : c.walls)
            placeWall(w.first, w.second);
        shift = c.shift;
        draw(c.from, c.to);
        const CWall* drawn = startingAt(c.from);
        ASSERT_NE(drawn, nullptr) << "no wall starts at " << show(c.from);
        EXPECT_EQ(drawn->endPoint, c.expectedEnd) << "ends at " << show(drawn->endPoint);
    }
}

TEST_F(WallDrawingTest, AWallJoinedAtAnEndIsCutToMeetIt)
{
    placeWall({0, 0}, {400, 0});
    draw({400, 300}, {400, 40});
    CWall* drawn = startingAt({400, 300});
    ASSERT_NE(drawn, nullptr);
    QVector<CWall*> joined;
    QVector<int> ends;
    EXPECT_EQ(Utils::findJoinedWalls(drawn, joined, ends), 1);
    EXPECT_EQ(house->walls.size(), 2);
}

TEST_F(WallDrawingTest, WithoutATargetTheAngleStepsAreFiveDegreesAndWithShiftNinety)
{
    struct Case
    {
        CPlanPoint to;
        bool shift;
        double expectedDegrees;
    };
    const Case cases[] = {
        {{400, 37}, false, 5.0},   // 5.3 degrees
        {{400, 60}, false, 10.0},  // 8.5 degrees
        {{400, 150}, true, 0.0},   // 20.6 degrees
        {{150, 400}, true, 90.0},  // 69.4 degrees
        {{-400, 20}, true, 180.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.to));
        TearDown();
        SetUp();
        shift = c.shift;
        draw({0, 0}, c.to);
        ASSERT_EQ(house->walls.size(), 1);
        const CWall* w = house->walls[0];
        const double degrees = std::atan2(double(w->endPoint.y), double(w->endPoint.x)) * 180.0 / M_PI;
        EXPECT_NEAR(degrees, c.expectedDegrees, 0.2);
        // The length the person dragged is kept (to the centimetre).
        EXPECT_NEAR(w->getLength(), std::hypot(c.to.x, c.to.y), 1.5);
    }
}

TEST_F(WallDrawingTest, AWallShorterThanThreeHalfThicknessesIsNotAdded)
{
    draw({0, 0}, {44, 0});
    EXPECT_TRUE(house->walls.isEmpty());
    EXPECT_FALSE(panelShown);
    draw({0, 100}, {45, 100});
    ASSERT_EQ(house->walls.size(), 1);
    EXPECT_EQ(house->walls[0]->getLength(), 45.0);
    EXPECT_TRUE(panelShown);
    EXPECT_EQ(panelAt, QPoint(30, 40));
}

TEST_F(WallDrawingTest, AZeroLengthDragAddsNothingAndStaysFinite)
{
    placeWall({0, 0}, {400, 0});
    struct Case
    {
        const char* name;
        CPlanPoint press;
        CPlanPoint drag;
    };
    // Far from walls; and beside a wall end, where press and drag both snap onto the end,
    // so the drag's end lands on its start.
    const Case cases[] = {{"in the open", {1000, 1000}, {1000, 1000}}, {"at a wall end", {410, 20}, {405, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CVector3 a = ground(c.press), b = ground(c.drag);
        tool->hoverGround(&a);
        tool->pressGround(QPoint(0, 0), &a);
        tool->serveRequests();
        tool->dragGround(&b);
        tool->serveRequests();
        const CWall& proto = tool->prototype();
        EXPECT_TRUE(std::isfinite(proto.direction[0]) && std::isfinite(proto.direction[1]));
        EXPECT_TRUE(std::isfinite(proto.getLength()));
        EXPECT_EQ(proto.startPoint, proto.endPoint);
        tool->releaseGround(QPoint(0, 0), &b);
        tool->serveRequests();
        EXPECT_EQ(house->walls.size(), 1);
        EXPECT_TRUE(std::isfinite(proto.direction[0]) && std::isfinite(proto.direction[1]));
    }
    // The snap of an end onto its own start has no direction to align and leaves it there.
    const CVector3 nearEnd = ground({410, 20});
    tool->hoverGround(&nearEnd);
    ASSERT_NE(tool->snapWall(), nullptr);
    CPlanPoint points[2] = {CPlanPoint(400, 0), CPlanPoint(405, 10)};
    tool->snapEndToTarget(points);
    EXPECT_EQ(points[0], CPlanPoint(400, 0));
    EXPECT_EQ(points[1], CPlanPoint(400, 0));
}

TEST_F(WallDrawingTest, HoverSnapsAtOnceWhilePressDragAndReleaseWaitForThePaint)
{
    placeWall({0, 0}, {400, 0});
    struct Case
    {
        CPlanPoint cursor;
        bool snaps;
        CPlanPoint target;
    };
    const Case cases[] = {
        {{430, 20}, true, {400, 0}},    // 36 from the end: the end
        {{440, 30}, false, {0, 0}},     // 50 from the end, beyond the wall: nothing
        {{200, 55}, true, {200, 0}},    // 55 off the axis: straight across
        {{200, 61}, false, {0, 0}},     // 61 off the axis: nothing
        {{200, 0}, true, {200, 0}},     // on the axis
        {{30, 0}, true, {0, 0}},        // on the axis near the start: the start
        {{100, -58}, true, {100, 0}},   // the other side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.cursor));
        const CVector3 at = ground(c.cursor);
        EXPECT_TRUE(tool->hoverGround(&at));
        EXPECT_EQ(tool->cursorPlanPoint(), c.cursor);
        EXPECT_EQ(tool->snapWall() != nullptr, c.snaps);
        if (c.snaps) {
            EXPECT_EQ(tool->snapPoint(), c.target) << show(tool->snapPoint());
        }
    }
    EXPECT_FALSE(tool->hoverGround(nullptr));

    // The press takes the target of the last hover: (100, 0) from the last case.
    const CVector3 a = ground({0, 300}), b = ground({300, 300});
    tool->pressGround(QPoint(), &a);
    tool->serveRequests();
    EXPECT_EQ(tool->prototype().startPoint, CPlanPoint(100, 0));

    // Requests only: the house and the prototype wait for the paint.
    tool->hoverGround(&a);
    EXPECT_EQ(tool->snapWall(), nullptr);
    EXPECT_TRUE(tool->pressGround(QPoint(1, 2), &a));
    EXPECT_FALSE(tracking);
    EXPECT_TRUE(tool->dragGround(&b));
    EXPECT_TRUE(tool->releaseGround(QPoint(3, 4), &b));
    EXPECT_TRUE(tracking);
    EXPECT_TRUE(tool->pressPending() && tool->dragPending() && tool->releasePending());
    EXPECT_EQ(house->walls.size(), 1);
    EXPECT_EQ(tool->prototype().getLength(), 0.0);
    tool->serveRequests();
    EXPECT_FALSE(tool->pressPending() || tool->dragPending() || tool->releasePending());
    EXPECT_NE(wallBetween({0, 300}, {300, 300}), nullptr);

    // Off the ground nothing is asked.
    EXPECT_FALSE(tool->pressGround(QPoint(0, 0), nullptr));
    EXPECT_FALSE(tool->dragGround(nullptr));
    EXPECT_FALSE(tool->releaseGround(QPoint(0, 0), nullptr));
    EXPECT_FALSE(tool->pressPending() || tool->dragPending() || tool->releasePending());
}

TEST_F(WallDrawingTest, RectanglesBecomeJoinedWallsAndRooms)
{
    // A 4 m x 3 m rectangle, corner to corner, closed on the first corner.
    const CPlanPoint corners[] = {{0, 0}, {400, 0}, {400, 300}, {0, 300}};
    for (int i = 0; i < 4; ++i)
        draw(corners[i], corners[(i + 1) % 4]);
    ASSERT_EQ(house->walls.size(), 4);
    for (CWall* w : house->walls) {
        QVector<CWall*> joined;
        QVector<int> ends;
        EXPECT_EQ(Utils::findJoinedWalls(w, joined, ends), 2) << show(w->startPoint);
    }
    ASSERT_EQ(house->rooms.size(), 1);
    EXPECT_NE(house->rooms[0]->floor, nullptr);
    EXPECT_NE(house->rooms[0]->ceiling, nullptr);
    EXPECT_EQ(house->roomFloors.size(), 1);
    EXPECT_EQ(house->roomCeilings.size(), 1);

    // A second rectangle sharing the wall at x = 400.
    draw({400, 0}, {700, 0});
    draw({700, 0}, {700, 300});
    draw({700, 300}, {400, 300});
    EXPECT_EQ(house->walls.size(), 7);
    EXPECT_EQ(house->rooms.size(), 2);
    EXPECT_EQ(house->roomFloors.size(), 2);

    // A wall across the first room splits it; the wall it ended on, its snap target, is
    // split away and is no target any more.
    draw({200, 0}, {200, 300});
    EXPECT_EQ(house->rooms.size(), 3);
    EXPECT_TRUE(tool->snapWall() == nullptr || house->walls.contains(tool->snapWall()));
    for (CRoom* room : house->rooms) {
        EXPECT_NE(room->floor, nullptr);
        EXPECT_NE(room->ceiling, nullptr);
    }
}

TEST_F(WallDrawingTest, AWallEndingOnADoorIsNotAddedAndTheDoorStays)
{
    CWall* host = placeWall({0, 0}, {800, 0});
    ASSERT_NE(host->addDoor(200, 45), nullptr);
    // Drawn onto the door: refused, and the person is told why.
    draw({200, 300}, {200, 0});
    ASSERT_EQ(house->walls.size(), 1);
    EXPECT_EQ(house->walls[0], host);
    EXPECT_EQ(host->startPoint, CPlanPoint(0, 0));
    EXPECT_EQ(host->endPoint, CPlanPoint(800, 0));
    EXPECT_EQ(host->openingCount(), 1);
    EXPECT_FALSE(panelShown);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_EQ(refusals[0], QString::fromUtf8("墙体不能连接在门窗上：请让新墙体避开已有的门窗。"));

    // Beside the door the wall is added and the door goes with its part of the host.
    draw({500, 300}, {500, 0});
    EXPECT_EQ(house->walls.size(), 3);
    int openings = 0;
    for (const CWall* w : house->walls)
        openings += w->openingCount();
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(refusals.size(), 1);
}

TEST_F(WallDrawingTest, CancelRemovesTheLastWallAndKeepsDrawing)
{
    tool->cancelDrawWall();
    EXPECT_TRUE(house->walls.isEmpty());
    const CPlanPoint corners[] = {{0, 0}, {400, 0}, {400, 300}, {0, 300}};
    for (int i = 0; i < 4; ++i)
        draw(corners[i], corners[(i + 1) % 4]);
    ASSERT_EQ(house->rooms.size(), 1);
    CWall* last = house->walls.last();
    const CVector3 onLast = ground({0, 150});
    tool->hoverGround(&onLast);
    EXPECT_EQ(tool->snapWall(), last);
    tool->cancelDrawWall();
    EXPECT_EQ(house->walls.size(), 3);
    EXPECT_FALSE(house->walls.contains(last));
    EXPECT_EQ(tool->snapWall(), nullptr);
    EXPECT_TRUE(house->rooms.isEmpty());
    EXPECT_EQ(house->selection, nullptr);
    EXPECT_TRUE(tool->isDrawing());
    // Drawing it again closes the room again.
    draw({0, 300}, {0, 0});
    EXPECT_EQ(house->rooms.size(), 1);
}

TEST_F(WallDrawingTest, ModeSwitchesAndViewSwitchesEndDrawing)
{
    EXPECT_TRUE(tool->isDrawing());
    EXPECT_TRUE(tracking);
    // Off outside the plan view only drops the snap target.
    tool->setDrawWallMode(false, false);
    EXPECT_TRUE(tool->isDrawing());
    panelShown = true;
    tool->finishDrawWall(true);
    EXPECT_FALSE(tool->isDrawing());
    EXPECT_FALSE(tracking);
    EXPECT_FALSE(panelShown);

    tool->setDrawWallMode(true, true);
    const CVector3 a = ground({0, 0});
    tool->pressGround(QPoint(), &a);
    tool->resetEditState();
    EXPECT_FALSE(tool->isDrawing());
    EXPECT_FALSE(tool->pressPending());
}

TEST_F(WallDrawingTest, CursorDistancesAreDrawnToTheNearestWallsAhead)
{
    const CPlanPoint corners[] = {{0, 0}, {400, 0}, {400, 300}, {0, 300}};
    for (int i = 0; i < 4; ++i)
        draw(corners[i], corners[(i + 1) % 4]);
    struct Line
    {
        CPlanPoint to;
        const char* text;
    };
    struct Case
    {
        CPlanPoint cursor;
        std::vector<Line> lines;
    };
    const std::vector<Case> cases = {
        // Right, left, down (+y), up (-y).
        {{100, 100}, {{{400, 100}, "3000 mm"}, {{0, 100}, "1000 mm"}, {{100, 300}, "2000 mm"}, {{100, 0}, "1000 mm"}}},
        // 10 to the left wall: shorter than the half thickness, not drawn; 50: a line without text.
        {{10, 250}, {{{400, 250}, "3900 mm"}, {{10, 300}, ""}, {{10, 0}, "2500 mm"}}},
        // Outside the room: only the walls ahead.
        {{-200, 150}, {{{0, 150}, "2000 mm"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.cursor));
        const CVector3 at = ground(c.cursor);
        tool->hoverGround(&at);
        const std::vector<CWallDrawingTool::FeedbackLine> lines = tool->cursorDistanceLines();
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].from, c.cursor);
            EXPECT_EQ(lines[i].to, c.lines[i].to) << show(lines[i].to);
            EXPECT_EQ(lines[i].text.toStdString(), c.lines[i].text);
        }
    }
    // The text sits three quarters of the way to the wall.
    const CVector3 at = ground({100, 100});
    tool->hoverGround(&at);
    EXPECT_EQ(tool->cursorDistanceLines()[0].textAt, CPlanPoint(325, 100));
}

TEST_F(WallDrawingTest, TheDraggedWallShowsItsLengthInMillimetres)
{
    const CVector3 a = ground({0, 0}), b = ground({353, 0}), c = ground({3, 0});
    tool->hoverGround(&a);
    tool->pressGround(QPoint(), &a);
    tool->serveRequests();
    CWallDrawingTool::FeedbackLine line;
    EXPECT_FALSE(tool->draggedWallLine(&line));
    tool->dragGround(&b);
    tool->serveRequests();
    ASSERT_TRUE(tool->draggedWallLine(&line));
    EXPECT_EQ(line.text, QString::fromUtf8("长 : 3530 mm"));
    EXPECT_EQ(line.textAt, CPlanPoint(176, 0));
    tool->dragGround(&c);
    tool->serveRequests();
    EXPECT_FALSE(tool->draggedWallLine(&line));
    tool->releaseGround(QPoint(), &c);
    tool->serveRequests();
    EXPECT_FALSE(tool->strokeInProgress());
}

} // namespace

#include "view/EditorTools.h"
#include "view/HouseEditor.h"
#include "view/WallPropertiesTool.h"

namespace {

TEST_F(WallDrawingTest, TheViewsToolsTakeTheEditorsSlotsAndItsDrawingState)
{
    {
        EditorTools tools(*g_houseEditor);
        EXPECT_EQ(CWallDrawingTool::installedIn(*g_houseEditor), &tools.wallDrawing());
        EXPECT_EQ(g_houseEditor->tool(CHouseEditor::WallPropertiesTool), &tools.wallProperties());
        // The rubber band is the editor's own prototype wall.
        EXPECT_EQ(&tools.wallDrawing().prototype(), &g_houseEditor->prototypeWall());

        tools.wallDrawing().setDrawWallMode(true, true);
        EXPECT_TRUE(g_houseEditor->isDrawingWalls());
        EXPECT_TRUE(tools.wallDrawing().isActive());
        tools.wallDrawing().finishDrawWall(true);
        EXPECT_FALSE(g_houseEditor->isDrawingWalls());

        // A view switch of the editor ends drawing in the tool too.
        tools.wallDrawing().setDrawWallMode(true, true);
        g_houseEditor->enterPlanView();
        EXPECT_FALSE(g_houseEditor->isDrawingWalls());
        EXPECT_FALSE(tools.wallDrawing().isDrawing());
    }
    EXPECT_EQ(g_houseEditor->tool(CHouseEditor::WallDrawingTool), nullptr);
    EXPECT_EQ(g_houseEditor->tool(CHouseEditor::WallPropertiesTool), nullptr);
}

} // namespace

namespace {

// Every road that changes the walls leaves the plan as a fresh build gives it: the rooms that
// detecting again on the walls it left finds, and every wall's and room's mesh made anew.
TEST_F(WallDrawingTest, EveryRoadLeavesThePlanAsAFreshBuildGivesIt)
{
    struct Road
    {
        const char* name;
        std::function<void()> take;
        bool findsRooms;
    };
    const Road roads[] = {
        {"drawing a wall across the room",
         [this] { draw({200, 0}, {200, 300}); }, true},
        {"taking the last wall back", [this] { tool->cancelDrawWall(); }, true},
        {"a wall beside the room made longer",
         [this] { WallPropertyChanges().changeWallLength(placeWall({600, 0}, {600, 200}), 300); }, true},
        {"every wall made thicker",
         [this] { WallPropertyChanges().changeWallWidth(house->walls[0], 40, true); }, false},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        TearDown();
        SetUp();
        const CPlanPoint corners[] = {{0, 0}, {400, 0}, {400, 300}, {0, 300}};
        for (int i = 0; i < 4; ++i)
            draw(corners[i], corners[(i + 1) % 4]);
        ASSERT_EQ(house->rooms.size(), 1);
        const fixtures::PlanPicture before = fixtures::PlanPicture::of(*house);

        road.take();
        const fixtures::PlanPicture got = fixtures::PlanPicture::of(*house);
        if (road.findsRooms)
            RoomDetection::detectRooms();
        fixtures::buildEveryMesh(*house);
        const fixtures::PlanPicture fresh = fixtures::PlanPicture::of(*house);
        fixtures::expectSamePlan(got, fresh);
        EXPECT_FALSE(fresh.walls == before.walls) << "the road changed no wall";
    }
}

} // namespace
