// Stored materials of an opened design, as the material relay hands them to the view: the
// products are read from beside their files, the texture is made in the view's context and
// the quantities go to the surface bill.
#include "ViewHouseFixture.h"

#include "Scene/Floor.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "view/GLWidget.h"
#include "view/GroundSlabView.h"
#include "view/StoredMaterials.h"
#include "rooms/RoomDetection.h"
#include "support/RequestedFrames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Feeds wall paper and floor events to StoredMaterials and checks what arrives on the walls, the
// floor and the house's surface bill. Each test first writes its products into a temporary
// directory, then passes their paths in an event, so the descriptions and pictures are read from
// real files. SetUp shows a GLWidget, waits for it to paint and leaves its context current,
// because the handlers make textures there. TearDown destroys the view before the base fixture
// takes the house down.
class StoredMaterialsTest : public viewtest::HouseFixture
{
protected:
    void SetUp() override
    {
        HouseFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        view = std::make_unique<GLWidget>();
        view->resize(400, 300);
        view->show();
        ASSERT_TRUE(requestedframes::paint(*view, 2)) << "the view did not paint";
        view->makeCurrent();
    }
    void TearDown() override
    {
        view.reset();
        // No event loop runs between tests, so objects left to deleteLater would outlive this one
        // unless their deletion is delivered here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GroundSlabView::switchTo(0);
        g_sceneMan->getLights().clear();
        HouseFixture::TearDown();
    }

    // A downloaded product: its picture and the description beside it.
    QString product(const QString& id, const char* category, QColor colour, const QString& extra = QString())
    {
        const QString dir = files.filePath("model/" + id);
        EXPECT_TRUE(QDir().mkpath(dir));
        QImage picture(32, 32, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = dir + "/" + id + ".jpg";
        EXPECT_TRUE(picture.save(path));
        QFile json(dir + "/" + id + ".json");
        EXPECT_TRUE(json.open(QIODevice::WriteOnly));
        // The extra text is pasted in straight after the price, so it must start with its own
        // comma to keep the JSON valid. An empty extra closes the object there.
        json.write(QStringLiteral("{\"name\":\"产品%1\",\"categoryname\":\"%2\",\"price\":\"12.00\"%3}")
                       .arg(id, QString::fromUtf8(category), extra)
                       .toUtf8());
        // The JSON file closes as the function returns, so its content is on disk before the
        // caller passes the path on.
        return path;
    }

    QTemporaryDir files;
    std::unique_ptr<GLWidget> view;
};

}  // namespace

TEST_F(StoredMaterialsTest, ProductDescriptionsGiveNumberTextsAndTileSizesFromTheSpec)
{
    struct Row
    {
        const char* category;
        QString extra;
        double length, width;
    };
    // A readable spec fills length and width in that order, even with empty width and length
    // fields beside it. The two numbers are judged separately: 20000 gives 0 while its 600 is
    // kept. A spec without numbers gives 0 for both, and for 墙纸 the spec is not taken as a tile
    // size at all. The last row has no spec and takes the two fields as they are.
    const std::vector<Row> rows = {
        {"墙地砖", ",\"spec\":\"800*600\",\"width\":\"\",\"length\":\"\"", 800, 600},
        {"墙地砖", ",\"spec\":\"20000*600\"", 0, 600},
        {"墙地砖", ",\"spec\":\"大号\"", 0, 0},
        {"墙纸", ",\"spec\":\"800*600\"", 0, 0},
        {"地板", ",\"width\":\"125\",\"length\":\"910\"", 910, 125},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.category) + row.extra.toStdString());
        // A new id for each row gives it its own directory, so no row reads the files of the one
        // before.
        const QString id = QString::number(1234560 + n++);
        const QString path = product(id, row.category, Qt::gray, row.extra);
        MaterialInfo record;
        // The count is set before the read to show that readProduct leaves it alone.
        record.count = 7;
        StoredMaterials::readProduct(record, path);
        EXPECT_EQ(record.id, id);
        EXPECT_EQ(record.name, QStringLiteral("产品") + id);
        EXPECT_EQ(record.categoryname, QString::fromUtf8(row.category));
        EXPECT_EQ(record.filePath, path);
        EXPECT_DOUBLE_EQ(record.length, row.length);
        EXPECT_DOUBLE_EQ(record.width, row.width);
        EXPECT_EQ(record.count, 7);
    }
}

