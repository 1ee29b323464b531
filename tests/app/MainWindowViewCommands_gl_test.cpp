/*
 * Drives the main window's commands the way a user would, by clicks, keys and triggered actions,
 * and reads the outcome back from the widgets, from shared objects such as g_house, g_sceneMan and
 * the renderer, and in some tests from grabbed frames. The fixture gives each test a new window
 * over a private copy of the working folder, made current before the window is built because
 * pictures and data are named by relative paths. Commands that block in a modal dialog need their
 * handler armed beforehand, while message boxes and opened URLs go to recorders that are in force
 * for a scope. The renderer outlives the window, so its mode, shadows and time of day are put back
 * after each test.
 */
#include "view/GLWidget.h"

#include "RenderSystem/ImidientlyRenderSystem.h"
#include "camera/Camera.h"
#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "app/AboutSoftware.h"
#include "app/CurrentFurniture.h"
#include "app/LeftFrame.h"
#include "app/MainWindow.h"
#include "app/QDisplaySetDialog.h"
#include "app/RightWidget.h"
#include "app/UserProtocolDialog.h"
#include "dxf/QDXFViewer.h"
#include "platform/RecordingPrompter.h"
#include "platform/UrlOpener.h"
#include "view/GroundSlabView.h"
#include "view/HouseEditor.h"
#include "view/MainViewWidget3.h"
#include "view/TextBrowser.h"
#include "view/ViewDirectionsFrame.h"
#include "view/ViewFloatPanels.h"
#include "view/MyFloatUI.h"
#include "view/TextureFloatUI.h"

#include "SampleModels.h"
#include "support/TestPaths.h"
#include "support/RequestedFrames.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Runs `act` on the first modal dialog of type T that shows up while the caller waits in it.
template <typename T>
void whenModalShows(std::function<void(T*)> act)
{
    // The timer has to be armed before the command that opens the dialog: that command blocks in
    // the dialog's own event loop, and it is this loop that delivers the timeouts, one poll every
    // 20 ms.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act]() {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before `act` runs, because `act` may open a further dialog whose event loop
            // would otherwise fire this timer again. Deletion is deferred since we are inside the
            // timer's own signal; Qt holds it back until control returns to the loop it was
            // requested from, so `act` stays alive while it runs.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

// The window in a fresh working folder "work" inside a temporary folder, holding a copy of
// the assembled working folder's run-time data (shaders, sky, pictures, help pages).
class ViewCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // The copy must exist before the current folder moves into it, and the folder must be
        // current before the window is made.
        copyWorkFolder();
        savedDir = QDir::currentPath();
        QDir::setCurrent(root.filePath(QStringLiteral("work")));
        renderer = CImidientlyRS::instance();
        ASSERT_NE(renderer, nullptr);
        window = std::make_unique<MainWindow>();
        window->updateWindowTitle();
        window->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Two painted frames are the starting point of the tests; a fatal failure here makes
        // GoogleTest skip the test body but still run TearDown.
        ASSERT_TRUE(requestedframes::paint(*view(), 2)) << "the view stopped painting";
    }
    void TearDown() override
    {
        // The window goes first, while the working folder is still current and the renderer still
        // has the state the test left.
        window.reset();
        // The renderer is shared by all tests through instance(). The tests of its buttons count
        // on this state: the first click on the render mode button is expected to give the effect
        // mode, which holds only when starting from speed.
        renderer->setRenderMode(RENDER_SPEED_PRIORITY);
        renderer->setShadowEnabled(false);
        renderer->storeTimeOfDay(TIME_NOON);
        // Leaves the temporary folder before `root` removes it; some systems refuse to delete a
        // folder that is a process's current one.
        QDir::setCurrent(savedDir);
    }

    void copyWorkFolder()
    {
        const QDir source(testpaths::workDir());
        QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString relative = source.relativeFilePath(it.next());
            // The test is on the path relative to the source folder, so only top-level folders are
            // left out: "model/a.3ds" is skipped, "style/model/a.png" is copied.
            if (relative.startsWith(QLatin1String("catalogue/")) || relative.startsWith(QLatin1String("model/")) ||
                relative == QLatin1String("debug.log"))
                continue;
            const QString target = root.filePath(QStringLiteral("work/") + relative);
            // QFile::copy creates no folders, so the parent of each target has to be made first.
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(source.filePath(relative), target);
        }
        // Makes "work" even when no file was copied, since SetUp changes into it.
        QDir(root.path()).mkpath(QStringLiteral("work"));
    }

    // Looked up through the window on each call, so it may be used only while `window` is set.
    GLWidget* view() const { return window->mainViewWidget()->glWidget(); }

    // The length of the running geometry animation of w, 0 when none runs.
    int slideMs(QWidget* w) const
    {
        // findChildren searches the whole tree below the window, so an animation is found
        // whichever child owns it, provided it has a parent in that tree.
        for (QPropertyAnimation* a : window->findChildren<QPropertyAnimation*>()) {
            // Finished animations that are still in memory must not count, hence the test for the
            // running state.
            if (a->targetObject() == w && a->propertyName() == "geometry" &&
                a->state() == QAbstractAnimation::Running)
                return a->duration();
        }
        return 0;
    }


    // A cabinet from the sample catalogue, standing at the origin, in the house and the
    // drawing list.
    CFurniture* addCabinet()
    {
        const QString folder = root.filePath(QStringLiteral("models"));
        QDir().mkpath(folder);
        // The pictures are written under their own names into the folder of the mesh and before
        // the load, so that they are already there when the mesh is read.
        SampleModels::Model model = SampleModels::cabinet();
        for (const auto& picture : model.pictures)
            picture.second.save(QDir(folder).filePath(picture.first));
        QString path = QDir(folder).filePath(QStringLiteral("cabinet.3ds"));
        if (!model.mesh.save(path))
            return nullptr;
        // The view's GL context is current for the load and given back before the result is
        // tested, so the failing path releases it too.
        view()->makeCurrent();
        auto piece = std::make_unique<CFurniture>();
        const bool loaded = Utils::instance()->load3DS(piece.get(), path);
        view()->doneCurrent();
        if (!loaded)
            return nullptr;
        piece->setModelPath(path);
        piece->applyCatalogueScale();
        // The sizes are read from the box after the catalogue scale is applied. Width and depth
        // cross over: the piece's width comes from the box's depth, and its depth from the box's
        // width.
        piece->setHeight(double(piece->boxHeight()));
        piece->setWidth(double(piece->boxDepth()));
        piece->setDepth(double(piece->boxWidth()));
        piece->setElevation(0.0);
        piece->setPlanPosition(0.0, 0.0);
        piece->updateTransform();
        // One lock covers both insertions, so whoever takes the same lock sees the piece in the
        // house and in the drawing list or in neither.
        DocumentLock lock;
        g_house->furniture.append(piece.get());
        g_sceneMan->addObject(piece.get());
        // Gives the pointer up without deleting it, as the house and the scene now hold it. Until
        // here the unique_ptr frees the piece when the load fails.
        return piece.release();
    }

    QString sheet(QPushButton* button) const { return button->styleSheet(); }
    static bool showsPicture(const QString& sheet, const char* stem)
    {
        // Matches the whole rule of the button's normal state, ".png" and closing brace included.
        // So "shiduan/shiduan" is not found in a sheet that shows "shiduan/shiduan1", and a
        // picture in a pressed or open rule does not count.
        return sheet.contains(QStringLiteral("QPushButton{background-image:url(./style/Corvida/%1.png)}")
                                  .arg(QLatin1String(stem)));
    }

    void saveImage(const QImage& image, const QString& name) const
    {
        // The pictures go to the build folder and not to `root`, so that they can still be looked
        // at after the temporary folder is gone.
        const QString folder = testpaths::buildDir() + QStringLiteral("/test-images");
        QDir().mkpath(folder);
        image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    // Declared before `window` and therefore destroyed after it: the folder outlasts the window
    // that works in it.
    QTemporaryDir root;
    QString savedDir;
    // Borrowed from CImidientlyRS::instance(); the fixture does not delete it.
    CImidientlyRS* renderer = nullptr;
    std::unique_ptr<MainWindow> window;
};

} // namespace

