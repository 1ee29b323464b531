// The texture panel in the real view: double clicks on a tiled floor and on papered wall
// sides of a two-room house, its buttons clicked as a person clicks them.
#include "view/GLWidget.h"

#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "document/DocumentSession.h"
#include "view/Collocation.h"
#include "view/CollocationView.h"
#include "view/TilePayload.h"
#include "view/GLWidgetBindings.h"
#include "view/GroundSlabView.h"
#include "view/TextureFloatUI.h"
#include "rooms/RoomDetection.h"
#include "support/RequestedFrames.h"

#include <GL/glu.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Both %1 markers take the id, so "1001" gives ./model/1001/1001.jpg, the path a test later
// expects back from the panel. The count of 4 is the starting figure for the brush test.
MaterialInfo product(const QString& id)
{
    MaterialInfo m;
    m.id = id;
    m.name = QStringLiteral("样品") + id;
    m.categoryname = QStringLiteral("墙地砖");
    m.filePath = QStringLiteral("./model/%1/%1.jpg").arg(id);
    m.count = 4;
    return m;
}

class TexturePanelTest : public ::testing::Test
{
protected:
    // The session comes first because house points into it, and the view is built and painted
    // before any wall exists. An ASSERT that fails here makes GoogleTest skip the test body, so
    // the tests can rely on a painting view and exactly two rooms.
    void SetUp() override
    {
        session = std::make_unique<DocumentSession>();
        house = &session->house();
        view = std::make_unique<GLWidget>();
        view->resize(800, 600);
        view->show();
        ASSERT_TRUE(requestedframes::paint(*view, 3)) << "the view stopped painting";
        // Two rooms, 800 x 400 around the origin, split at x = 0.
        DocumentLock lock;
        // The order of these calls fixes the indices in house->walls: 0 is y = -200, 1 is x = 400,
        // 2 is y = 200, 3 is x = -400 and 4 is the dividing wall. The wall test picks its wall by
        // index 2.
        wall(-400, -200, 400, -200);
        wall(400, -200, 400, 200);
        wall(400, 200, -400, 200);
        wall(-400, 200, -400, -200);
        wall(0, -200, 0, 200);
        RoomDetection::detectRooms();
        ASSERT_EQ(house->rooms.size(), 2);
    }
    // The view goes before the session, and the deferred deletes are delivered in between, so
    // objects still queued for deletion are destroyed while the document exists. The slab setting
    // and the lights are reached through a static call and a global, so they are reset by hand.
    void TearDown() override
    {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GroundSlabView::switchTo(0);
        g_sceneMan->getLights().clear();
        session.reset();
    }

    CWall* wall(int x0, int y0, int x1, int y1)
    {
        auto* w = new CWall();
        const CPlanPoint ends[2] = {CPlanPoint(x0, y0), CPlanPoint(x1, y1)};
        w->setEndPoints(ends, 2);
        w->buildMesh(0, 10000.0, 1000.0);
        house->walls.append(w);
        g_sceneMan->addObject(w);
        return w;
    }

    // Lays a 60 x 60 tile on the room whose floor holds the plan point.
    CFloor* tileRoomAt(int x, int y, const QString& id)
    {
        DocumentLock lock;
        // The first room whose floor region holds the point wins, so (-200, 0) picks the left
        // room, which spans x from -400 to 0. A room without a floor is skipped before its region
        // is read, and a point in no room gives null.
        for (CRoom* room : house->rooms) {
            if (!room->floor || !room->floor->region.ptInRegion(x, y))
                continue;
            room->floorMaterial.setName(id.toUtf8().constData());
            room->floorMaterial.hasTexture = true;
            room->floorTexWidth = 60;
            room->floorTexHeight = 60;
            // The name, texture flag and tile size have to be set before this call applies them.
            // The product list is filled afterwards and then added to the surface bill.
            room->applyFloorMaterial();
            room->floor->products = {product(id)};
            house->surfaceBill.add(room->floor->products);
            return room->floor;
        }
        return nullptr;
    }


    // Where the current camera shows the 3D point (plan x, height, plan y).
    QPoint onScreen(double x, double height, double y)
    {
        // Projects with the view's current matrices, so the result holds only until the camera
        // moves or the view is resized. The plan's y goes in as the third coordinate, because
        // height is the second one in 3D.
        GLWidgetEditorView* ev = view->editorView();
        const MATRIX44 mv = ev->modelViewMatrix(), pr = ev->projectionMatrix();
        GLdouble mvd[16], prd[16];
        for (int i = 0; i < 16; ++i) {
            mvd[i] = mv.entries[i];
            prd[i] = pr.entries[i];
        }
        GLint vp[4] = {0, 0, view->width(), view->height()};
        GLdouble wx = 0, wy = 0, wz = 0;
        EXPECT_TRUE(gluProject(x, height, y, mvd, prd, vp, &wx, &wy, &wz));
        // OpenGL counts window rows from the bottom and Qt from the top: in the 600 pixel high
        // view a projected y of 200 becomes 400. A point outside the view still projects, so
        // callers compare the result with the widget's rectangle where that matters.
        return QPoint(int(std::lround(wx)), view->height() - int(std::lround(wy)));
    }