TEST_F(StoredMaterialsTest, AWallKeepsItsStoredTileSizeAndAMissingFirstFileLeavesASideBare)
{
    CWall* wall = placeWall({0, 0}, {400, 0});
    wall->createModel();
    wall->buildMesh(0, 0.0, 0.0);
    const QString paper = product("3200001", "墙纸", Qt::lightGray);

    // One event for each side of the wall: face 1 fills slot 0 of the wall's arrays and face 2
    // fills slot 1.
    auto** pair = new WallEventPtr[2];
    pair[0] = new WallEvent;
    pair[0]->wall = wall;
    pair[0]->face = 1;
    // Paths come as a list with a comma after each entry, even when there is only one. This one
    // names a file that was never written.
    pair[0]->matPath = files.filePath("model/absent/absent.jpg") + ",";
    pair[1] = new WallEvent;
    pair[1]->wall = wall;
    pair[1]->face = 2;
    pair[1]->type = 0;
    pair[1]->matPath = paper + ",";
    // Size and angle differ from zero and from each other, so a default or a swapped width and
    // height would show in the checks below.
    pair[1]->texWidth = 53.0;
    pair[1]->texHeight = 26.5;
    pair[1]->angle = 0.25;
    StoredMaterials::onWallPaperLoaded(view.get(), pair);

    EXPECT_TRUE(wall->materialApplied);
    EXPECT_TRUE(wall->faceProducts[0].isEmpty());
    ASSERT_EQ(wall->faceProducts[1].size(), 1);
    EXPECT_NE(wall->textureIds.at(1), 0u);
    EXPECT_DOUBLE_EQ(wall->texWidth[1], 53.0);
    EXPECT_DOUBLE_EQ(wall->texHeight[1], 26.5);
    EXPECT_DOUBLE_EQ(wall->textureAngle[1], 0.25);
    EXPECT_GT(wall->tileCount[1], 0);
    // The count on the product is the number of tiles worked out for this side. The bill gets one
    // entry, as the bare side adds none.
    EXPECT_EQ(wall->faceProducts[1].first().count, wall->tileCount[1]);
    ASSERT_EQ(house->surfaceBill.items().size(), 1);
    EXPECT_EQ(house->surfaceBill.items().first().id, QStringLiteral("3200001"));

    // An event for a wall that left the house meanwhile is dropped.
    auto** late = new WallEventPtr[2];
    late[0] = new WallEvent;
    // This address belongs to no wall. The handler can only compare it with the walls of the
    // house; reading through it would crash the test.
    late[0]->wall = reinterpret_cast<CWall*>(0x20);
    late[0]->face = 1;
    late[0]->matPath = paper + ",";
    late[1] = new WallEvent;
    late[1]->wall = late[0]->wall;
    StoredMaterials::onWallPaperLoaded(view.get(), late);
    EXPECT_EQ(house->surfaceBill.items().size(), 1);
}

TEST_F(StoredMaterialsTest, APatternFloorIsRenderedAndCountedByItsShares)
{
    placeWall({0, 0}, {600, 0});
    placeWall({600, 0}, {600, 400});
    placeWall({600, 400}, {0, 400});
    placeWall({0, 400}, {0, 0});
    for (CWall* w : house->walls)
        Utils::updateWallJoints(w);
    RoomDetection::detectRooms();
    ASSERT_EQ(house->rooms.size(), 1);
    const QString a = product("3100001", "墙地砖", Qt::white, ",\"spec\":\"600*600\"");
    const QString b = product("3100002", "墙地砖", Qt::black, ",\"spec\":\"300*300\"");

    auto* event = new RoomEvent;
    event->roomIndex = 0;
    // The type becomes the floor's spliceType, and the order of the paths decides which product
    // takes which share of the pattern.
    event->type = 2;
    event->matPath = a + "," + b + ",";
    StoredMaterials::onFloorLoaded(view.get(), event);

    CFloor* floor = house->rooms[0]->floor;
    ASSERT_NE(floor, nullptr);
    ASSERT_EQ(floor->products.size(), 2);
    EXPECT_EQ(floor->spliceType, 2);
    ASSERT_NE(house->patternTexture, nullptr);
    // Kind 2 renders 450 x 450: the floor's tile is 45 x 45 cm.
    EXPECT_DOUBLE_EQ(house->rooms[0]->floorTexWidth, 45.0);
    EXPECT_GT(floor->tileCount, 0);
    // Each pattern tile holds three pieces of the first product, so 10 tiles need 30. The first
    // product covers two thirds of the floor and the second one third: an area of 24 would split
    // into 16 and 8.
    EXPECT_EQ(floor->products[0].count, 3 * floor->tileCount);
    EXPECT_DOUBLE_EQ(floor->products[0].area, 2 * floor->area / 3);
    EXPECT_DOUBLE_EQ(floor->products[1].area, floor->area / 3);
    EXPECT_EQ(house->surfaceBill.items().size(), 2);

    // A room index beyond the rooms, or a house without rooms, is left alone.
    auto* stray = new RoomEvent;
    // The house has one room, so only index 0 is valid.
    stray->roomIndex = 3;
    stray->matPath = a + ",";
    StoredMaterials::onFloorLoaded(view.get(), stray);
    EXPECT_EQ(house->surfaceBill.items().size(), 2);
}