// The table makes one click more than a full round, 1, 2, 0, 1, so the orbit view is reached once
// from the fresh window and once after a later plan view. The frames of these two visits are then
// compared.
TEST_F(ViewCommandsTest, TheViewButtonCyclesPlanOrbitWalkThroughWithPicturesSlabAndHints)
{
    // The hints strip expanded, so that it shows the hints of each mode.
    QTest::mousePress(window->viewHintsFrame()->textBrowser()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(window->viewHintsFrame()->isExpanded());

    // The window opens in the plan view, the picture its button shows.
    ASSERT_TRUE(requestedframes::paint(*view(), 2)) << "the view stopped painting";
    // The mode is held twice, by the scene and by the house, and every step checks that the two
    // agree.
    EXPECT_EQ(g_sceneMan->getViewMode(), 0);
    EXPECT_EQ(g_house->viewMode, 0);
    EXPECT_TRUE(showsPicture(sheet(window->changeViewButton()), "shitu/ding"))
        << sheet(window->changeViewButton()).toStdString();
    EXPECT_FALSE(GroundSlabView::isSlabShown());
    QImage orbitBefore;
    const struct
    {
        // 0 is the plan view, 1 the orbit view, 2 the walk-through.
        int mode;
        const char* picture;
        bool slab;
        const char* hint;
    } steps[] = {
        {1, "shitu/sanwei", true, "鼠标右键点击空白区域进行旋转"},
        {2, "shitu/manyou", true, "键盘WASD键"},
        {0, "shitu/ding", false, "双击墙体弹出墙体属性修改框"},
        {1, "shitu/sanwei", true, "鼠标右键点击空白区域进行旋转"},
    };
    for (const auto& step : steps) {
        QTest::mouseClick(window->changeViewButton(), Qt::LeftButton);
        EXPECT_EQ(g_sceneMan->getViewMode(), step.mode);
        EXPECT_EQ(g_house->viewMode, step.mode);
        EXPECT_TRUE(showsPicture(sheet(window->changeViewButton()), step.picture))
            << step.mode << ": " << sheet(window->changeViewButton()).toStdString();
        EXPECT_TRUE(sheet(window->changeViewButton()).contains(QStringLiteral("QPushButton:open"))) << step.mode;
        EXPECT_EQ(GroundSlabView::isSlabShown(), step.slab) << step.mode;
        EXPECT_TRUE(window->viewHintsFrame()->textBrowser()->toPlainText().contains(QString::fromUtf8(step.hint)))
            << step.mode;
        ASSERT_TRUE(requestedframes::paint(*view(), 1)) << "the view stopped painting";
        // True only in the first step, which is the first visit to the orbit view; later steps
        // keep that picture for the comparison.
        if (orbitBefore.isNull()) {
            ASSERT_TRUE(requestedframes::paint(*view(), 2)) << "the view stopped painting";
            orbitBefore = view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        }
    }

    // Back in the orbit view after the plan view the frame looks as before: nothing the
    // plan view drew stays in the GL state (a leaked colour tints the sky).
    ASSERT_TRUE(requestedframes::paint(*view(), 2)) << "the view stopped painting";
    const QImage orbitAfter = view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    // The loops read both pictures at the same coordinates, so the sizes have to match first.
    ASSERT_EQ(orbitBefore.size(), orbitAfter.size());
    // A sparse grid is enough, since a leaked colour tints large areas. In a picture 1000 rows
    // high, rows 10, 107 and so on up to 980 are read, 11 in all. Each channel may differ by 6 out
    // of 255.
    for (int y = 10; y < orbitAfter.height(); y += 97) {
        for (int x = 10; x < orbitAfter.width(); x += 89) {
            const QRgb a = orbitBefore.pixel(x, y), b = orbitAfter.pixel(x, y);
            EXPECT_NEAR(qRed(a), qRed(b), 6) << x << "," << y;
            EXPECT_NEAR(qGreen(a), qGreen(b), 6) << x << "," << y;
            EXPECT_NEAR(qBlue(a), qBlue(b), 6) << x << "," << y;
        }
    }

    // The underlay imports' switch to the plan view.
    window->switchToTopView();
    // The table ended in the orbit view, so mode 0 can only come from the call just made.
    EXPECT_EQ(g_sceneMan->getViewMode(), 0);
    EXPECT_TRUE(showsPicture(sheet(window->changeViewButton()), "shitu/ding"));
}

// A panel stands beside the piece, wall or surface it was opened on; after a change of view
// that thing is elsewhere on the screen, so every command that changes the view closes them.
TEST_F(ViewCommandsTest, AChangeOfViewClosesThePanelsBesideTheOldPicture)
{
    ViewFloatPanels& panels = view()->floatPanels();
    // A failing ASSERT inside this lambda leaves the lambda and not the test, so the caller
    // carries on after it.
    const auto showAll = [&] {
        panels.furniturePanel()->show();
        view()->texturePanel()->show();
        ASSERT_TRUE(panels.furniturePanel()->isVisible());
        ASSERT_TRUE(view()->texturePanel()->isVisible());
    };
    // The order matters: from the opening plan view the modes go 0 to 1, 1 to 0, 0 to 1. With the
    // switch to the plan first, the mode would stay 0 and the ASSERT_NE below would fail.
    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"the view button", [&] { QTest::mouseClick(window->changeViewButton(), Qt::LeftButton); }},
        {"the switch to the plan", [&] { window->switchToTopView(); }},
        {"the view button again", [&] { QTest::mouseClick(window->changeViewButton(), Qt::LeftButton); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        showAll();
        const int before = g_sceneMan->getViewMode();
        c.change();
        ASSERT_NE(g_sceneMan->getViewMode(), before);
        ASSERT_TRUE(requestedframes::paint(*view(), 2)) << "the view stopped painting";
        // Delivers whatever the command or the painting has posted to the event queue before the
        // panels are looked at.
        QCoreApplication::processEvents();
        EXPECT_FALSE(panels.furniturePanel()->isVisible());
        EXPECT_FALSE(view()->texturePanel()->isVisible());
    }

    // Without a change of view the panels stay.
    showAll();
    // The same painting and event handling as in the loop, but with no command: it shows that the
    // loop's panels were closed by the change of view and not by a repaint.
    ASSERT_TRUE(requestedframes::paint(*view(), 2)) << "the view stopped painting";
    QCoreApplication::processEvents();
    EXPECT_TRUE(panels.furniturePanel()->isVisible());
    EXPECT_TRUE(view()->texturePanel()->isVisible());
}

// Each case stores a time directly in the renderer, clicks once, and checks the time, the button's
// picture and the first light. Morning is outside the swap, so there the click must change none of
// them.
TEST_F(ViewCommandsTest, TheTimeButtonSwapsNoonAndEveningAndLeavesMorning)
{
    const struct
    {
        int before, after;
        const char* picture; // null: unchanged
    } cases[] = {
        {TIME_NOON, TIME_EVENING, "shiduan/shiduan1"},
        {TIME_EVENING, TIME_NOON, "shiduan/shiduan"},
        {TIME_MORNING, TIME_MORNING, nullptr},
    };
    for (const auto& c : cases) {
        renderer->storeTimeOfDay(c.before);
        // Kept for the morning case, where the sheet must be the same after the click, whichever
        // picture it showed.
        const QString before = sheet(window->timeOfDayButton());
        // An impossible sun height as a marker. A click that sets the sun overwrites it with the
        // value of the new time; a click that does nothing leaves -999 standing.
        g_sceneMan->getLights().front().position[1] = -999.0f;
        QTest::mouseClick(window->timeOfDayButton(), Qt::LeftButton);
        EXPECT_EQ(renderer->timeOfDay(), c.after) << c.before;
        if (c.picture) {
            EXPECT_TRUE(showsPicture(sheet(window->timeOfDayButton()), c.picture)) << c.before;
            EXPECT_TRUE(sheet(window->timeOfDayButton()).contains(QStringLiteral("QPushButton:pressed")));
            // The sun of the new time is set at once (the sky box is loaded in the view's context).
            EXPECT_EQ(g_sceneMan->getLights().front().position[1], CImidientlyRS::timeOfDaySetting(c.after).position[1]);
        } else {
            EXPECT_EQ(sheet(window->timeOfDayButton()), before);
            EXPECT_EQ(g_sceneMan->getLights().front().position[1], -999.0f);
        }
        ASSERT_TRUE(requestedframes::paint(*view(), 1)) << "the view stopped painting";
    }
}

TEST_F(ViewCommandsTest, TheRenderModeButtonAlternatesEffectWithShadowsAndSpeed)
{
    // The effect frame is the 3D views': from the plan view the window opens in to the orbit view.
    QTest::mouseClick(window->changeViewButton(), Qt::LeftButton);
    ASSERT_EQ(g_sceneMan->getViewMode(), 1);
    // Four clicks are two full rounds, so the way back to the effect mode is checked as well as
    // the first switch.
    const struct
    {
        int mode;
        bool shadows;
        const char* picture;
    } clicks[] = {
        {RENDER_EFFECT_PRIORITY, true, "xuanran/xiaoguo"},
        {RENDER_SPEED_PRIORITY, false, "xuanran/sudu"},
        {RENDER_EFFECT_PRIORITY, true, "xuanran/xiaoguo"},
        {RENDER_SPEED_PRIORITY, false, "xuanran/sudu"},
    };
    int click = 0;
    for (const auto& c : clicks) {
        ++click;
        QTest::mouseClick(window->renderModeButton(), Qt::LeftButton);
        EXPECT_EQ(renderer->renderMode(), c.mode) << "click " << click;
        EXPECT_EQ(renderer->isShadowEnabled() != 0, c.shadows) << "click " << click;
        EXPECT_TRUE(showsPicture(sheet(window->renderModeButton()), c.picture)) << "click " << click;
        ASSERT_TRUE(requestedframes::paint(*view(), 1)) << "the view stopped painting";
        // The effect frame is expected only when the mode asks for it and the view reports no
        // problem with it. Otherwise the fast frame must be drawn, so this test also holds on a
        // machine that cannot draw the effect frame.
        EXPECT_EQ(renderer->lastFrame(), c.mode == RENDER_EFFECT_PRIORITY && view()->effectFrameProblem().isEmpty()
                                             ? CImidientlyRS::Frame::Effect
                                             : CImidientlyRS::Frame::Fast)
            << "click " << click;
    }
}

// Grabs the same scene with and without the cabinet and divides the brightness of matching pixels,
// so that the ground's own pattern drops out and the shadow remains.
TEST_F(ViewCommandsTest, TheEffectModeDrawsASoftShadowBesideTheFurniture)
{
    // Here the effect frame is a requirement: the fast fallback that the button test accepts would
    // leave nothing to measure.
    ASSERT_TRUE(view()->effectFrameProblem().isEmpty()) << view()->effectFrameProblem().toStdString();
    CFurniture* cabinet = addCabinet();
    ASSERT_NE(cabinet, nullptr);
    // From the plan view the window opens in to the orbit view.
    QTest::mouseClick(window->changeViewButton(), Qt::LeftButton);
    ASSERT_EQ(g_sceneMan->getViewMode(), 1);
    // The camera stands 700 out along +z and 450 up and looks down at the cabinet at the origin,
    // so the ground in front of the cabinet fills the rows below it in the picture.
    if (CCamera* orbit = g_sceneMan->camera(1))
        orbit->setLookAt(VECTOR3D(0.0f, 450.0f, 700.0f), VECTOR3D(0.0f, 40.0f, 0.0f));
    ASSERT_TRUE(requestedframes::paint(*view(), 3)) << "the view stopped painting";
    saveImage(view()->grabFramebuffer(), QStringLiteral("view-commands-speed-mode"));

    // The evening sun stands low in -z: the cabinet's shadow falls towards the camera.
    QTest::mouseClick(window->timeOfDayButton(), Qt::LeftButton);
    ASSERT_EQ(renderer->timeOfDay(), TIME_EVENING);
    QTest::mouseClick(window->renderModeButton(), Qt::LeftButton);
    ASSERT_EQ(renderer->renderMode(), RENDER_EFFECT_PRIORITY);
    ASSERT_TRUE(requestedframes::paint(*view(), 3)) << "the view stopped painting";
    const QImage with = view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    saveImage(with, QStringLiteral("view-commands-effect-mode"));
    {
        DocumentLock lock;
        // Only the scene gives the cabinet up; the house still lists it. The same pointer is added
        // again below, so the object has to survive this removal.
        g_sceneMan->removeObject(cabinet, false);
    }
    ASSERT_TRUE(requestedframes::paint(*view(), 3)) << "the view stopped painting";
    const QImage without = view()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    saveImage(without, QStringLiteral("view-commands-effect-mode-no-cabinet"));
    {
        DocumentLock lock;
        g_sceneMan->addObject(cabinet);
    }
    ASSERT_EQ(with.size(), without.size());

    // The usual luma weights. They add up to 1, so the result stays between 0 and 255.
    auto luminance = [](QRgb p) { return 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p); };
    // The cabinet itself: the columns and lowest row of its near-black body.
    int left = with.width(), right = -1, bottom = -1;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            // Dark with the cabinet and clearly brighter without it: 20 against 120 counts, while
            // 20 against 40 is something dark in both frames and is left out.
            if (luminance(with.pixel(x, y)) < 30.0 && luminance(without.pixel(x, y)) > 60.0) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    // Without a single match `left` stays at the picture's width and `right` at -1, so this also
    // catches an empty result before the middle column is worked out.
    ASSERT_GT(right, left) << "the cabinet is not in the picture";
    // Below the cabinet on the screen (nearer the camera) the ground is darker with the
    // cabinet than without it: its shadow. Going down a column the shadow first darkens the
    // ground a lot and then fades out over several rows: a soft edge, no step.
    const int x = (left + right) / 2;
    // One entry per row, going down: 1 means unchanged ground, smaller means darker with the
    // cabinet. The 1 added on both sides avoids a division by zero; 59 against 119 gives 60 / 120
    // = 0.5.
    std::vector<double> ratio;
    // Starts two rows below the body, so that its blended lower edge is not taken for shadow.
    for (int y = bottom + 2; y < with.height(); ++y)
        ratio.push_back((luminance(with.pixel(x, y)) + 1.0) / (luminance(without.pixel(x, y)) + 1.0));
    // min_element on an empty range returns its end, which must not be dereferenced.
    ASSERT_FALSE(ratio.empty());
    // Looks at no more than the first 20 rows, because the full shadow is expected right in front
    // of the cabinet.
    const double darkest = *std::min_element(ratio.begin(), ratio.begin() + std::min<size_t>(ratio.size(), 20));
    EXPECT_LT(darkest, 0.75) << "no shadow in front of the cabinet";
    int fading = 0;
    // The size stands for "no lit row found", which the check after the loop reports.
    size_t lit = ratio.size();
    for (size_t i = 0; i < ratio.size(); ++i) {
        // Counts the rows between full shadow and lit ground, up to the first lit row. With ratios
        // 0.50, 0.60, 0.75, 0.85, 0.95, 0.99 the darkest is 0.50, four rows count as fading and
        // `lit` is 5. A hard edge such as 0.50, 1.00 gives no fading row.
        if (ratio[i] > darkest + 0.05 && ratio[i] < 0.97)
            ++fading;
        if (ratio[i] >= 0.99) {
            lit = i;
            break;
        }
    }
    EXPECT_LT(lit, ratio.size()) << "the shadow never ends";
    EXPECT_GE(fading, 4) << "the shadow's edge is a step, not soft";
    // Far from the cabinet the two frames agree.
    EXPECT_NEAR(luminance(with.pixel(20, with.height() - 20)), luminance(without.pixel(20, with.height() - 20)), 3.0);
}

