// The plan underlay view as a real widget: which file it shows, picking lines, panning,
// zooming, the picture underlay, and hiding and locking through its context menu.
#include "DxfFixtures.h"

#include "dxf/DXFLine.h"
#include "dxf/QDXFViewer.h"
#include "platform/StoredPlanUnderlay.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace dxftest;
using Kind = QDXFViewer::UnderlayKind;

namespace {

// A view with its own settings and drawing, shown at a fixed size.
class ViewerTest : public ::testing::Test
{
protected:
    // The drawing file holds no entities. Tests fill m_doc themselves and the view draws from
    // that, so the file only has to exist under a drawing's suffix. Its path is not put in the
    // settings here: each test does that when it wants the underlay shown.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_dxfPath = m_dir.filePath(QStringLiteral("plan.dxf"));
        QFile f(m_dxfPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("  0\nEOF\n");
        f.close();
        m_view = std::make_unique<QDXFViewer>(nullptr, &m_settings, &m_doc);
        m_view->resize(400, 300);
    }

    // Two parallel slanted lines about 6 pixels apart, a horizontal, a vertical line and a
    // circle, fitted so that one drawing unit is one pixel: drawing (x, y) is widget
    // (x, 300 - y).
    void loadLines()
    {
        m_settings.setUnderlayPath(m_dxfPath);
        // The second line is the first one raised by 6 units, which at this slope of 1 in 3 leaves
        // about 5.7 pixels between them. That is close enough for one press to be near both.
        const std::string body = "  0\nLINE\n 10\n50\n 20\n100\n 11\n350\n 21\n200\n"
                                 "  0\nLINE\n 10\n50\n 20\n106\n 11\n350\n 21\n206\n"
                                 "  0\nLINE\n 10\n100\n 20\n50\n 11\n300\n 21\n50\n"
                                 "  0\nLINE\n 10\n380\n 20\n150\n 11\n380\n 21\n250\n"
                                 "  0\nCIRCLE\n 10\n0\n 20\n0\n 40\n1\n";
        DXFReader reader(&m_doc);
        // A failed ASSERT ends only this helper, not the test that called it.
        ASSERT_TRUE(readQuietly(reader, "  0\nSECTION\n  2\nENTITIES\n" + body + "  0\nENDSEC\n  0\nEOF\n"));
        for (const auto& e : m_doc.getEntities())
            place(*e);
        // A line's screen bounds are filled in by painting and read 0 before it, so the drawing is
        // painted once before a test starts pressing on it.
        paint();
    }

    static void place(DXFMeta& e)
    {
        // The scale has to agree with the record below, where 400 by 300 units fill 400 by 300
        // pixels. With bottom at 300 and bottomY at 0, drawing (50, 100) lands on widget (50,
        // 200).
        e.setScale(0.05); // 20 * 0.05 = one pixel per unit
        DXFView v;
        v.left = 0;
        v.top = 0;
        v.right = 400;
        v.bottom = 300;
        v.leftX = 0;
        v.bottomY = 0;
        v.rightX = 400;
        v.topY = 300;
        e.setViewRecord(v);
    }

    // grab() renders the widget even when it was never shown, so most tests here need no window on
    // the screen.
    QImage paint() { return m_view->grab().toImage(); }

