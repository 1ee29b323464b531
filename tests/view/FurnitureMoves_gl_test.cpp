#include "FurniturePieces.h"
#include "HouseEditorFixture.h"

#include "picking/Collision.h"
#include "view/ObjectPicker.h"

#include <cmath>

using namespace furniture_fixtures;

// The picker over the fixture's view: a camera of the test's own, real GL selection, the
// scene manager's drawing list and the collision tests.
class FurnitureMovesTest : public HouseEditorFixture
{
protected:
    void SetUp() override
    {
        HouseEditorFixture::SetUp();
        picker.setView(&view);
        picker.setViewport(kWidth, kHeight, 4.0f, 1000.0f);
        savedViewMode = g_sceneMan->getViewMode();
    }
    void TearDown() override
    {
        g_sceneMan->setSelectedObject(nullptr);
        house->selection = nullptr;
        g_sceneMan->setViewMode(savedViewMode);
        HouseEditorFixture::TearDown();
    }

    // The plan seen from above, 1 cm a pixel, plan (0, 0) at the middle of the view.
    void planView()
    {
        g_sceneMan->setViewMode(0);
        view.lookDownOn(-kWidth / 2.0, kWidth / 2.0, -kHeight / 2.0);
    }
    void orbitView(const VECTOR3D& eye)
    {
        g_sceneMan->setViewMode(1);
        view.lookFrom(eye, VECTOR3D(0.0f, 0.0f, 0.0f));
    }
    // A left press on the top of the piece: it is held.
    void take(CFurniture* piece)
    {
        QMouseEvent on = press(view.toWidget(piece->positionX(), 2 * piece->positionY(), piece->positionZ()));
        ASSERT_TRUE(picker.handleMouseEvent(&on, nullptr, nullptr));
        ASSERT_EQ(picker.selected(), piece);
    }
    // A left drag as the view delivers it: each move starts from where the picker put the
    // cursor after the last one, the piece's screen point.
    void dragBy(QPoint total, int steps, Qt::MouseButtons held = Qt::LeftButton)
    {
        QPoint done;
        for (int i = 1; i <= steps; ++i) {
            const QPoint next = total * i / steps;
            QMouseEvent move = drag(picker.pressPoint() + next - done, held);
            EXPECT_TRUE(picker.handleMouseEvent(nullptr, nullptr, &move));
            done = next;
        }
    }
    // Plan rectangle of a piece where it stands (x0, z0, x1, z1).
    static std::array<float, 4> footprint(CFurniture* piece)
    {
        float c[8];
        piece->footprintCorners(c);
        std::array<float, 4> r{c[0], c[1], c[0], c[1]};
        for (int i = 1; i < 4; ++i) {
            r[0] = std::min(r[0], c[2 * i]);
            r[1] = std::min(r[1], c[2 * i + 1]);
            r[2] = std::max(r[2], c[2 * i]);
            r[3] = std::max(r[3], c[2 * i + 1]);
        }
        return r;
    }
    // A wall 30 thick from (x0, z0) to (x1, z1), built and in the drawing list.
    CWall* listedWall(int x0, int z0, int x1, int z1)
    {
        CWall* w = wall(x0, z0, x1, z1);
        w->buildMesh(0, 10000.0, 1000.0);
        g_sceneMan->addObject(w);
        return w;
    }

    CObjectPicker picker;
    int savedViewMode = 0;
};