TEST_F(ViewCommandsTest, DeleteRemovesTheSelectionOrSaysThatNothingIsSelected)
{
    RecordingPrompter prompter;
    // Puts the recorder in place until the end of the test. It is declared after the recorder, so
    // it ends before the recorder is destroyed.
    PrompterScope scope(&prompter);

    QTest::mouseClick(window->deleteButton(), Qt::LeftButton);
    // Fatal, because the next lines index the first box.
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("删除"));
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("当前没有选定模型或墙"));
    ASSERT_EQ(prompter.boxes[0].buttons.size(), 1);
    EXPECT_EQ(prompter.boxes[0].buttons[0].text, QStringLiteral("确定"));
    EXPECT_EQ(prompter.boxes[0].parent, window.get());

    CFurniture* cabinet = addCabinet();
    ASSERT_NE(cabinet, nullptr);
    window->rightWidget()->DisplayFurnitureInfo(cabinet);
    ASSERT_EQ(g_currentFurniture, cabinet);
    // The selection is kept in the house and in the scene; both are set here and both must be
    // empty after the deletion.
    g_house->selection = cabinet;
    g_sceneMan->setSelectedObject(cabinet);
    QTest::mouseClick(window->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(prompter.boxes.size(), 1) << "a box although something was selected";
    EXPECT_TRUE(g_house->furniture.isEmpty());
    EXPECT_EQ(g_house->selection, nullptr);
    EXPECT_EQ(g_sceneMan->getSelectedObject(), nullptr);
    // The right panel forgot the piece with it.
    EXPECT_EQ(g_currentFurniture, nullptr);
    // Drawing again shows that the view can do without the deleted piece.
    ASSERT_TRUE(requestedframes::paint(*view(), 2)) << "the view stopped painting";

    // A wall selected in the house goes too.
    auto* wall = new CWall();
    {
        DocumentLock lock;
        const CPlanPoint ends[2] = {CPlanPoint(-200, -200), CPlanPoint(200, -200)};
        wall->setEndPoints(ends, 2);
        g_house->walls.append(wall);
        wall->buildMesh(0, 0.0, 0.0);
        g_sceneMan->addObject(wall);
        g_house->selection = wall;
    }
    // This time only the house's selection names the wall, as nothing was selected in the scene,
    // so the command has to work from the house alone.
    QTest::mouseClick(window->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(prompter.boxes.size(), 1);
    EXPECT_TRUE(g_house->walls.isEmpty());
    EXPECT_EQ(g_house->selection, nullptr);
    ASSERT_TRUE(requestedframes::paint(*view(), 2)) << "the view stopped painting";
}

TEST_F(ViewCommandsTest, ClearingTheHouseForgetsTheFurnitureOnShow)
{
    CFurniture* cabinet = addCabinet();
    ASSERT_NE(cabinet, nullptr);
    window->rightWidget()->DisplayFurnitureInfo(cabinet);
    ASSERT_EQ(g_currentFurniture, cabinet);
    view()->makeCurrent();
    // Cleared directly and not through a window command, so g_currentFurniture has to be reset by
    // the clearing itself or it would keep pointing at a piece the house no longer has.
    g_house->clear();
    view()->doneCurrent();
    EXPECT_EQ(g_currentFurniture, nullptr);
}

TEST_F(ViewCommandsTest, UncheckingThreeDAsksToSaveAndCancelKeepsEverything)
{
    CFurniture* cabinet = addCabinet();
    ASSERT_NE(cabinet, nullptr);
    // Gives the window a file, a name, a title and an underlay, so that there is something to keep
    // on cancel and something to drop on discard.
    window->setCurrentFilePath(QStringLiteral("./HouseTmpl/a.xml"));
    window->setHouseName(QStringLiteral("a"));
    window->updateWindowTitle();
    // An underlay picture of the working folder.
    QImage(40, 30, QImage::Format_RGB32).save(QStringLiteral("plan.png"));
    CHouseEditor::instance()->setUnderlayPath(QDir::current().absoluteFilePath(QStringLiteral("plan.png")));
    QTabWidget* tabs = window->mainViewWidget()->tabWidget();
    {
        // The text names the button with which the recorder answers the question.
        RecordingPrompter cancel(QStringLiteral("取消"));
        PrompterScope scope(&cancel);
        window->view3DAction()->trigger();
        EXPECT_EQ(cancel.boxes.size(), 1);
        // trigger() flips a checkable action before its handlers run, so after a cancel the window
        // has to set the check mark back.
        EXPECT_TRUE(window->view3DAction()->isChecked());
        EXPECT_EQ(g_house->furniture.size(), 1);
        // indexOf gives -1 for a widget that is not a page, so 0 or more means that the 3D page is
        // still there.
        EXPECT_GE(tabs->indexOf(view()), 0);
        EXPECT_EQ(window->currentFilePath(), QStringLiteral("./HouseTmpl/a.xml"));
        // Trimmed, because a path of nothing but blanks counts as no underlay.
        EXPECT_FALSE(CHouseEditor::instance()->getUnderlayPath().trimmed().isEmpty());
    }
    {
        RecordingPrompter discard(QStringLiteral("放弃保存"));
        PrompterScope scope(&discard);
        window->view3DAction()->trigger();
        EXPECT_EQ(discard.boxes.size(), 1);
        EXPECT_FALSE(window->view3DAction()->isChecked());
        EXPECT_TRUE(g_house->furniture.isEmpty());
        EXPECT_LT(tabs->indexOf(view()), 0);
        EXPECT_TRUE(window->currentFilePath().isEmpty());
        // The title no longer names the file the design came from.
        EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" 新户型"))) << window->windowTitle().toStdString();
        EXPECT_TRUE(CHouseEditor::instance()->getUnderlayPath().trimmed().isEmpty());
    }
    // Checking it again brings the 3D page back without a question.
    RecordingPrompter none;
    PrompterScope scope(&none);
    window->view3DAction()->trigger();
    EXPECT_TRUE(none.boxes.isEmpty());
    EXPECT_GE(tabs->indexOf(view()), 0);
}