    // "plan.png" in the test's folder, written as a picture of one colour; its path.
    QString savePicture(int width, int height, Qt::GlobalColor colour)
    {
        // The name is fixed, so a second call writes over the first picture. The test that changes
        // a picture behind the view's back relies on this.
        const QString path = m_dir.filePath(QStringLiteral("plan.png"));
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(colour);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    // A line from (10, 10) to (100, 10), fitted to the view's rectangle, put at the end of the
    // drawing by hand, with nobody telling the view.
    std::shared_ptr<DXFLine> putLine()
    {
        auto line = std::make_shared<DXFLine>(0, 0);
        const double a[3] = {10, 10, 0};
        const double b[3] = {100, 10, 0};
        line->setPoints(a, b);
        DXFExtents box;
        // The line is horizontal, so its box has a width of 90 and no height.
        box.top = 10;
        box.left = 10;
        box.bottom = 10;
        box.right = 100;
        line->setViewport(m_view->rect(), box);
        // The document and the caller share the line, which lets a test read its screen bounds
        // after the view has painted it.
        m_doc.getEntities().push_back(line);
        return line;
    }

    void press(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(m_view.get(), button, Qt::NoModifier, p);
    }
    void release(QPoint p) { QTest::mouseRelease(m_view.get(), Qt::LeftButton, Qt::NoModifier, p); }
    void move(QPoint p)
    {
        // The event is built by hand and reports the left button as held, whether or not a press
        // came before. A test can therefore tell the view's own pressed state from the buttons in
        // the event.
        QMouseEvent event(QEvent::MouseMove, QPointF(p), m_view->mapToGlobal(QPointF(p)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_view.get(), &event);
    }
    void wheel(int delta)
    {
        // This is the centre of the 400 by 300 view. Only the angle delta is filled in; 120 is one
        // notch of a common wheel, and positive means away from the user.
        const QPointF p(200, 150);
        QWheelEvent event(p, m_view->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view.get(), &event);
    }
    std::vector<bool> selection()
    {
        // One flag per entity in drawing order, so a comparison also covers the lines that should
        // have stayed unselected.
        std::vector<bool> s;
        for (const auto& e : m_doc.getEntities())
            s.push_back(e->isSelected());
        return s;
    }
    // The slot is found by name at run time, so it needs no public access, but it must accept one
    // bool. A wrong name or signature makes the call return false and fails here.
    void invoke(const char* slot) { ASSERT_TRUE(QMetaObject::invokeMethod(m_view.get(), slot, Q_ARG(bool, false))); }

    QTemporaryDir m_dir;
    QString m_dxfPath;
    StoredPlanUnderlay m_settings;
    DXFDocument m_doc;
    // Declared last and so destroyed first, while the settings and the document it was given
    // pointers to still exist.
    std::unique_ptr<QDXFViewer> m_view;
};

// Counts the paints a widget gets.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the event go on to the widget; true would swallow the paint being
        // counted.
        return false;
    }
};

// Whether the view goes ten of its looks without a paint, within 30 s.
bool comesToRest(PaintCounter& counter)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        // Each round starts from zero, so paints left over from an earlier change cost one more
        // round, not a failure. qWait keeps events running, which gives the view's own refresh a
        // chance to fire.
        counter.paints = 0;
        QTest::qWait(10 * QDXFViewer::refreshIntervalMs);
        if (counter.paints == 0)
            return true;
    }
    return false;
}

bool anyDark(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // qGray weighs the channels, so pure red comes out at 87 and counts as dark too, while
            // white is 255.
            if (qGray(image.pixel(x, y)) < 100)
                return true;
        }
    }
    return false;
}

} // namespace

TEST_F(ViewerTest, ConstructionSetsTheUnderlaySettings)
{
    EXPECT_EQ(m_settings.underlayScale(), 1.0);
    EXPECT_EQ(m_settings.underlayOffset(), QPoint(200, 0));
    EXPECT_FALSE(m_settings.underlayFlag());
    EXPECT_FALSE(m_view->isPressed());
    EXPECT_FALSE(m_view->isLocked());
    EXPECT_FALSE(m_view->isUnderlayHidden());
    // A single space is the path while no underlay is chosen, and classify() gives Kind::None for
    // it.
    EXPECT_EQ(m_settings.getUnderlayPath(), QStringLiteral(" "));
}

