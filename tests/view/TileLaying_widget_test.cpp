// The tile-laying dialog and its pattern view, list of tiles and list of patterns, as real
// widgets: tiles reach the pattern by synthesised drops carrying the tile list's payload.
#include "ViewHouseFixture.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/SpliceShape.h"
#include "view/Collocation.h"
#include "view/CollocationMaterial.h"
#include "view/CollocationModel.h"
#include "view/CollocationView.h"
#include "view/TextureFloatUI.h"
#include "view/TilePayload.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A picture file of one colour, so payloads carry a real picture.
QString pictureFile(const QTemporaryDir& dir, const QString& name, QColor colour)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void: if the save
    // fails, the test is marked failed and the path is still returned.
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

QPixmap solidPixmap(QColor colour)
{
    QPixmap p(8, 8);
    p.fill(colour);
    return p;
}

// Drops mime data on the view at p (viewport coordinates), as a drag from the tile list
// ends; true when the view accepted it.
bool drop(CollocationView& view, QMimeData* mime, QPoint p)
{
    // Drag events for a scroll area arrive at its viewport, so they are sent there. The events
    // only borrow mime and sendEvent returns after delivery, so the caller keeps ownership and may
    // delete it right after. The drop is sent whatever became of the enter and the move, and it
    // alone decides the result.
    QWidget* target = view.viewport();
    QDragEnterEvent enter(p, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(p, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent dropped(QPointF(p), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

// Aims at the centre of the region's rectangle, which follows the view's current pattern, so
// region must be a valid index in it. The result is the view's verdict on the drop.
bool dropTile(CollocationView& view, const PictureInfo& tile, int region, QPixmap picture = solidPixmap(Qt::red))
{
    QMimeData* mime = TilePayload::mimeData(picture, tile);
    const bool accepted = drop(view, mime, view.regionRectangles().at(region).center());
    delete mime;
    return accepted;
}

SpliceShape kind(int k)
{
    SpliceShape s;
    s.setShape(k);
    return s;
}

// Adds nothing to the fixture; it gives the suite its name, and the house used below comes from
// the base class.
class TileLayingTest : public viewtest::HouseFixture
{
};

} // namespace

TEST_F(TileLayingTest, ThePatternViewStartsWithKindOneScaledIntoTwoHundredPixels)
{
    CollocationView view;
    EXPECT_EQ(view.spliceShape().type(), 1);
    ASSERT_EQ(view.regionRectangles().size(), view.spliceShape().regionCount());
    // A QRect built from two points includes both corners, so this one is 68 pixels wide and 67
    // high.
    EXPECT_EQ(view.regionRectangles().at(1), QRect(QPoint(76, 10), QPoint(143, 76)));
    EXPECT_EQ(view.filledRegionCount(), 0);
    EXPECT_EQ(view.unitScale(), 1.0);
    for (int i = 0; i < view.spliceShape().regionCount(); ++i)
        EXPECT_TRUE(view.regionLabel(i).isEmpty()) << "no labels before the first tile";
    EXPECT_EQ(view.size(), QSize(220, 250));
    EXPECT_EQ(view.regionAt(QPoint(76, 10)), 1) << "edges belong to the region";
    EXPECT_EQ(view.regionAt(QPoint(142, 75)), 1);
    // A corner that two regions share goes to the first.
    EXPECT_EQ(view.regionAt(QPoint(143, 76)), 0);
    EXPECT_EQ(view.regionAt(QPoint(5, 5)), -1);
}

TEST_F(TileLayingTest, TilesDroppedOnRegionsAreFittedAndFixTheScale)
{
    // One drop and what should come of it: the size offered in centimetres, then whether it is
    // accepted and the size kept after turning and cutting. The fitted sizes are compared only for
    // accepted drops.
    struct Drop
    {
        int region;
        int length, width;
        bool accepted;
        int fittedLength, fittedWidth;
    };
    struct Case
    {
        const char* name;
        int kind;
        std::vector<Drop> drops;
        double unitScale;
        int filled;
        std::function<void(const CollocationView&)> more;
    };
    // In kind 1 a 60 x 60 tile on region 0 fixes the scale at 0.2 and makes region 1 30 x 30 cm,
    // hence its label of 300*300 millimetres and the cut of a 40 x 40 tile to 30 x 30. A 20 x 20
    // tile fits uncut, and the 25 x 25 one then takes its place, so three drops leave two regions
    // filled.
    const std::vector<Case> cases = {
        {"a first 60 x 60 tile keeps its size", 1, {{0, 60, 60, true, 60, 60}}, 0.2, 1,
         [](const CollocationView& v) { EXPECT_EQ(v.regionLabel(1), QStringLiteral("300*300")); }},
        {"60 x 30 on a tall region is turned", 2, {{0, 60, 30, true, 30, 60}}, 0.2, 1, nullptr},
        {"a later tile is cut to its region", 1, {{0, 60, 60, true, 60, 60}, {1, 40, 40, true, 30, 30}}, 0.2, 2,
         nullptr},
        {"a tile dropped again on a region replaces it", 1,
         {{0, 60, 60, true, 60, 60}, {1, 20, 20, true, 20, 20}, {1, 25, 25, true, 25, 25}}, 0.2, 2,
         [](const CollocationView& v) { EXPECT_EQ(v.placedTiles().at(1).length, 25); }},
        // A 1 x 1 cm tile on a region twice as high as wide would be cut to 0 cm.
        {"a tile too small for a scale is refused", 2, {{0, 1, 1, false, 0, 0}}, 1.0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh view, because the first accepted tile fixes the scale for those
        // after it.
        CollocationView view;
        SpliceShape shape = kind(c.kind);
        view.spliceShapeChanged(shape);
        for (const Drop& d : c.drops) {
            // The path encodes the offered size, as in /tiles/60x30.png, so it shows which drop a
            // region holds. No such file has to exist: the picture travels in the payload.
            const PictureInfo tile(QStringLiteral("/tiles/%1x%2.png").arg(d.length).arg(d.width), d.length, d.width);
            EXPECT_EQ(dropTile(view, tile, d.region), d.accepted) << "region " << d.region;
            if (d.accepted) {
                EXPECT_EQ(view.placedTiles().at(d.region).length, d.fittedLength);
                EXPECT_EQ(view.placedTiles().at(d.region).width, d.fittedWidth);
                EXPECT_EQ(view.spliceShape().pictureName(d.region), tile.path);
            } else {
                EXPECT_TRUE(view.placedTiles().at(d.region).path.isEmpty());
            }
        }
        EXPECT_DOUBLE_EQ(view.unitScale(), c.unitScale);
        EXPECT_EQ(view.filledRegionCount(), c.filled);
        if (c.more)
            c.more(view);
    }
}

TEST_F(TileLayingTest, DropsThatAreNotTilesOnRegionsChangeNothing)
{
    const PictureInfo tile(QStringLiteral("/tiles/a.png"), 60, 60);
    // Writes the tile format by hand, a pixmap, a path and two 32-bit integers, so that sizes and
    // paths no real tile has can be put in. The caller owns the returned mime data.
    const auto payload = [](std::function<void(QDataStream&)> write) {
        auto* mime = new QMimeData;
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        write(out);
        mime->setData(QStringLiteral("material"), bytes);
        return mime;
    };
    // The payload comes from a factory so that each case builds its own on the heap just before
    // the drop; the loop deletes it afterwards.
    struct Case
    {
        const char* name;
        std::function<QMimeData*()> mime;
        bool outside;
    };
    const std::vector<Case> cases = {
        {"outside every region", [&] { return TilePayload::mimeData(solidPixmap(Qt::red), tile); }, true},
        {"a null picture", [&] { return TilePayload::mimeData(QPixmap(), tile); }, false},
        {"a pattern thumbnail", [] {
             auto* m = new QMimeData;
             m->setData(QStringLiteral("model"), QByteArray("x"));
             return m;
         }, false},
        {"plain text", [] {
             auto* m = new QMimeData;
             m->setText(QStringLiteral("1234567"));
             return m;
         }, false},
        {"garbage bytes", [] {
             auto* m = new QMimeData;
             // The length is passed because the second byte is zero: without it the array would
             // stop after one byte. Three leading bytes and seven letters make 10.
             m->setData(QStringLiteral("material"), QByteArray("\xff\x00\x13garbage", 10));
             return m;
         }, false},
        {"a cut payload", [&] {
             auto* m = new QMimeData;
             const QByteArray whole = TilePayload::encode(solidPixmap(Qt::red), tile);
             // Three bytes short, the data starts well but its last value can't be read whole.
             m->setData(QStringLiteral("material"), whole.left(whole.size() - 3));
             return m;
         }, false},
        {"bytes after the payload", [&] {
             auto* m = new QMimeData;
             // The front part is a complete tile; only the surplus bytes make the payload invalid.
             m->setData(QStringLiteral("material"), TilePayload::encode(solidPixmap(Qt::red), tile) + "tail");
             return m;
         }, false},
        {"a zero length", [&] {
             return payload([](QDataStream& o) { o << solidPixmap(Qt::red) << QStringLiteral("/a.png") << qint32(0) << qint32(60); });
         }, false},
        {"a negative width", [&] {
             return payload([](QDataStream& o) { o << solidPixmap(Qt::red) << QStringLiteral("/a.png") << qint32(60) << qint32(-5); });
         }, false},
        {"a huge size", [&] {
             // Two thousand million still fits a signed 32-bit integer, whose maximum is
             // 2147483647, so the number arrives intact and has to be refused for its size.
             return payload([](QDataStream& o) { o << solidPixmap(Qt::red) << QStringLiteral("/a.png") << qint32(2000000000) << qint32(60); });
         }, false},
        {"an empty path", [&] {
             return payload([](QDataStream& o) { o << solidPixmap(Qt::red) << QString() << qint32(60) << qint32(60); });
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollocationView view;
        // One tile placed first, so the scale and the count are not the starting ones.
        ASSERT_TRUE(dropTile(view, PictureInfo(QStringLiteral("/tiles/first.png"), 60, 60), 0));
        // Region 0 is filled and region 1 is free, so a bad drop accepted on region 1 would show
        // up in the tiles, the picture count and the filled count.
        const SpliceShape before = view.spliceShape();
        const QList<PictureInfo> tiles = view.placedTiles();
        QMimeData* mime = c.mime();
        drop(view, mime, c.outside ? QPoint(2, 2) : view.regionRectangles().at(1).center());
        delete mime;
        EXPECT_EQ(view.placedTiles(), tiles);
        EXPECT_EQ(view.spliceShape().type(), before.type());
        EXPECT_EQ(view.spliceShape().pictureCount(), 1);
        EXPECT_EQ(view.filledRegionCount(), 1);
        EXPECT_DOUBLE_EQ(view.unitScale(), 0.2);
    }
}

TEST_F(TileLayingTest, TakingTilesOutAndClearingReturnTheScaleToOne)
{
    CollocationView view;
    ASSERT_TRUE(dropTile(view, PictureInfo(QStringLiteral("/a.png"), 60, 60), 0));
    ASSERT_TRUE(dropTile(view, PictureInfo(QStringLiteral("/b.png"), 30, 30), 1));
    ASSERT_EQ(view.filledRegionCount(), 2);
    // Region 0 still holds its tile, so the scale stays at 0.2; only taking out the last tile
    // brings it back to 1.0.
    view.takeTileOut(1);
    EXPECT_EQ(view.filledRegionCount(), 1);
    EXPECT_DOUBLE_EQ(view.unitScale(), 0.2);
    EXPECT_TRUE(view.spliceShape().pictureName(1).isEmpty());
    view.takeTileOut(1); // already empty: nothing
    EXPECT_EQ(view.filledRegionCount(), 1);
    view.takeTileOut(0);
    EXPECT_EQ(view.filledRegionCount(), 0);
    EXPECT_EQ(view.unitScale(), 1.0);

    ASSERT_TRUE(dropTile(view, PictureInfo(QStringLiteral("/a.png"), 60, 60), 0));
    view.clearTiles();
    EXPECT_EQ(view.filledRegionCount(), 0);
    EXPECT_EQ(view.unitScale(), 1.0);
    EXPECT_EQ(view.spliceShape().pictureCount(), 0);
    EXPECT_TRUE(view.placedTiles().at(0).path.isEmpty());
    EXPECT_EQ(view.placedTiles().at(0).length, 60) << "sizes stay, only the pictures go";

    // A press outside every region arms no drag.
    view.resize(220, 250);
    // The point lies inside the 220 x 250 view but below the pattern, so the press reaches the
    // view and still finds no region, reported as -1.
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(3, 240));
    EXPECT_EQ(view.pressedRegion(), -1);
    QTest::mouseMove(view.viewport(), QPoint(60, 200));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 200));
}

TEST_F(TileLayingTest, TheTileListReadsTheDownloadedTiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString p = pictureFile(dir, QStringLiteral("p.png"), Qt::green);
    const QString q = pictureFile(dir, QStringLiteral("q.png"), Qt::blue);
    QFile list(dir.filePath(QStringLiteral("title.txt")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // Each line holds a path, a length and a width in millimetres. The third tile's length of 8
    // rules it out, however large its other side is.
    list.write((p + QStringLiteral(" 600 300\n") + q + QStringLiteral(" 605 299\n") +
                QStringLiteral("tiny.png 8 800\n"))
                   .toUtf8());
    // Closing writes the buffered text to disk, so loadTiles, which is given only the file's name,
    // finds all of it.
    list.close();

    CollocationMaterial tiles;
    tiles.loadTiles(list.fileName());
    ASSERT_EQ(tiles.count(), 2) << "a tile under 10 mm is left out";
    EXPECT_EQ(tiles.item(0)->text(), QStringLiteral("600*300"));
    EXPECT_EQ(tiles.item(1)->text(), QStringLiteral("605*299"));
    ASSERT_EQ(tiles.tileRecords().size(), 2);
    EXPECT_EQ(tiles.tileRecords().at(0), PictureInfo(p, 60, 30));
    // The labels keep the millimetres, while the records hold whole centimetres rounded down: 605
    // becomes 60 and 299 becomes 29, not 30.
    EXPECT_EQ(tiles.tileRecords().at(1), PictureInfo(q, 60, 29));
    // The maximum is 120 for each tile less 800, so two tiles give 240 - 800 = -560. It turns
    // positive from the seventh tile on, with 840 - 800 = 40.
    EXPECT_EQ(tiles.scrollMaximum(), 2 * 120 - 800);

    // The drag payload of a row carries the picture and the centimetre record.
    std::unique_ptr<QMimeData> mime(tiles.tileMimeData(0));
    ASSERT_TRUE(mime);
    QPixmap picture;
    PictureInfo record;
    ASSERT_TRUE(TilePayload::decode(mime->data(QStringLiteral("material")), picture, record));
    EXPECT_EQ(record, PictureInfo(p, 60, 30));
    EXPECT_EQ(picture.size(), QSize(64, 64));
    // Row 2 is past the end of the two tiles and gives null instead of an empty payload.
    EXPECT_EQ(tiles.tileMimeData(2), nullptr);

    // Selecting a tile only announces it.
    QSignalSpy selected(&tiles, &CollocationMaterial::itemSelected);
    tiles.setCurrentRow(1);
    EXPECT_EQ(selected.count(), 1);

    // A missing list leaves the list empty.
    tiles.loadTiles(dir.filePath(QStringLiteral("missing.txt")));
    EXPECT_EQ(tiles.count(), 0);
    EXPECT_TRUE(tiles.tileRecords().isEmpty());
}

TEST_F(TileLayingTest, AnEmptyTileListSaysHowTilesGetThere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString p = pictureFile(dir, QStringLiteral("p.png"), Qt::white);
    QFile list(dir.filePath(QStringLiteral("title.txt")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write((p + QStringLiteral(" 600 300\n")).toUtf8());
    list.close();

    CollocationMaterial tiles;
    tiles.resize(400, 180);
    tiles.show();
    const auto* hint = tiles.findChild<QLabel*>(QStringLiteral("emptyHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->text().contains(QString::fromUtf8("墙地砖"))) << hint->text().toStdString();

    // The cases run in order on one widget, so the third shows that the hint returns after a list
    // with a tile had hidden it. The widget was shown beforehand because isVisible is false for a
    // child of a hidden parent.
    const struct
    {
        const char* name;
        QString listFile;
        bool hintShown;
    } cases[] = {{"no tile list", dir.filePath(QStringLiteral("missing.txt")), true},
                 {"one tile", list.fileName(), false},
                 {"the list gone again", dir.filePath(QStringLiteral("missing.txt")), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tiles.loadTiles(c.listFile);
        EXPECT_EQ(hint->isVisible(), c.hintShown);
        // Over the list, within it.
        EXPECT_TRUE(tiles.viewport()->rect().contains(hint->geometry()));
        EXPECT_GT(hint->width(), 300);
    }
}

TEST_F(TileLayingTest, ScrollingStaysWithinTheList)
{
    CollocationModel patterns;
    ASSERT_EQ(patterns.patterns().size(), 7);
    const int expectedKinds[7] = {1, 2, 3, 7, 8, 11, 21};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(patterns.patterns().at(i).type(), expectedKinds[i]);
    EXPECT_EQ(patterns.scrollMaximum(), 530);
    // Steps are 50 wide: ten clicks reach 500, and the eleventh would reach 550 but is held at
    // 530. The remaining clicks change nothing, and one step back gives 480. From there nine steps
    // leave 30 and the tenth stops at 0 instead of -20.
    for (int i = 0; i < 20; ++i)
        patterns.nextButtonClicked();
    EXPECT_EQ(patterns.scrollPosition(), 530);
    patterns.preButtonClicked();
    EXPECT_EQ(patterns.scrollPosition(), 480);
    for (int i = 0; i < 20; ++i)
        patterns.preButtonClicked();
    EXPECT_EQ(patterns.scrollPosition(), 0);

    // Fewer than seven tiles: the maximum is negative and the right button stays at 0.
    CollocationMaterial tiles;
    tiles.loadTiles(QStringLiteral("/nonexistent/title.txt"));
    EXPECT_EQ(tiles.scrollMaximum(), -800);
    tiles.nextButtonClicked();
    EXPECT_LE(tiles.scrollPosition(), 0);
}

TEST_F(TileLayingTest, HoldingAScrollButtonRepeatsUntilItIsReleased)
{
    Collocation dialog(nullptr);
    dialog.show();
    QPushButton* next = dialog.scrollButton(false, true);
    QTest::mousePress(next, Qt::LeftButton);
    EXPECT_TRUE(dialog.autoRepeatTimer()->isActive());
    // The timer's steps come while the button stays down (however late a busy machine runs it).
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.patternList()->scrollPosition() >= 50; }, 30000))
        << "the timer scrolls while the button is held";
    EXPECT_TRUE(dialog.autoRepeatTimer()->isActive());
    const int held = dialog.patternList()->scrollPosition();
    QTest::mouseRelease(next, Qt::LeftButton);
    EXPECT_FALSE(dialog.autoRepeatTimer()->isActive());
    const int released = dialog.patternList()->scrollPosition();
    // Releasing the mouse over the button also counts as a click, which adds one step: held at 50
    // gives 100, and held at 530 stays there.
    EXPECT_EQ(released, std::min(530, held + 50)) << "the click at the release scrolls one more step";
    QTest::qWait(300);
    EXPECT_EQ(dialog.patternList()->scrollPosition(), released) << "nothing scrolls after the release";
}

TEST_F(TileLayingTest, APatternClickedInTheListBecomesTheViewsPattern)
{
    Collocation dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("DIY铺设"));
    EXPECT_EQ(dialog.size(), QSize(600, 500));
    // isHidden reports the label's own flag, whereas isVisible would be false anyway while the
    // dialog has not been shown.
    EXPECT_TRUE(dialog.warning()->isHidden());
    // A tile goes in first so that the later count of 0 shows the change of pattern emptied the
    // view.
    ASSERT_TRUE(dropTile(*dialog.patternView(), PictureInfo(QStringLiteral("/a.png"), 60, 60), 0));
    dialog.patternList()->setCurrentRow(6);
    EXPECT_EQ(dialog.patternView()->spliceShape().type(), 21);
    EXPECT_EQ(dialog.patternView()->filledRegionCount(), 0) << "a new pattern starts without tiles";
    EXPECT_EQ(dialog.patternView()->regionRectangles().size(), kind(21).regionCount());
}

TEST_F(TileLayingTest, ConfirmingAnIncompletePatternWarnsAndChangesNothing)
{
    {
        DocumentLock lock;
        // Kind 7 differs from the kind 1 that the dialog starts with, so an overwritten house
        // pattern would show.
        house->spliceShape.setShape(7);
    }
    TextureFloatUI panel;
    panel.clickCollocation();
    QPointer<Collocation> dialog = panel.collocationDialog();
    ASSERT_TRUE(dialog);
    QSignalSpy created(dialog.data(), &Collocation::spliceShapeCreated);
    QSignalSpy laid(&panel, &TextureFloatUI::createSpliceShapeClicked);

    // Kind 1 has more than one region: one tile leaves it incomplete.
    ASSERT_GT(dialog->patternView()->spliceShape().regionCount(), 1);
    ASSERT_TRUE(dropTile(*dialog->patternView(), PictureInfo(QStringLiteral("/a.png"), 60, 60), 0));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->warning()->isHidden());
    EXPECT_EQ(created.count(), 0);
    EXPECT_EQ(laid.count(), 0);
    EXPECT_EQ(house->spliceShape.type(), 7);
    EXPECT_EQ(house->spliceShape.pictureCount(), 0);
    EXPECT_EQ(house->spliceShape.width(), kind(7).width());
    EXPECT_EQ(panel.collocationDialog(), dialog.data());

    // Clear hides the warning and empties the pattern.
    QTest::mouseClick(dialog->clearTilesButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog->warning()->isHidden());
    EXPECT_EQ(dialog->patternView()->filledRegionCount(), 0);
}

TEST_F(TileLayingTest, ConfirmingACompletePatternStoresItInMillimetresAndClosesTheDialog)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString red = pictureFile(dir, QStringLiteral("red.png"), Qt::red);
    const QString blue = pictureFile(dir, QStringLiteral("blue.png"), Qt::blue);

    TextureFloatUI panel;
    panel.clickCollocation();
    QPointer<Collocation> first = panel.collocationDialog();
    panel.clickCollocation();
    QPointer<Collocation> dialog = panel.collocationDialog();
    ASSERT_TRUE(dialog);
    EXPECT_NE(first.data(), dialog.data());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "opening the dialog again replaces the old one";

    dialog->patternList()->setCurrentRow(6); // kind 21: two regions
    CollocationView& view = *dialog->patternView();
    ASSERT_EQ(view.spliceShape().type(), 21);
    ASSERT_EQ(view.spliceShape().regionCount(), 2);
    ASSERT_TRUE(dropTile(view, PictureInfo(red, 60, 60), 0));
    ASSERT_TRUE(dropTile(view, PictureInfo(blue, 60, 60), 1));
    // Worked out before the confirm, because the view is destroyed with the dialog. The unit scale
    // turns pattern units into centimetres and the factor 10 makes them millimetres: a unit scale
    // of 0.2 would give a factor of 2.
    const SpliceShape expected = [&] {
        SpliceShape s = view.spliceShape();
        s.scale(10.0 * view.unitScale());
        return s;
    }();

    dialog->show();
    QTest::qWait(50);
    const QString shots = QStringLiteral(TESSALY_BUILD_DIR "/test-images");
    QDir().mkpath(shots);
    EXPECT_TRUE(dialog->grab().save(shots + QStringLiteral("/tile-laying-dialog-filled.png")));

    QSignalSpy laid(&panel, &TextureFloatUI::createSpliceShapeClicked);
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(laid.count(), 1);
    EXPECT_EQ(house->spliceShape.type(), 21);
    EXPECT_EQ(house->spliceShape.width(), expected.width());
    EXPECT_EQ(house->spliceShape.height(), expected.height());
    EXPECT_EQ(house->spliceShape.regionRect(1), expected.regionRect(1));
    EXPECT_EQ(house->spliceShape.pictureName(0), red);
    EXPECT_EQ(house->spliceShape.pictureName(1), blue);
    // The panel's pointer is already cleared when the click returns, ahead of the dialog's
    // destruction checked further down.
    EXPECT_EQ(panel.collocationDialog(), nullptr);
    EXPECT_FALSE(panel.isVisible());
    // Released once control is back in the event loop, not inside its own signal.
    ASSERT_FALSE(dialog.isNull());
    EXPECT_FALSE(dialog->isVisible());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

// Left open, the dialog (a window without parent) must not keep the program running once
// the main window is closed: the application's loop ends with the last main window.
TEST_F(TileLayingTest, AnOpenDialogDoesNotKeepTheProgramRunningAfterTheMainWindowCloses)
{
    QWidget mainWindow;
    mainWindow.resize(400, 300);
    // Created on the heap as a child of the main window and deleted by hand at the end. Deleting a
    // child takes it off its parent's list, so the window does not delete it a second time.
    auto* panel = new TextureFloatUI(&mainWindow);
    mainWindow.show();
    panel->clickCollocation();
    QPointer<Collocation> dialog = panel->collocationDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->isVisible());

    // The close is queued so that it happens inside exec: Qt's quit on the last closed window only
    // ends a loop that is already running.
    QTimer::singleShot(0, &mainWindow, [&mainWindow] { mainWindow.close(); });
    // A loop the dialog keeps alive ends here instead, with another code.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    // After 5 seconds the loop ends with code 2, so a dialog that blocks the quit gives a failed
    // comparison rather than a test that hangs.
    giveUp.start(5000);
    EXPECT_EQ(QApplication::exec(), 0) << "the open dialog kept the program running";
    giveUp.stop();
    EXPECT_FALSE(mainWindow.isVisible());
    // The panel still owns the dialog and deletes it with itself.
    ASSERT_FALSE(dialog.isNull());
    // A plain delete runs the destructors at once, so no deferred delete has to be delivered
    // before the pointer is checked.
    delete panel;
    EXPECT_TRUE(dialog.isNull());
}