TEST_F(ViewCommandsTest, ClosingATabAsksToSaveClearsTheHouseAndUnchecksItsAction)
{
    QTabWidget* tabs = window->mainViewWidget()->tabWidget();
    window->viewPlanAction()->trigger();
    ASSERT_TRUE(window->viewPlanAction()->isChecked());
    // The index is used for both close requests. It stays valid after the first, because a
    // cancelled close removes no tab.
    const int planIndex = tabs->indexOf(window->mainViewWidget()->dxfViewer());
    ASSERT_GE(planIndex, 0);
    ASSERT_NE(addCabinet(), nullptr);
    {
        RecordingPrompter cancel(QStringLiteral("取消"));
        PrompterScope scope(&cancel);
        // Emits the request itself in place of a click on the tab's close button.
        emit window->mainViewWidget()->tabCloseRequested(planIndex);
        EXPECT_EQ(cancel.boxes.size(), 1);
        EXPECT_EQ(tabs->count(), 2);
        EXPECT_TRUE(window->viewPlanAction()->isChecked());
        EXPECT_EQ(g_house->furniture.size(), 1);
    }
    RecordingPrompter discard(QStringLiteral("放弃保存"));
    PrompterScope scope(&discard);
    emit window->mainViewWidget()->tabCloseRequested(planIndex);
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_FALSE(window->viewPlanAction()->isChecked());
    EXPECT_TRUE(window->view3DAction()->isChecked());
    // Closing the plan tab empties the house as well, although the 3D page stays open.
    EXPECT_TRUE(g_house->furniture.isEmpty());
}