// The import dialogs offer "*.dxf *.DXF" and upper-case picture suffixes: a file picked there is
// drawn whatever the case of its suffix.
TEST_F(ViewerTest, ClassifiesTheUnderlayFileBySuffixInAnyCase)
{
    const struct {
        const char* name;
        // False leaves the file out: a good suffix on a path that does not exist is still
        // Kind::None.
        bool create;
        Kind kind;
    } cases[] = {
        {"a.png", true, Kind::Picture}, {"a.jpg", true, Kind::Picture}, {"a.bmp", true, Kind::Picture},
        {"a.dxf", true, Kind::Drawing}, {"c.DXF", true, Kind::Drawing}, {"c.PNG", true, Kind::Picture},
        {"d.Jpg", true, Kind::Picture}, {"a.jpeg", true, Kind::None},   {"a.txt", true, Kind::None},
        {"b.dxf", false, Kind::None},   {"b.PNG", false, Kind::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir.filePath(QLatin1String(c.name));
        if (c.create) {
            QFile f(path);
            // Opening for writing leaves an empty file, which is enough, since the kind does not
            // depend on the content. The upper-case cases use other base names than the lower-case
            // ones, so they stay separate files even where the file system ignores case.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(QDXFViewer::classify(path), c.kind);
    }
    EXPECT_EQ(QDXFViewer::classify(QStringLiteral(" ")), Kind::None);
}

TEST_F(ViewerTest, PaintsTheDrawingOnlyWhenTheSettingsNameADxfFile)
{
    DXFReader reader(&m_doc);
    ASSERT_TRUE(readQuietly(reader, fixture("hand_plan.dxf")));
    const DXFExtents box = reader.computeExtents();
    // The document is filled and fitted before any path is set, so the blank picture that follows
    // can only come from the settings.
    for (const auto& e : m_doc.getEntities())
        e->setViewport(m_view->rect(), box);
    EXPECT_FALSE(anyDark(paint())) << "no underlay path";
    m_settings.setUnderlayPath(m_dxfPath);
    const QImage shown = paint();
    EXPECT_TRUE(anyDark(shown));
    QDir().mkpath(testpaths::buildDir() + QStringLiteral("/test-images"));
    // Kept for a person to look at; no check reads it back.
    shown.save(testpaths::buildDir() + QStringLiteral("/test-images/dxf_viewer_hand_plan.png"));
    // The same drawing under an upper-case suffix, as the import dialog offers it, is drawn too;
    // under a suffix that is no drawing's it is not.
    const QString upper = m_dir.filePath(QStringLiteral("plan.DXF"));
    // QFile::copy does not overwrite, so this needs a file system on which plan.DXF and plan.dxf
    // are two files.
    ASSERT_TRUE(QFile::copy(m_dxfPath, upper));
    m_settings.setUnderlayPath(upper);
    // Equal pixel for pixel: the document is unchanged, and the path only decides whether it is
    // drawn.
    EXPECT_EQ(paint(), shown);
    const QString text = m_dir.filePath(QStringLiteral("plan.txt"));
    ASSERT_TRUE(QFile::copy(m_dxfPath, text));
    m_settings.setUnderlayPath(text);
    EXPECT_FALSE(anyDark(paint()));
}

TEST_F(ViewerTest, PickingFlipsTheLastLineHitAndClearsTheOthers)
{
    loadLines();
    // In the widget: the slanted lines from (50, 200) to (350, 100) and from (50, 194) to
    // (350, 94); the horizontal line on row 250 from x 100 to 300; the vertical line on column 380
    // from row 50 to 150.
    const struct {
        const char* name;
        QPoint at;
        std::vector<bool> after;
    } steps[] = {
        {"both slanted lines are near: the later one", {200, 150}, {false, true, false, false, false}},
        {"a press on the selected line alone deselects it", {200, 134}, {false, false, false, false, false}},
        {"a horizontal line is hit only on its own row", {200, 253}, {false, false, false, false, false}},
        {"the horizontal line on its row", {200, 250}, {false, false, true, false, false}},
        {"a press that hits nothing keeps the selection", {20, 20}, {false, false, true, false, false}},
        {"the first slanted line within 10 pixels", {200, 160}, {true, false, false, false, false}},
        {"the vertical line on its column", {380, 100}, {false, false, false, true, false}},
        {"beside the vertical line", {381, 100}, {false, false, false, true, false}},
    };
    // The steps build on each other and must keep their order. At x 200 the slanted lines are on
    // rows 150 and 144. A press on row 134 is about 9.5 pixels from the later line and 15 from the
    // first, so it hits the later one alone, which step one had selected, and turns it off. Row
    // 160 is the mirror case for the first line.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        press(s.at);
        release(s.at);
        EXPECT_EQ(selection(), s.after);
    }
}

TEST_F(ViewerTest, ALineOnOnePixelIsPickedOnThatPixel)
{
    loadLines();
    auto dot = std::make_shared<DXFLine>(0, 0);
    // Both ends are the same point, a line without length. Drawing (20, 280) is widget (20, 20),
    // since 300 - 280 is 20.
    const double p[3] = {20, 280, 0};
    dot->setPoints(p, p);
    place(*dot);
    m_doc.getEntities().push_back(dot);
    paint();
    press({21, 20});
    EXPECT_FALSE(dot->isSelected());
    press({20, 20});
    EXPECT_TRUE(dot->isSelected());
}

TEST_F(ViewerTest, DraggingPansAndTheWheelZoomsAboutTheCentre)
{
    loadLines();
    const DXFMeta& first = *m_doc.getEntities()[0];
    EXPECT_EQ(first.mapX(50), 50);
    press({10, 10});
    EXPECT_TRUE(m_view->isPressed());
    // Each move pans by the distance from the previous position: 30 and 30 across, 20 and 20 down,
    // 60 and 40 in all. Measuring both from the press would give 90 and 60.
    move({40, 30});
    move({70, 50});
    release({70, 50});
    EXPECT_FALSE(m_view->isPressed());
    for (const auto& e : m_doc.getEntities()) {
        EXPECT_EQ(e->mapX(50), 50 + 60);
        EXPECT_EQ(e->mapY(100), 200 + 40);
    }
    // A move without a press changes nothing.
    move({0, 0});
    EXPECT_EQ(first.mapX(50), 110);

    // The drawing point under the centre stays there.
    const double cx = first.getViewRecord().leftX + 200 / (first.getScale() * 20);
    wheel(120);
    // One notch multiplies or divides the scale by 1.5. Two notches back from 0.075 end near
    // 0.033, below the starting 0.05.
    EXPECT_DOUBLE_EQ(first.getScale(), 0.05 * 1.5);
    EXPECT_NEAR(first.mapXExact(cx), 200, 1);
    wheel(-120);
    wheel(-120);
    for (const auto& e : m_doc.getEntities())
        EXPECT_DOUBLE_EQ(e->getScale(), 0.05 * 1.5 / 1.5 / 1.5);
}

TEST_F(ViewerTest, LockedTakesNoInputAndHiddenPaintsNothingButStillPicks)
{
    loadLines();
    // The slot gets false both times, yet the first call locks and the second unlocks: it flips
    // the view's state and takes nothing from the argument.
    invoke("lock");
    EXPECT_TRUE(m_view->isLocked());
    // Unlocked, this same press selects the second slanted line, so an empty selection shows that
    // the lock stopped it.
    press({200, 150});
    EXPECT_FALSE(m_view->isPressed());
    EXPECT_EQ(selection(), (std::vector<bool>(5, false)));
    wheel(120);
    EXPECT_EQ(m_doc.getEntities()[0]->getScale(), 0.05);
    invoke("lock");
    EXPECT_FALSE(m_view->isLocked());

    invoke("showHide");
    EXPECT_TRUE(m_view->isUnderlayHidden());
    EXPECT_TRUE(m_settings.underlayFlag());
    EXPECT_FALSE(anyDark(paint()));
    wheel(120);
    EXPECT_EQ(m_doc.getEntities()[0]->getScale(), 0.05);
    press({200, 160});
    EXPECT_EQ(selection(), (std::vector<bool>{true, false, false, false, false}));
    // Hidden, the drawing can still be picked but not dragged: the move leaves mapX(50) at 50.
    move({250, 250});
    EXPECT_EQ(m_doc.getEntities()[0]->mapX(50), 50);
    release({250, 250});
    invoke("showHide");
    EXPECT_FALSE(m_settings.underlayFlag());
    EXPECT_TRUE(anyDark(paint()));
}

TEST_F(ViewerTest, PictureUnderlayIsScaledToAtMost600RowsAndPlacedAtTheOffset)
{
    const QString path = savePicture(1200, 800, Qt::black);
    m_settings.setUnderlayPath(path);
    // Room for the whole picture with a margin: 800 rows shrink to 600, a factor of 0.75, so 1200
    // columns become 900 and end at x 1099.
    m_view->resize(1200, 700);
    const QImage shown = paint();
    // 900 x 600 at (200, 0).
    EXPECT_LT(qGray(shown.pixel(200, 0)), 50);
    EXPECT_LT(qGray(shown.pixel(1099, 599)), 50);
    EXPECT_GT(qGray(shown.pixel(1101, 300)), 200);
    EXPECT_GT(qGray(shown.pixel(600, 601)), 200);
    EXPECT_GT(qGray(shown.pixel(199, 300)), 200);

    // Dragging moves the offset, a move needs no press flag here; the wheel steps the scale.
    press({300, 300});
    move({310, 320});
    release({310, 320});
    EXPECT_EQ(m_settings.underlayOffset(), QPoint(210, 20));
    const struct {
        double before;
        int delta;
        double after;
    } steps[] = {
        {1.0, 120, 1.056}, {20.0, 120, 20.056}, {20.5, 120, 20.5},
        {1.0, -120, 0.944}, {0.03, -120, 0.03 - 0.056}, {-0.026, -120, 1.0}, {0.5, 0, 0.444},
    };
    // The scale is set afresh for each row, so these are independent. A notch adds or takes 0.056.
    // The limits are tested on the scale before the step: 20.0 still grows, 20.5 stays, 0.03 goes
    // down to -0.026, and a step down from there returns to 1.0. A delta of 0 counts as a step
    // down.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.before);
        m_settings.setUnderlayScale(s.before);
        wheel(s.delta);
        EXPECT_DOUBLE_EQ(m_settings.underlayScale(), s.after);
    }
    // A picture that does not load draws nothing, and still takes drags.
    QFile broken(path);
    // The path and suffix stay the same, so the file is still classed as a picture and only its
    // loading fails.
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("no picture");
    broken.close();
    m_settings.setUnderlayScale(1.0);
    EXPECT_FALSE(anyDark(paint()));
    press({1, 1});
    move({6, 6});
    // The drag of (5, 5) adds to the offset (210, 20) left by the first one.
    EXPECT_EQ(m_settings.underlayOffset(), QPoint(215, 25));
}

