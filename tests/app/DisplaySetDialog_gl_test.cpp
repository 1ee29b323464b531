/*
 * Drives the display settings dialog against the shared renderer, the global sample count and the
 * scene's first light. A test puts known values there, opens the dialog, works its widgets and
 * reads the same three places back. Opening and cancelling must leave them alone, while OK writes
 * them and loads the sky box again, which shows in the light's position. Since this state outlives
 * a test, the fixture puts it back afterwards.
 */
#include "view/GLWidget.h"

#include "RenderSystem/ImidientlyRenderSystem.h"
#include "Scene/SceneMan.h"
#include "app/QDisplaySetDialog.h"
#include "support/RequestedFrames.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The settings dialog over a live 3D view: the renderer is the program's, and the time of
// day loads the sky box and the sun light in the view's context.
class DisplaySetDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The shared instance, held but not owned; TearDown sets its values back and does not
        // delete it.
        renderer = CImidientlyRS::instance();
        ASSERT_NE(renderer, nullptr);
        savedSamples = g_antiAliasSamples;
        view = std::make_unique<GLWidget>();
        view->resize(320, 240);
        view->show();
        // The sky box and the light need the view's context, so a test goes no further unless the
        // view has been exposed and has painted.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        ASSERT_TRUE(requestedframes::paint(*view, 1)) << "the view did not paint";
    }
    void TearDown() override
    {
        view.reset();
        // Only the sample count goes back to its saved value. The renderer gets fixed ones, noon,
        // speed priority and no shadows, so the next test starts from these whatever this one
        // left.
        g_sceneMan->getLights().clear();
        renderer->storeTimeOfDay(TIME_NOON);
        renderer->setRenderMode(RENDER_SPEED_PRIORITY);
        renderer->setShadowEnabled(false);
        g_antiAliasSamples = savedSamples;
    }

    // An unknown time is stored as it comes: the opening test puts in 11199 and reads 11199 back.
    void setRenderer(int mode, int time, bool shadows)
    {
        renderer->setRenderMode(mode);
        renderer->storeTimeOfDay(time);
        renderer->setShadowEnabled(shadows);
    }

    // Light 0 as loading the sky box for `time` leaves it.
    bool sunIsSetFor(int time) const
    {
        const std::vector<CLight>& lights = g_sceneMan->getLights();
        // Without this, front() on an empty list would be undefined; no light simply means that no
        // sky box was loaded.
        if (lights.empty())
            return false;
        const TimeOfDaySetting& row = CImidientlyRS::timeOfDaySetting(time);
        // All four components must match exactly; a value that is merely close counts as not set.
        for (int i = 0; i < 4; ++i) {
            if (lights.front().position[i] != row.position[i])
                return false;
        }
        return true;
    }
    // Makes sunIsSetFor() fail until the sky box is loaded again, so a light left over from an
    // earlier load cannot pass for a new one. The list must hold a light already.
    void spoilSun() { g_sceneMan->getLights().front().position[0] = -12345.0f; }

    CImidientlyRS* renderer = nullptr;
    std::unique_ptr<GLWidget> view;
    int savedSamples = 0;
};

} // namespace

TEST_F(DisplaySetDialogTest, OpensWithTheRenderersValuesAndClampedSamples)
{
    struct Case
    {
        int samples, mode, time;
        bool shadows;
        int shownSamples, modeIndex, timeIndex;
        bool shadowChecked, shadowChangeable;
    };
    // Samples are shown within 0 to 8, so 9 appears as 8 and -1 as 0. The unknown time 11199
    // appears as index 1, noon. Effect priority shows the shadow box ticked and locked although
    // the renderer has shadows off.
    const Case cases[] = {
        {8, RENDER_SPEED_PRIORITY, TIME_NOON, false, 8, 0, 1, false, true},
        {9, RENDER_SPEED_PRIORITY, TIME_MORNING, true, 8, 0, 0, true, true},
        {-1, RENDER_SPEED_PRIORITY, TIME_EVENING, false, 0, 0, 2, false, true},
        {4, RENDER_EFFECT_PRIORITY, 11199, false, 4, 1, 1, true, false},
    };
    for (const Case& c : cases) {
        g_antiAliasSamples = c.samples;
        setRenderer(c.mode, c.time, c.shadows);
        QDisplaySetDialog dialog(nullptr, view.get());
        dialog.show();
        EXPECT_EQ(dialog.antiAliasBox()->value(), c.shownSamples) << c.samples;
        EXPECT_EQ(dialog.renderModeBox()->currentIndex(), c.modeIndex) << c.mode;
        EXPECT_EQ(dialog.timeBox()->currentIndex(), c.timeIndex) << c.time;
        EXPECT_EQ(dialog.shadowBox()->isChecked(), c.shadowChecked) << c.mode;
        EXPECT_EQ(dialog.shadowBox()->isEnabled(), c.shadowChangeable) << c.mode;
        // Opening in effect priority locks the box but leaves it in sight; only switching to that
        // mode in the open dialog hides it, as the next test shows.
        EXPECT_TRUE(dialog.shadowBox()->isVisible()) << c.mode;
        EXPECT_EQ(dialog.size(), QSize(300, 200));
        // Opening writes nothing.
        EXPECT_EQ(g_antiAliasSamples, c.samples);
        EXPECT_EQ(renderer->timeOfDay(), c.time);
    }
}