TEST_F(ViewCommandsTest, FullScreenHidesTheBarsAndEscapeBringsThemBack)
{
    LeftFrame* catalogue = window->catalogueFrame();
    QPushButton* tab = window->catalogueTabButton();
    window->toggleFullScreen();
    // The window system may apply the change of state later, so the test waits for it; qWaitFor
    // returns as soon as the condition holds and 60 s is merely the limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->isFullScreen() && !window->mainToolBar()->isVisible(); }, 60000));
    EXPECT_FALSE(window->mainToolBar()->isVisible());
    EXPECT_TRUE(window->topBarWidget()->isVisible());
    EXPECT_FALSE(window->bottomBarWidget()->isVisible());
    EXPECT_FALSE(window->rightWidget()->isAlwaysShow());
    EXPECT_FALSE(window->mainViewWidget()->headerStrip()->isVisible());
    EXPECT_EQ(catalogue->pos(), QPoint(0, 0));
    // The tab sits against the panel's right edge, so its x equals the panel's width.
    EXPECT_EQ(tab->geometry(), QRect(catalogue->width(), 300, 25, 110));
    // The catalogue panel ends inside the view, whatever its size now.
    const auto panelInsideView = [&] { return catalogue->geometry().bottom() < window->mainViewWidget()->height(); };
    EXPECT_TRUE(QTest::qWaitFor(panelInsideView, 30000)) << catalogue->geometry().bottom();
    // The pointer went to the middle of the desktop.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    EXPECT_EQ(QCursor::pos(), QPoint(desktop.width() / 2, desktop.height() / 2));

    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isFullScreen() && window->mainToolBar()->isVisible(); }, 60000));
    EXPECT_TRUE(window->isMaximized());
    EXPECT_TRUE(window->mainToolBar()->isVisible());
    EXPECT_TRUE(window->topBarWidget()->isVisible());
    EXPECT_TRUE(window->bottomBarWidget()->isVisible());
    EXPECT_TRUE(window->rightWidget()->isAlwaysShow());
    EXPECT_EQ(window->mainViewWidget()->tabWidget()->styleSheet(), QStringLiteral("QTabBar::tab{height:20px;}"));
    // Outside full screen the panel starts 31 lower than the (0, 0) it has in full screen.
    EXPECT_EQ(catalogue->pos(), QPoint(0, 31));
    EXPECT_TRUE(QTest::qWaitFor(panelInsideView, 30000)) << catalogue->geometry().bottom();
    // The right panel stays hidden whatever slides it.
    EXPECT_FALSE(window->rightWidget()->isVisible());

    // Escape outside full screen does nothing.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(catalogue->pos(), QPoint(0, 31));
}

