// Doors and windows set into walls and dragged between them, on real GL picking.
#include "HouseEditorFixture.h"

#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "Scene/WallWindow.h"
#include "catalogue/ModelFolder.h"
#include "view/OpeningTool.h"

#include <QTemporaryDir>

#include <algorithm>

namespace {

// The sample catalogue's door, unpacked as a download leaves it.
QString unpackSampleDoor(const QTemporaryDir& dir)
{
    const QString folder = dir.path() + QStringLiteral("/2100001");
    const QString error = ModelFolder::installPackage(
        QStringLiteral(TESSALY_WORK_DIR "/catalogue/products/2100001/2100001.zip"), folder);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return folder + QStringLiteral("/2100001.3DS");
}

bool listedInScene(const CObject* obj)
{
    const auto& list = g_sceneMan->objectListRef();
    return std::count(list.begin(), list.end(), obj) == 1;
}

int billCount(const CHouse* house, const QString& id)
{
    for (const MaterialInfo& record : house->modelBill.items())
        if (record.id == id)
            return record.count;
    return 0;
}

class OpeningToolTest : public HouseEditorFixture
{
protected:
    void SetUp() override
    {
        HouseEditorFixture::SetUp();
        tool = std::make_unique<COpeningTool>(*editor);
        editor->installTool(CHouseEditor::OpeningTool, tool.get());
        ASSERT_TRUE(models.isValid());
        doorModel = unpackSampleDoor(models);
    }
    void TearDown() override
    {
        editor->installTool(CHouseEditor::OpeningTool, nullptr);
        tool.reset();
        HouseEditorFixture::TearDown();
    }

    // A door whose box model is stretched to its opening, as a loaded model is, so that it
    // picks from above too.
    CWallDoor* fittedDoor(CWall* host, double pos)
    {
        CWallDoor* d = door(host, pos, 70.0);
        if (d) {
            d->modelNormalized = false;
            d->updateTransform();
        }
        return d;
    }

    QTemporaryDir models;
    QString doorModel;
    std::unique_ptr<COpeningTool> tool;
};

} // namespace

TEST_F(OpeningToolTest, ADoorNeedsAFreeSpanOfTwiceSeventyAndTenOnEachSide)
{
    // Walls in the plan view, each pointed at in its middle.
    struct Case
    {
        int length;
        bool placed;
    };
    const Case cases[] = {{150, false}, {159, false}, {165, true}, {300, true}};
    view.lookDownOn(-100.0, 700.0, -100.0);
    int row = 0;
    std::vector<CWall*> walls;
    for (const Case& c : cases) {
        walls.push_back(wall(0, row * 100, c.length, row * 100));
        ++row;
    }
    drawFrame();
    editor->setPlacingItem(CategoryBuildingElement, KindDoor, doorModel);
    for (size_t i = 0; i < walls.size(); ++i) {
        const Case& c = cases[i];
        const QPoint at = view.toWidget(c.length / 2.0, 300.0, double(i) * 100.0);
        CHomeObject* door = tool->insertOpening(at, false);
        EXPECT_EQ(door != nullptr, c.placed) << "wall " << c.length;
        EXPECT_EQ(walls[i]->openingCount(), c.placed ? 1 : 0) << "wall " << c.length;
        if (!door)
            continue;
        EXPECT_EQ(door->getKind(), KindDoor);
        EXPECT_TRUE(listedInScene(door));
        const CWallOpening* opening = CWallOpening::from(door);
        EXPECT_EQ(opening->getWall(), walls[i]);
        EXPECT_EQ(opening->getFilePath(), doorModel);
        EXPECT_NEAR(opening->getPosition(), c.length / 2.0, 10.0);
    }
}

TEST_F(OpeningToolTest, AnOpeningWhoseModelDoesNotLoadIsNeitherInsertedNorListed)
{
    view.lookDownOn(-100.0, 700.0, -100.0);
    CWall* w = wall(0, 0, 400, 0);
    drawFrame();
    const size_t listed = g_sceneMan->objectListRef().size();
    editor->setPlacingItem(CategoryBuildingElement, KindDoor, models.path() + QStringLiteral("/missing/0.3DS"));
    EXPECT_EQ(tool->insertOpening(view.toWidget(200.0, 300.0, 0.0), false), nullptr);
    EXPECT_EQ(w->openingCount(), 0);
    EXPECT_EQ(g_sceneMan->objectListRef().size(), listed);
    // And a placing item that is not a door or window inserts nothing.
    editor->setPlacingItem(CategoryBuildingElement, KindWall, doorModel);
    EXPECT_EQ(tool->insertOpening(view.toWidget(200.0, 300.0, 0.0), false), nullptr);
    EXPECT_EQ(w->openingCount(), 0);
}