TEST_F(FurnitureMovesTest, OverlappingPiecesUnderTheCursorGiveTheOneLaterInTheDrawingList)
{
    orbitView(VECTOR3D(0.0f, 300.0f, 1200.0f));
    struct Case {
        const char* what;
        bool nearFirst;
    };
    const Case cases[] = {{"the far piece listed later", true}, {"the near piece listed later", false}};
    for (const Case& c : cases) {
        // Two boxes in line with the eye, the near one in front of the far one.
        CFurniture* first = block(house, 100, 100, 100, 0, c.nearFirst ? 0.0f : -60.0f);
        CFurniture* later = block(house, 100, 100, 100, 0, c.nearFirst ? -60.0f : 0.0f);
        QMouseEvent on = press(view.toWidget(0.0, 50.0, 0.0));
        EXPECT_TRUE(picker.handleMouseEvent(&on, nullptr, nullptr)) << c.what;
        EXPECT_EQ(picker.hitCount(), 2) << c.what;
        EXPECT_EQ(picker.selected(), later) << c.what;
        EXPECT_EQ(g_sceneMan->getSelectedObject(), later) << c.what;
        EXPECT_EQ(house->selection, later) << c.what;
        for (CFurniture* piece : {first, later}) {
            house->selection = piece;
            house->deleteSelection();
        }
        picker.clearSelection();
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(FurnitureMovesTest, AFullSelectionBufferIsGrownNotTakenForAMiss)
{
    orbitView(VECTOR3D(0.0f, 300.0f, 1200.0f));
    CFurniture* piece = block(house, 100, 100, 100, 0, 0);
    const QPoint at = view.toWidget(0.0, 50.0, 0.0);
    struct Case {
        const char* what;
        int records;
        bool pieceFirst;  // else last
        int hits;
    };
    // Each name below is one hit record of four words; the buffer starts at 1024 words and
    // grows four times over, three times at most (65536 words, 16384 records).
    const Case cases[] = {
        {"fits at once", 100, false, 100},
        {"overflows once", 2000, false, 2000},
        {"overflows three times", 10000, false, 10000},
        {"still full: the records that fit count", 40000, true, 16384},
    };
    for (const Case& c : cases) {
        // Names beyond the drawing list stand for anything that is not furniture; the
        // piece's own name comes first or last.
        const int pieceAt = c.pieceFirst ? 0 : c.records - 1;
        picker.setNameDrawer([&] {
            for (int i = 0; i < c.records; ++i) {
                glLoadName(GLuint(i == pieceAt ? 1 : 1000 + i));
                glBegin(GL_QUADS);
                glVertex3f(-40, 10, 0);
                glVertex3f(40, 10, 0);
                glVertex3f(40, 90, 0);
                glVertex3f(-40, 90, 0);
                glEnd();
            }
        });
        picker.clearSelection();
        g_sceneMan->setSelectedObject(nullptr);
        QMouseEvent on = press(at);
        EXPECT_TRUE(picker.handleMouseEvent(&on, nullptr, nullptr)) << c.what;
        EXPECT_EQ(picker.hitCount(), c.hits) << c.what;
        EXPECT_EQ(picker.selected(), piece) << c.what;
    }
    picker.setNameDrawer(nullptr);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(FurnitureMovesTest, ALeftDragInThePlanMovesByAThousandPerViewWidth)
{
    planView();
    struct Case {
        QPoint drag;  // pixels
        float dx, dz;  // expected plan move
    };
    const Case cases[] = {
        {{kWidth / 4, 0}, 250, 0},
        {{0, kHeight / 4}, 0, 250},
        {{-kWidth / 10, kHeight / 5}, -100, 200},
        {{-kWidth / 4, -kHeight / 2}, -250, -500},
    };
    for (const Case& c : cases) {
        CFurniture* piece = block(house, 60, 80, 60, 0, 0);
        take(piece);
        const VECTOR3D before = piece->position();
        dragBy(c.drag, 1);
        EXPECT_NEAR(piece->positionX() - before.x, c.dx, 0.01) << c.drag.x() << "," << c.drag.y();
        EXPECT_NEAR(piece->positionZ() - before.z, c.dz, 0.01) << c.drag.x() << "," << c.drag.y();
        EXPECT_EQ(piece->positionY(), before.y) << "the plan never moves a piece up or down";
        // The cursor is to go to the piece: its screen point is where it now shows.
        const QPoint shown = view.toWidget(piece->positionX(), piece->positionY(), piece->positionZ());
        EXPECT_LE((picker.screenPoint() - shown).manhattanLength(), 2);
        EXPECT_EQ(picker.pressPoint(), picker.screenPoint());
        house->selection = piece;
        house->deleteSelection();
        picker.clearSelection();
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(FurnitureMovesTest, ALeftDragInTheOrbitViewSlidesAlongTheCameraSeenFromAbove)
{
    struct Case {
        const char* what;
        VECTOR3D eye;
        QPoint drag;
        float dx, dz;
    };
    // 1500 a view width: a quarter width is 375, a quarter height (down the screen, towards
    // the viewer) likewise.
    const Case cases[] = {
        {"from the south, to the right", VECTOR3D(0, 600, 1200), {kWidth / 4, 0}, 375, 0},
        {"from the south, down the screen", VECTOR3D(0, 600, 1200), {0, kHeight / 4}, 0, 375},
        {"from the east, to the right", VECTOR3D(1200, 600, 0), {kWidth / 4, 0}, 0, -375},
        {"from the east, down the screen", VECTOR3D(1200, 600, 0), {0, kHeight / 4}, 375, 0},
        {"from high above, to the right", VECTOR3D(0, 2000, 10), {kWidth / 4, 0}, 375, 0},
    };
    for (const Case& c : cases) {
        orbitView(c.eye);
        CFurniture* piece = block(house, 60, 80, 60, 0, 0);
        take(piece);
        const VECTOR3D before = piece->position();
        dragBy(c.drag, 1);
        EXPECT_NEAR(piece->positionX() - before.x, c.dx, 0.05) << c.what;
        EXPECT_NEAR(piece->positionZ() - before.z, c.dz, 0.05) << c.what;
        EXPECT_EQ(piece->positionY(), before.y) << c.what;
        const QPoint shown = view.toWidget(piece->positionX(), piece->positionY(), piece->positionZ());
        EXPECT_LE((picker.screenPoint() - shown).manhattanLength(), 2) << c.what;
        house->selection = piece;
        house->deleteSelection();
        picker.clearSelection();
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(FurnitureMovesTest, TheWheelRaisesAndLowersTenPerNotchInTheThreeDViewsOnly)
{
    struct Case {
        int viewMode;
        int delta;
        float lift;
    };
    const Case cases[] = {
        // 240 is three notches, not two: 240 / 8 = 30, 30 / 10 = 3.
        {1, 40, 0},    {1, 120, -10}, {1, -120, 10}, {1, 240, -30}, {1, 79, 0},
        {1, 80, -10},  {1, -79, 0},   {2, 120, -10}, {0, 120, 0},   {0, -240, 0},
    };
    orbitView(VECTOR3D(0, 600, 1200));
    CFurniture* piece = block(house, 60, 80, 60, 0, 0);
    take(piece);
    for (const Case& c : cases) {
        g_sceneMan->setViewMode(c.viewMode);
        const VECTOR3D before = piece->position();
        QWheelEvent turn = wheel(c.delta);
        EXPECT_TRUE(picker.handleMouseEvent(nullptr, &turn, nullptr)) << "held: the wheel is taken";
        EXPECT_EQ(piece->positionY() - before.y, c.lift) << "view " << c.viewMode << ", delta " << c.delta;
        EXPECT_EQ(piece->positionX(), before.x);
        EXPECT_EQ(piece->positionZ(), before.z);
    }
    // Nothing held: the 3D views pass the wheel on to the camera.
    picker.clearSelection();
    g_sceneMan->setViewMode(1);
    QWheelEvent turn = wheel(120);
    EXPECT_FALSE(picker.handleMouseEvent(nullptr, &turn, nullptr));
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(FurnitureMovesTest, ARightDragTurnsThePieceUnlessTheTurnWouldRunIntoSomething)
{
    orbitView(VECTOR3D(0, 800, 1200));
    struct Case {
        const char* what;
        int dragX;
        bool neighbour;
        float turn;
    };
    const Case cases[] = {
        {"a whole width: once round", kWidth, false, 360},
        {"a quarter width", kWidth / 4, false, 90},
        {"an eighth to the left", -kWidth / 8, false, -45},
        {"a quarter width with a piece beside it", kWidth / 4, true, 0},
    };
    for (const Case& c : cases) {
        // A long bench along x; a box stands 30 beyond its middle, where the bench's end
        // would swing when it turns a quarter.
        CFurniture* bench = block(house, 200, 50, 40, 0, 0);
        CFurniture* box = c.neighbour ? block(house, 40, 50, 40, 0, 70) : nullptr;
        take(bench);
        const QPoint at = picker.pressPoint();
        QMouseEvent right = press(at, Qt::RightButton);
        EXPECT_TRUE(picker.handleMouseEvent(&right, nullptr, nullptr)) << "held: a right press is taken";
        const VECTOR3D before = bench->position();
        QMouseEvent move = drag(at + QPoint(c.dragX, 0), Qt::RightButton);
        EXPECT_TRUE(picker.handleMouseEvent(nullptr, nullptr, &move));
        EXPECT_NEAR(bench->rotationY(), c.turn, 0.01) << c.what;
        EXPECT_EQ(bench->position().x, before.x) << c.what;
        EXPECT_EQ(bench->position().z, before.z) << c.what;
        if (box) {
            EXPECT_FALSE(objectsCollide(bench, box)) << c.what;
        }
        for (CFurniture* piece : {bench, box}) {
            if (!piece)
                continue;
            house->selection = piece;
            house->deleteSelection();
        }
        picker.clearSelection();
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(FurnitureMovesTest, AChairDraggedIntoAWallStopsAtIt)
{
    struct Case {
        const char* what;
        int viewMode;
        int steps;
    };
    // The wall's near face is at z = 185; the chair (50 deep) starts with its front at 25.
    const Case cases[] = {
        {"plan, in small steps", 0, 30},
        {"plan, in a few long steps", 0, 3},
        {"plan, in one jump past the wall", 0, 1},
        {"orbit view, in small steps", 1, 30},
    };
    for (const Case& c : cases) {
        if (c.viewMode == 0)
            planView();
        else
            orbitView(VECTOR3D(0, 600, 1200));
        CWall* w = listedWall(-400, 200, 400, 200);
        CFurniture* chair = block(house, 50, 90, 50, 0, 0);
        take(chair);
        // Towards the wall and 100 beyond it: down the screen in both views.
        dragBy(QPoint(0, c.viewMode == 0 ? 350 : 190), c.steps);
        const std::array<float, 4> at = footprint(chair);
        EXPECT_LE(at[3], 185.5f) << c.what << ": the chair went into or through the wall";
        EXPECT_GE(at[3], 150.0f) << c.what << ": the chair did not come up to the wall";
        EXPECT_NEAR(chair->positionX(), 0.0f, 1.0f) << c.what;
        house->selection = chair;
        house->deleteSelection();
        picker.clearSelection();
        g_sceneMan->removeObject(w, false);
        house->walls.removeOne(w);
        delete w;
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(FurnitureMovesTest, AChairDraggedOntoATableDoesNotOverlapIt)
{
    struct Case {
        const char* what;
        QPoint drag;
        int steps;
    };
    // The table (120 x 80, 75 high) stands 200 in front of the chair.
    const Case cases[] = {
        {"straight at it", {0, 200}, 20},
        {"across it at a slant", {60, 260}, 26},
        {"from the side", {-40, 200}, 10},
    };
    for (const Case& c : cases) {
        planView();
        CFurniture* table = block(house, 120, 75, 80, 0, 200);
        CFurniture* chair = block(house, 50, 90, 50, 0, 0);
        take(chair);
        dragBy(c.drag, c.steps);
        // Touching is allowed (and counts as a contact for the collision tests); overlapping
        // is not.
        const std::array<float, 4> a = footprint(chair), b = footprint(table);
        const bool apart = a[2] <= b[0] + 0.5f || b[2] <= a[0] + 0.5f || a[3] <= b[1] + 0.5f || b[3] <= a[1] + 0.5f;
        EXPECT_TRUE(apart) << c.what << ": chair " << a[0] << ".." << a[2] << " x " << a[1] << ".." << a[3];
        EXPECT_GT(chair->positionZ(), 50.0f) << c.what << ": the chair moved towards the table";
        for (CFurniture* piece : {table, chair}) {
            house->selection = piece;
            house->deleteSelection();
        }
        picker.clearSelection();
    }
    EXPECT_TRUE(drainErrors().empty());
}