TEST_F(ViewCommandsTest, TheCatalogueTabSlidesThePanelOutAndBackIn)
{
    LeftFrame* catalogue = window->catalogueFrame();
    QPushButton* tab = window->catalogueTabButton();
    const QRect panelStart = catalogue->geometry();
    const QRect tabStart = tab->geometry();
    // The panel has to start in view, otherwise the first click could not be expected to slide it
    // out.
    ASSERT_GE(panelStart.x(), 0);

    QTest::mouseClick(tab, Qt::LeftButton);
    // The panel and the tab slide (an animation of 300 ms each), they do not jump: seen on the
    // running animations, not on the clock, which a busy machine may stop past their end.
    EXPECT_EQ(slideMs(catalogue), 300) << "the panel did not slide";
    EXPECT_EQ(slideMs(tab), 300) << "the tab did not slide";
    // (QTRY_COMPARE would return from the test silently on a time-out under GoogleTest.)
    EXPECT_TRUE(QTest::qWaitFor([&] { return catalogue->x() == -panelStart.width() && tab->x() == 0; }, 30000))
        << "panel at " << catalogue->x() << ", tab at " << tab->x();
    // Both slides are purely horizontal.
    EXPECT_EQ(catalogue->y(), panelStart.y());
    EXPECT_EQ(tab->y(), tabStart.y());

    QTest::mouseClick(tab, Qt::LeftButton);
    EXPECT_EQ(slideMs(catalogue), 300) << "the panel did not slide back";
    // The panel comes back to x = 0 whatever x it started from. With a width of 300 it goes out to
    // -300 with the tab at 0, and returns to 0 with the tab at 300.
    const QRect panelBack(0, panelStart.y(), panelStart.width(), panelStart.height());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return catalogue->geometry() == panelBack && tab->x() == panelStart.width(); }, 30000))
        << "panel at " << catalogue->x() << ", tab at " << tab->x();
}