TEST_F(OpeningToolTest, InTheOrbitViewTheHitOnTheFaceIsMovedAlongTheSightLineOntoTheAxis)
{
    editor->enter3DView();
    CWall* w = wall(-300, 0, 300, 0);
    // Seen from the front left and above: the hit on face 2 lies beside the point on the
    // axis that the user sees, which the sight line (from above) finds.
    view.lookFrom(VECTOR3D(-600.0f, 400.0f, 900.0f), VECTOR3D(0.0f, 100.0f, 0.0f));
    drawFrame();
    editor->setPlacingItem(CategoryBuildingElement, KindDoor, doorModel);
    const QPoint at = view.toWidget(0.0, 100.0, 15.0);
    CVector3 hit;
    ASSERT_EQ(editor->pickWall(at, &hit), 0);
    CPlanPoint q;
    ASSERT_TRUE(tool->projectToWallAxis(&q, 0, hit));
    EXPECT_EQ(q.y, 0) << "on the axis";
    // Further from the eye than the face point: seen from the left, to the right of it by
    // the wall's half thickness along the sight line (600 across for 885 deep).
    EXPECT_NEAR(q.x, hit.x + 15.0 * 600.0 / 885.0, 2.0);
    CHomeObject* door = tool->insertOpening(at, false);
    ASSERT_NE(door, nullptr);
    EXPECT_NEAR(CWallOpening::from(door)->getPosition(), q.x + 300.0, 2.0);
    EXPECT_EQ(w->openingCount(), 1);
}

TEST_F(OpeningToolTest, ADraggedDoorMovesOntoAnotherWallWithRoomAndStaysWhenThatWallIsFull)
{
    view.lookDownOn(-100.0, 3100.0, -200.0);
    CWall* a = wall(0, 0, 1000, 0);
    CWall* b = wall(0, 400, 3000, 400);
    CWall* c = wall(0, 800, 3000, 800);
    CWallDoor* moving = fittedDoor(a, 500.0);
    ASSERT_NE(moving, nullptr);
    g_sceneMan->addObject(moving);
    MaterialInfo product;
    product.id = QStringLiteral("2100001");
    product.count = 1;
    product.area = 1.0;
    moving->usageItems = {product};
    house->modelBill.add(moving->usageItems);
    // Wall c is full: ten windows at its far end, free space at its start.
    for (int i = 0; i < CWall::maxOpenings; ++i)
        ASSERT_NE(c->addWindow(1400.0 + 150.0 * i, 60.0, false), nullptr);
    drawFrame();
    house->selection = moving;

    // The first drag over the selected door takes hold of it.
    const QPoint onDoor = view.toWidget(500.0, 300.0, 0.0);
    ASSERT_TRUE(editor->drag(onDoor.x(), onDoor.y()));
    ASSERT_TRUE(editor->draggingOpening());

    // Onto the full wall: it stays where it was, nothing lost.
    ASSERT_TRUE(editor->drag(view.toWidget(300.0, 300.0, 800.0).x(), view.toWidget(300.0, 300.0, 800.0).y()));
    EXPECT_EQ(moving->getWall(), a);
    EXPECT_EQ(a->openingCount(), 1);
    EXPECT_EQ(c->openingCount(), CWall::maxOpenings);
    EXPECT_TRUE(listedInScene(moving));

    // Onto wall b, which has room.
    const QPoint onB = view.toWidget(1600.0, 300.0, 400.0);
    ASSERT_TRUE(editor->drag(onB.x(), onB.y()));
    EXPECT_EQ(moving->getWall(), b);
    EXPECT_EQ(a->openingCount(), 0);
    EXPECT_EQ(b->openingCount(), 1);
    EXPECT_NEAR(moving->getPosition(), 1600.0, 10.0);
    EXPECT_TRUE(listedInScene(moving));
    EXPECT_EQ(billCount(house, QStringLiteral("2100001")), 1) << "the bill keeps the moved door";
    EXPECT_EQ(house->selection, moving);

    // Over empty ground the drag is still taken and the door stays.
    const QPoint empty = view.toWidget(2000.0, 300.0, 150.0);
    EXPECT_TRUE(editor->drag(empty.x(), empty.y()));
    EXPECT_EQ(moving->getWall(), b);

    // Along its own wall.
    drawFrame();
    const QPoint along = view.toWidget(2200.0, 300.0, 400.0);
    EXPECT_TRUE(editor->drag(along.x(), along.y()));
    EXPECT_NEAR(moving->getPosition(), 2200.0, 10.0);

    editor->release(along.x(), along.y());
    EXPECT_FALSE(editor->draggingOpening());
    house->selection = nullptr;
}

TEST_F(OpeningToolTest, ADragThatDoesNotStartOnTheSelectedOpeningIsNotTaken)
{
    view.lookDownOn(-100.0, 700.0, -100.0);
    CWall* a = wall(0, 0, 600, 0);
    CWallDoor* d = fittedDoor(a, 300.0);
    drawFrame();
    house->selection = d;
    const QPoint beside = view.toWidget(100.0, 300.0, 0.0);
    EXPECT_FALSE(editor->drag(beside.x(), beside.y()));
    EXPECT_FALSE(editor->draggingOpening());
    house->selection = a;
    const QPoint onDoor = view.toWidget(300.0, 300.0, 0.0);
    EXPECT_FALSE(editor->drag(onDoor.x(), onDoor.y())) << "a wall is selected, not the door";
    house->selection = nullptr;
}