    QPushButton* button(const QString& tip) const
    {
        for (QPushButton* b : view->texturePanel()->findChildren<QPushButton*>())
            if (b->toolTip() == tip)
                return b;
        return nullptr;
    }

    // The frame as the person sees it, under <build>/test-images/.
    void saveShot(const QString& name)
    {
        const QString dir = QStringLiteral(TESSALY_BUILD_DIR "/test-images");
        QDir().mkpath(dir);
        EXPECT_TRUE(view->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    // Two frames are painted after the click, before the caller checks anything. A failed ASSERT
    // leaves only this helper: the test is marked failed but its body goes on.
    void doubleClick(QPoint p)
    {
        QTest::mouseDClick(view.get(), Qt::LeftButton, Qt::NoModifier, p);
        ASSERT_TRUE(requestedframes::paint(*view, 2)) << "the view stopped painting";
    }

    std::unique_ptr<DocumentSession> session;
    CHouse* house = nullptr;
    std::unique_ptr<GLWidget> view;
};

} // namespace

TEST_F(TexturePanelTest, ATiledFloorDoubleClickedOffersTurnAndDelete)
{
    CFloor* left = tileRoomAt(-200, 0, QStringLiteral("1001"));
    ASSERT_NE(left, nullptr);
    GroundSlabView::switchTo(0);
    ASSERT_TRUE(requestedframes::paint(*view, 3)) << "the view stopped painting";
    TextureFloatUI* panel = view->texturePanel();
    ASSERT_FALSE(panel->isVisible());

    const QPoint onFloor = onScreen(-200.0, 1.0, 40.0);
    ASSERT_TRUE(view->rect().contains(onFloor));
    doubleClick(onFloor);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->geometry(), QRect(onFloor + QPoint(10, 4), QSize(100, 20)));
    EXPECT_EQ(panel->target().kind, 1);
    EXPECT_EQ(panel->target().index, house->shownFloors.indexOf(left));
    EXPECT_EQ(panel->texturePath(), QStringLiteral("./model/1001/1001.jpg"));
    EXPECT_EQ(panel->getMaterial().id, QStringLiteral("1001"));
    saveShot(QStringLiteral("texture-panel-floor"));

    // The untiled room beside it shows no panel.
    doubleClick(onScreen(200.0, 1.0, 40.0));
    EXPECT_FALSE(panel->isVisible());

    doubleClick(onFloor);
    ASSERT_TRUE(panel->isVisible());
    QTest::mouseClick(button(QStringLiteral("旋转")), Qt::LeftButton);
    // One click brings the tiles to 45 degrees, about 0.785 radians; the tolerance allows for
    // rounding.
    EXPECT_NEAR(left->tileAngle(), M_PI / 4, 1e-6);
    EXPECT_TRUE(panel->isVisible()) << "the panel stays for the next turn";

    QTest::mouseClick(button(QStringLiteral("删除")), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    // Deleting takes the floor out of the shown list and clears its flag, but the CFloor object
    // itself stays, which is why left can still be read below.
    EXPECT_FALSE(house->shownFloors.contains(left));
    EXPECT_FALSE(left->materialApplied);
    EXPECT_EQ(panel->getLastButton(), TextureFloatUI::DeleteButton);
    doubleClick(onFloor);
    EXPECT_FALSE(panel->isVisible()) << "a floor without its material offers nothing";
}

TEST_F(TexturePanelTest, APaperedWallSideShowsItsProductAndAnUnpaperedOneNothing)
{
    CWall* front = house->walls[2];
    for (int slot = 0; slot < 2; ++slot) {
        // Both sides get paper because the test does not know in advance which one the camera
        // faces. Their products differ, 2000 in slot 0 and 2001 in slot 1, so the panel's path
        // tells which side was hit.
        front->faceMaterial[slot].setName(slot == 0 ? "paper1" : "paper2");
        front->faceMaterial[slot].hasTexture = true;
        front->faceProducts[slot] = {product(QStringLiteral("200%1").arg(slot))};
    }
    GroundSlabView::switchTo(1);
    ASSERT_TRUE(requestedframes::paint(*view, 3)) << "the view stopped painting";
    TextureFloatUI* panel = view->texturePanel();

    // The front wall (plan y = 200) half way up, on whichever face the camera sees.
    QPoint onWall;
    // The two plan values lie 15 either side of the wall's line at y = 200. The first that lands
    // inside the widget is used; if neither does, onWall stays at its default (0, 0), which isNull
    // reports.
    for (const double y : {215.0, 185.0}) {
        const QPoint p = onScreen(-100.0, 150.0, y);
        if (view->rect().contains(p)) {
            onWall = p;
            break;
        }
    }
    ASSERT_FALSE(onWall.isNull());
    doubleClick(onWall);
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->target().kind, 0);
    EXPECT_EQ(panel->target().index, 2);
    const int side = panel->target().side;
    ASSERT_TRUE(side == 1 || side == 2);
    // Sides count from 1 and slots from 0: side 1 reads slot 0 and side 2 reads slot 1.
    EXPECT_EQ(panel->texturePath(), front->faceProducts[side == 1 ? 0 : 1].first().filePath);
    saveShot(QStringLiteral("texture-panel-wall"));