TEST_F(ViewCommandsTest, HelpOpensTheHelpPageAsAFileUrlOrSaysItIsMissing)
{
    RecordingUrlOpener opener;
    UrlOpener::Scope useOpener(&opener);
    RecordingPrompter prompter;
    PrompterScope usePrompter(&prompter);

    // Finds the command by its exact text, mnemonic sign included. If the text changes, nothing is
    // triggered and the count of opened pages fails below.
    const auto askForHelp = [this] {
        for (QAction* a : window->actions()) {
            if (a->text() == QStringLiteral("&帮助中心"))
                a->trigger();
        }
    };

    const QString page = QDir::current().absoluteFilePath(QStringLiteral("HelpCenter/softwareInterface.html"));
    ASSERT_TRUE(QFile::exists(page));
    askForHelp();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.opened[0].isLocalFile());
    EXPECT_EQ(opener.opened[0].toLocalFile(), page);
    EXPECT_TRUE(prompter.boxes.isEmpty());

    // A desktop without a browser: the person is told.
    opener.result = false;
    askForHelp();
    // The recorder notes the request even when it reports failure, so the count rises to 2.
    EXPECT_EQ(opener.opened.size(), 2);
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("帮助中心"));
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("无法打开帮助中心\n本机没有可以显示帮助网页的程序。"));
    // Emptied so that the first box below is the one about the missing page.
    prompter.boxes.clear();

    // Deletes the page from the test's own copy of the working folder. The opener's count must
    // then stay at 2: a missing page is noticed before the opener is asked.
    ASSERT_TRUE(QFile::remove(page));
    askForHelp();
    EXPECT_EQ(opener.opened.size(), 2) << "something was opened without a page";
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("帮助中心"));
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("无法打开帮助中心"));
    EXPECT_EQ(prompter.boxes[0].buttons.size(), 1);
    EXPECT_EQ(prompter.boxes[0].parent, nullptr);
}