TEST_F(ViewerTest, ContextMenuOffersHideAndLockAndTheirOpposites)
{
    loadLines();
    const auto openMenuAndTrigger = [&](int index) {
        QStringList texts;
        // The timer is set before the menu opens and fires once events run, either while the menu
        // is up or in processEvents() below. It must have fired before the lambda returns, as it
        // writes to texts by reference. Without a popup the list stays empty and the comparison
        // fails.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // The texts are read before the trigger, which changes the state they depend on.
            for (QAction* a : menu->actions())
                texts << a->text();
            menu->actions().at(index)->trigger();
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), m_view->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(m_view.get(), &event);
        QApplication::processEvents();
        return texts;
    };
    // The texts mean "Hide" and "Lock"; below, "Show" and "Unlock" take their places once the view
    // is hidden or locked. The last call opens the menu on a locked view, so locking does not
    // block the way to unlock.
    EXPECT_EQ(openMenuAndTrigger(0), (QStringList{QStringLiteral("隐藏"), QStringLiteral("锁定")}));
    EXPECT_TRUE(m_view->isUnderlayHidden());
    EXPECT_EQ(openMenuAndTrigger(1), (QStringList{QStringLiteral("显示"), QStringLiteral("锁定")}));
    EXPECT_TRUE(m_view->isLocked());
    EXPECT_EQ(openMenuAndTrigger(1), (QStringList{QStringLiteral("显示"), QStringLiteral("解锁")}));
    EXPECT_FALSE(m_view->isLocked());
    EXPECT_NE(m_view->lastMenu(), nullptr);
    // The view is the menu's parent, so the menu lives on after closing and goes with the view at
    // the latest.
    EXPECT_EQ(m_view->lastMenu()->parent(), m_view.get());
}