    // Copy arms the brush with that side.
    QTest::mouseClick(button(QStringLiteral("复制")), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(house->brushItems.size(), 1);
    EXPECT_EQ(house->brushItems.first().filePath, panel->texturePath());
    // A non-zero id means the brush is armed and the next press would lay it. Zeroing it lets the
    // following double click reach the panel instead.
    house->brushTextureId = 0;

    // Delete leaves the side untextured: the next double click sets the target only.
    doubleClick(onWall);
    ASSERT_TRUE(panel->isVisible());
    QTest::mouseClick(button(QStringLiteral("删除")), Qt::LeftButton);
    EXPECT_FALSE(front->faceMaterial[side == 1 ? 0 : 1].hasTexture);
    doubleClick(onWall);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->target().kind, 0);
    EXPECT_EQ(panel->target().index, 2);
    EXPECT_EQ(panel->target().side, side);
}

TEST_F(TexturePanelTest, ClearingTheHouseClosesTheDialogAndHidesThePanel)
{
    tileRoomAt(-200, 0, QStringLiteral("1001"));
    GroundSlabView::switchTo(0);
    ASSERT_TRUE(requestedframes::paint(*view, 3)) << "the view stopped painting";
    TextureFloatUI* panel = view->texturePanel();
    doubleClick(onScreen(-200.0, 1.0, 40.0));
    ASSERT_TRUE(panel->isVisible());
    QTest::mouseClick(button(QStringLiteral("拼花")), Qt::LeftButton);
    QPointer<Collocation> dialog = panel->collocationDialog();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(panel->isVisible());

    house->clear();
    EXPECT_EQ(panel->collocationDialog(), nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->texturePath().isEmpty());
    // The panel lets go of the dialog at once, but the object may live on until its deferred
    // delete is delivered, so that event is sent by hand. The QPointer turns null when the object
    // is really destroyed.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(TexturePanelTest, TheCopiedBrushIsLaidByTheNextPressAndThenDisarmed)
{
    CFloor* left = tileRoomAt(-200, 0, QStringLiteral("1001"));
    ASSERT_NE(left, nullptr);
    {
        DocumentLock lock;
        // Three products replace the single one from tileRoomAt, each starting with a count of 4,
        // so the copied brush carries several items whose counts can be compared after laying.
        left->products = {product(QStringLiteral("1001")), product(QStringLiteral("1002")), product(QStringLiteral("1003"))};
        for (MaterialInfo& m : left->products)
            m.spliceType = 1;
        // The floor's texture, as laying a material gives it one.
        view->makeCurrent();
        // Texture names can only be generated while a GL context is current, so the call sits
        // between makeCurrent and doneCurrent.
        GLuint name = 0;
        glGenTextures(1, &name);
        view->doneCurrent();
        left->textureIds = CTextureIdTable(1);
        left->textureIds[0] = name;
        left->textureCount = 1;
    }
    GroundSlabView::switchTo(0);
    ASSERT_TRUE(requestedframes::paint(*view, 3)) << "the view stopped painting";
    doubleClick(onScreen(-200.0, 1.0, 40.0));
    ASSERT_TRUE(view->texturePanel()->isVisible());
    QTest::mouseClick(button(QStringLiteral("复制")), Qt::LeftButton);
    ASSERT_NE(house->brushTextureId, 0u);

    // The next press on the other room lays the brush there.
    const QPoint right = onScreen(200.0, 1.0, 40.0);
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, right);
    ASSERT_TRUE(requestedframes::paint(*view, 2)) << "the view stopped painting";
    EXPECT_EQ(house->brushTextureId, 0u) << "laying disarms the brush";
    ASSERT_EQ(house->brushItems.size(), 3);
    // Laying adds one to the first item only: 4 becomes 5 for product 1001, while the other two
    // stay at 4.
    EXPECT_EQ(house->brushItems[0].count, 5);
    EXPECT_EQ(house->brushItems[1].count, 4);
    EXPECT_EQ(house->brushItems[2].count, 4);
    CFloor* laid = nullptr;
    for (CFloor* f : house->shownFloors)
        if (f != left)
            laid = f;
    ASSERT_NE(laid, nullptr) << "the other room's floor was not laid";
    EXPECT_TRUE(laid->materialApplied);
    ASSERT_EQ(laid->products.size(), 3);
    EXPECT_EQ(laid->products.first().id, QStringLiteral("1001"));
    saveShot(QStringLiteral("texture-panel-brush-laid"));

    // A further press lays nothing: the brush is disarmed.
    const QList<CFloor*> shown = house->shownFloors;
    QTest::mouseClick(view.get(), Qt::LeftButton, Qt::NoModifier, right);
    ASSERT_TRUE(requestedframes::paint(*view, 2)) << "the view stopped painting";
    EXPECT_EQ(house->shownFloors, shown);
    EXPECT_EQ(house->brushTextureId, 0u);
}