TEST_F(ViewCommandsTest, AboutOpensTheAgreementOnTopAndBothAreFreedWhenClosed)
{
    QString aboutTitle, agreementTitle, agreementText;
    QSize aboutSize;
    bool aboutStillOpen = false;
    // Armed first, because trigger() below returns only after the about box has closed. For the
    // same reason the test's locals captured by reference are still alive when the handlers run.
    whenModalShows<AboutSoftware>([&, this](AboutSoftware* about) {
        aboutTitle = about->windowTitle();
        aboutSize = about->size();
        saveImage(about->grab().toImage(), QStringLiteral("view-commands-about-box"));
        // Armed before the click that opens the agreement, as that click blocks too. While the
        // about box is still the active modal widget the cast gives null and the timer keeps
        // polling.
        whenModalShows<UserProtocolDialog>([&, this, about](UserProtocolDialog* agreement) {
            agreementTitle = agreement->windowTitle();
            saveImage(agreement->grab().toImage(), QStringLiteral("view-commands-user-agreement"));
            if (agreement->textBrowser())
                agreementText = agreement->textBrowser()->toPlainText();
            agreement->reject();
            // Back on the about box, which closes with its OK button.
            QTimer::singleShot(50, about, [&, about]() {
                // Runs 50 ms after the agreement was rejected, which leaves it time to close.
                // Having `about` as context cancels the call if the box is gone by then.
                aboutStillOpen = about->isVisible();
                QTest::mouseClick(about->okButton(), Qt::LeftButton);
            });
        });
        QTest::mouseClick(about->userProButton(), Qt::LeftButton);
    });
    for (QAction* a : window->actions()) {
        if (a->text() == QStringLiteral("&关于我们"))
            a->trigger();
    }
    // Had a dialog not come up, its strings would still be empty and these comparisons would fail.
    EXPECT_EQ(aboutTitle, QStringLiteral("关于软件"));
    EXPECT_EQ(aboutSize, QSize(495, 231));
    EXPECT_EQ(agreementTitle, QStringLiteral("用户协议"));
    EXPECT_TRUE(agreementText.contains(QStringLiteral("许可范围"))) << agreementText.toStdString();
    EXPECT_TRUE(aboutStillOpen);
    // The search covers all levels below the window, so an agreement owned by the about box would
    // be found as well.
    EXPECT_TRUE(window->findChildren<AboutSoftware*>().isEmpty()) << "the about box stays in memory";
    EXPECT_TRUE(window->findChildren<UserProtocolDialog*>().isEmpty()) << "the agreement stays in memory";
}

TEST_F(ViewCommandsTest, TheSettingsCommandOpensTheDisplaySettings)
{
    QString title;
    QSize size;
    whenModalShows<QDisplaySetDialog>([&, this](QDisplaySetDialog* dialog) {
        title = dialog->windowTitle();
        size = dialog->size();
        saveImage(dialog->grab().toImage(), QStringLiteral("view-commands-display-settings"));
        // Closes the dialog, which lets the blocked call below return.
        QTest::mouseClick(dialog->cancelBtn(), Qt::LeftButton);
    });
    // Called by name through the meta-object, so a renamed slot still compiles and shows up only
    // here. Within one thread the call is direct and returns after the dialog has closed, with
    // `title` and `size` filled in.
    QMetaObject::invokeMethod(window.get(), "showSettingDialog");
    EXPECT_EQ(title, QStringLiteral("设置"));
    EXPECT_EQ(size, QSize(300, 200));
    EXPECT_TRUE(window->findChildren<QDisplaySetDialog*>().isEmpty());
}