TEST(QDXFViewerSettings, WithoutOwnSettingsTheViewUsesTheInstalledUnderlay)
{
    StoredPlanUnderlay editor;
    {
        // The scope must come before the view, which looks for the installed underlay when it is
        // built without settings. Leaving the block destroys the view first and then takes the
        // underlay out again.
        const PlanUnderlay::Scope installed(&editor);
        QDXFViewer view;
        EXPECT_EQ(editor.underlayOffset(), QPoint(200, 0));
        EXPECT_EQ(editor.underlayScale(), 1.0);
    }
    EXPECT_EQ(PlanUnderlay::current(), nullptr);
    EXPECT_NE(PlanUnderlay::currentOrStored(), &editor);
}

TEST(QDXFViewerSettings, WithoutAnInstalledUnderlayTheViewKeepsAStoredOne)
{
    ASSERT_EQ(PlanUnderlay::current(), nullptr);
    PlanUnderlay* stored = PlanUnderlay::currentOrStored();
    ASSERT_NE(stored, nullptr);
    // An offset unlike the starting one, so that (200, 0) below proves the new view wrote to this
    // very set.
    stored->setUnderlayOffset(QPoint(-5, -5));
    {
        QDXFViewer view;
        EXPECT_EQ(stored->underlayOffset(), QPoint(200, 0));
        EXPECT_EQ(stored->underlayScale(), 1.0);
    }
    // The same stored set for the life of the process.
    EXPECT_EQ(PlanUnderlay::currentOrStored(), stored);
    EXPECT_EQ(PlanUnderlay::current(), nullptr);
}