TEST_F(TexturePanelTest, AConfirmedPatternIsLaidOnTheFloorUnderThePanel)
{
    CFloor* left = tileRoomAt(-200, 0, QStringLiteral("1001"));
    ASSERT_NE(left, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes a picture whose base name becomes the product id checked at the end, so 3001.jpg
    // gives id 3001. The files last until dir is destroyed with the test.
    const auto picture = [&dir](const QString& name, QColor colour) {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, "JPG", 95));
        return path;
    };
    const QString red = picture(QStringLiteral("3001.jpg"), Qt::red);
    const QString blue = picture(QStringLiteral("3002.jpg"), Qt::blue);
    GroundSlabView::switchTo(0);
    ASSERT_TRUE(requestedframes::paint(*view, 3)) << "the view stopped painting";
    const QPoint onFloor = onScreen(-200.0, 1.0, 40.0);
    doubleClick(onFloor);
    ASSERT_TRUE(view->texturePanel()->isVisible());
    QTest::mouseClick(button(QStringLiteral("拼花")), Qt::LeftButton);
    QPointer<Collocation> dialog = view->texturePanel()->collocationDialog();
    ASSERT_TRUE(dialog);

    // Two tiles dropped on the two regions of the first pattern, as the tile list drags them.
    CollocationView& patternView = *dialog->patternView();
    ASSERT_EQ(patternView.spliceShape().regionCount(), 2);
    const PictureInfo tiles[2] = {PictureInfo(red, 60, 60), PictureInfo(blue, 60, 60)};
    for (int region = 0; region < 2; ++region) {
        QPixmap pixmap(8, 8);
        pixmap.fill(Qt::gray);
        // The events only borrow the mime data, so its owner is declared before them and outlives
        // them in each pass. Enter, move and drop follow the order of a real drag.
        std::unique_ptr<QMimeData> mime(TilePayload::mimeData(pixmap, tiles[region]));
        const QPoint p = patternView.regionRectangles().at(region).center();
        QDragEnterEvent enter(p, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(patternView.viewport(), &enter);
        QDragMoveEvent move(p, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(patternView.viewport(), &move);
        QDropEvent drop(QPointF(p), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(patternView.viewport(), &drop);
        ASSERT_TRUE(drop.isAccepted());
    }
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    ASSERT_TRUE(requestedframes::paint(*view, 3)) << "the view stopped painting";

    EXPECT_TRUE(left->materialApplied);
    ASSERT_EQ(left->products.size(), 2);
    EXPECT_EQ(left->products[0].filePath, red);
    EXPECT_EQ(left->products[1].filePath, blue);
    EXPECT_EQ(left->products[0].id, QStringLiteral("3001"));
    EXPECT_EQ(left->products[0].spliceType, 1);
    EXPECT_NE(house->patternTexture, nullptr);
    saveShot(QStringLiteral("texture-panel-pattern-laid"));
    // The laid floor shows both tiles' colours.
    const QImage frame = view->grabFramebuffer();
    // Counts over a 120 x 120 pixel square around the clicked point, 14400 pixels in all. The
    // limits are ranges, not exact colours, which leaves room for shading and JPEG loss. No pixel
    // counts twice: a red one needs a red value above 150, a blue one a red value below 90.
    int reds = 0, blues = 0;
    for (int y = onFloor.y() - 60; y < onFloor.y() + 60; ++y)
        for (int x = onFloor.x() - 60; x < onFloor.x() + 60; ++x) {
            const QRgb c = frame.pixel(x, y);
            reds += qRed(c) > 150 && qGreen(c) < 90 && qBlue(c) < 90;
            blues += qBlue(c) > 150 && qRed(c) < 90 && qGreen(c) < 110;
        }
    EXPECT_GT(reds, 500);
    EXPECT_GT(blues, 200);
}