TEST_F(DisplaySetDialogTest, SwitchingRenderModeLocksOrFreesTheShadowBox)
{
    setRenderer(RENDER_EFFECT_PRIORITY, TIME_NOON, false);
    QDisplaySetDialog dialog(nullptr, view.get());
    dialog.show();
    QCheckBox* shadow = dialog.shadowBox();
    // The dialog opened in effect priority with the box locked and ticked. Index 0, speed
    // priority, frees it and leaves it unticked, and index 1 locks, ticks and hides it again.
    dialog.renderModeBox()->setCurrentIndex(0);
    EXPECT_TRUE(shadow->isEnabled());
    EXPECT_FALSE(shadow->isChecked());
    EXPECT_TRUE(shadow->isVisible());
    dialog.renderModeBox()->setCurrentIndex(1);
    EXPECT_FALSE(shadow->isEnabled());
    EXPECT_TRUE(shadow->isChecked());
    EXPECT_FALSE(shadow->isVisible());
    // A locked box cannot be clicked off.
    QTest::mouseClick(shadow, Qt::LeftButton);
    EXPECT_TRUE(shadow->isChecked());
}

TEST_F(DisplaySetDialogTest, OkWritesEverySettingAndLoadsTheSkyAgain)
{
    struct Case
    {
        int modeIndex, timeIndex;
        bool shadowBox;
        int samples;
        int mode, time;
        bool shadows;
    };
    // The first four columns are what is set in the dialog, the last three what the renderer must
    // hold after OK.
    const Case cases[] = {
        {0, 0, true, 3, RENDER_SPEED_PRIORITY, TIME_MORNING, true},
        {0, 2, false, 0, RENDER_SPEED_PRIORITY, TIME_EVENING, false},
        // Effect priority always passes shadows on.
        {1, 1, false, 8, RENDER_EFFECT_PRIORITY, TIME_NOON, true},
    };
    for (const Case& c : cases) {
        setRenderer(RENDER_SPEED_PRIORITY, TIME_NOON, false);
        // No case uses 5, so the count found after OK must have come from the dialog.
        g_antiAliasSamples = 5;
        QDisplaySetDialog dialog(nullptr, view.get());
        dialog.show();
        // The mode goes first because switching it changes both the tick and the lock of the
        // shadow box; a tick set earlier could be lost.
        dialog.renderModeBox()->setCurrentIndex(c.modeIndex);
        dialog.timeBox()->setCurrentIndex(c.timeIndex);
        // setChecked() also works on a disabled box, which a person could not do, so in effect
        // priority the box keeps the tick the dialog gave it.
        if (dialog.shadowBox()->isEnabled())
            dialog.shadowBox()->setChecked(c.shadowBox);
        dialog.antiAliasBox()->setValue(c.samples);
        // Spoiled as the last step before the click, so only what OK does can put the light right.
        spoilSun();
        QTest::mouseClick(dialog.okBtn(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(renderer->renderMode(), c.mode) << c.modeIndex;
        EXPECT_EQ(renderer->timeOfDay(), c.time) << c.timeIndex;
        EXPECT_EQ(renderer->isShadowEnabled() != 0, c.shadows) << c.modeIndex;
        EXPECT_EQ(g_antiAliasSamples, c.samples);
        EXPECT_TRUE(sunIsSetFor(c.time)) << "the sky box was not loaded for " << c.time;
    }

    // Unchanged values are written all the same; an unknown time of day becomes noon.
    setRenderer(RENDER_SPEED_PRIORITY, 11199, true);
    // The spin box shows 9 as 8 and OK writes what is shown, so the count changes although nobody
    // touched it.
    g_antiAliasSamples = 9;
    QDisplaySetDialog dialog(nullptr, view.get());
    dialog.show();
    spoilSun();
    QTest::mouseClick(dialog.okBtn(), Qt::LeftButton);
    EXPECT_EQ(renderer->timeOfDay(), TIME_NOON);
    EXPECT_TRUE(sunIsSetFor(TIME_NOON));
    EXPECT_EQ(g_antiAliasSamples, 8);
    EXPECT_TRUE(renderer->isShadowEnabled());
}

TEST_F(DisplaySetDialogTest, EnterRightAfterOpeningCancelsAndWritesNothing)
{
    // OK would change these values: 9 samples would become 8, and effect priority would turn
    // shadows on. Finding them as they were shows that nothing was written.
    setRenderer(RENDER_EFFECT_PRIORITY, TIME_EVENING, false);
    g_antiAliasSamples = 9;
    QDisplaySetDialog dialog(nullptr, view.get());
    EXPECT_TRUE(dialog.cancelBtn()->isDefault());
    EXPECT_FALSE(dialog.okBtn()->isDefault());
    // exec() does not return until the dialog closes, so the key press is queued beforehand and
    // runs inside its event loop. The reference stays valid because the dialog outlives exec().
    QTimer::singleShot(50, [&dialog]() {
        // Where the keyboard is when the dialog has just opened.
        QWidget* focus = dialog.focusWidget();
        QTest::keyClick(focus ? focus : static_cast<QWidget*>(&dialog), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
    EXPECT_EQ(g_antiAliasSamples, 9);
    EXPECT_EQ(renderer->renderMode(), RENDER_EFFECT_PRIORITY);
    EXPECT_EQ(renderer->timeOfDay(), TIME_EVENING);
    EXPECT_EQ(renderer->isShadowEnabled(), 0);

    // Escape and the cancel button as well.
    QDisplaySetDialog again(nullptr, view.get());
    QTimer::singleShot(50, [&again]() { QTest::keyClick(&again, Qt::Key_Escape); });
    EXPECT_EQ(again.exec(), int(QDialog::Rejected));
    QDisplaySetDialog third(nullptr, view.get());
    QTimer::singleShot(50, [&third]() { QTest::mouseClick(third.cancelBtn(), Qt::LeftButton); });
    EXPECT_EQ(third.exec(), int(QDialog::Rejected));
    EXPECT_EQ(g_antiAliasSamples, 9);
}