TEST_F(ViewerTest, AShownViewPicksUpANewUnderlayPathWithoutNotice)
{
    const auto line = putLine();
    m_view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    // Time for several refreshes with no underlay named, so the 0 below means the view looked and
    // painted nothing, not that it had no chance to.
    QTest::qWait(3 * QDXFViewer::refreshIntervalMs);
    int maxY, minY, minX, maxX;
    line->getScreenBounds(maxY, minY, minX, maxX);
    EXPECT_EQ(maxX, 0) << "no underlay yet: nothing painted";
    // Only the settings change; nobody tells the view.
    m_settings.setUnderlayPath(m_dxfPath);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        line->getScreenBounds(maxY, minY, minX, maxX);
        return maxX > 0;
    }, 30000));
    // maxX holds the value from the last poll; the painted right end must be where the line maps
    // its end at x 100.
    EXPECT_EQ(maxX, line->mapX(100));
}

TEST_F(ViewerTest, AShownViewAtRestPaintsNothingAndShowsWhatOthersChange)
{
    m_settings.setUnderlayPath(savePicture(100, 100, Qt::black));
    PaintCounter counter;
    // The counter is destroyed before the view; Qt drops a destroyed event filter by itself.
    m_view->installEventFilter(&counter);
    m_view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    ASSERT_TRUE(comesToRest(counter)) << "a view with nothing new keeps painting";

    std::shared_ptr<DXFLine> line;
    // The new picture, half its size at the offset.
    const auto showsTheRedPicture = [&] {
        const QImage shown = paint();
        // Depends on the two steps before it: 120 by 80 at scale 0.5 is 60 by 40, and at offset
        // (20, 30) that covers columns 20 to 79 and rows 30 to 69. The old square picture would
        // have been 50 wide.
        EXPECT_EQ(shown.pixel(20, 30), qRgb(255, 0, 0));
        EXPECT_EQ(shown.pixel(79, 69), qRgb(255, 0, 0));
        EXPECT_GT(qGray(shown.pixel(81, 50)), 200);
    };
    const struct {
        const char* what;
        std::function<void()> change;
        std::function<void()> shows;
    } changes[] = {
        {"the offset", [&] { m_settings.setUnderlayOffset(QPoint(20, 30)); }, nullptr},
        {"the scale", [&] { m_settings.setUnderlayScale(0.5); }, nullptr},
        {"the picture file written again",
         [&] { savePicture(120, 80, Qt::red); },
         showsTheRedPicture},
        {"a drawing named", [&] { m_settings.setUnderlayPath(m_dxfPath); }, nullptr},
        {"the drawing read again",
         [&] {
             DXFReader reader(&m_doc);
             ASSERT_TRUE(readQuietly(reader, "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n0\n 20\n0\n 11\n10\n"
                                             " 21\n10\n  0\nENDSEC\n  0\nEOF\n"));
         },
         nullptr},
        {"a line put in the drawing",
         [&] { line = putLine(); },
         nullptr},
    };
    for (const auto& step : changes) {
        SCOPED_TRACE(step.what);
        // Cleared before the change, so that paints from an earlier step, including those grab()
        // causes, are not taken for this one's.
        counter.paints = 0;
        step.change();
        EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 30000)) << "the change was not shown";
        // The view must also settle again: a change is painted and then left alone, not repainted
        // at each refresh.
        EXPECT_TRUE(comesToRest(counter));
        if (step.shows)
            step.shows();
    }
    // The line was painted where its fit puts it.
    int maxY, minY, minX, maxX;
    // The last step has set the line by now, and the view has painted it with nobody asking for an
    // update.
    line->getScreenBounds(maxY, minY, minX, maxX);
    EXPECT_EQ(maxX, line->mapX(100));
}
