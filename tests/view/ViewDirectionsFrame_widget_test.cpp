/*
 * Sends mouse clicks to the viewport of the frame's text browser and reads the displayed text back
 * as plain text. The fixture gives each test a newly shown frame, and since the view mode lives in
 * the global g_sceneMan, it saves the mode before a test and restores it after. To check hints, a
 * test sets the mode, calls updateHints() and then reads the text.
 */
#include "view/ViewDirectionsFrame.h"

#include "Scene/SceneMan.h"
#include "view/TextBrowser.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ViewDirectionsFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame.resize(350, 65);
        frame.show();
        savedMode = g_sceneMan->getViewMode();
    }
    void TearDown() override { g_sceneMan->setViewMode(savedMode); }

    QString shownText() const { return frame.textBrowser()->toPlainText(); }
    void press(Qt::MouseButton button)
    {
        // The point is in viewport coordinates, and a text browser receives its mouse input on the
        // viewport, not on the outer widget.
        QTest::mousePress(frame.textBrowser()->viewport(), button, Qt::NoModifier, QPoint(20, 20));
        QTest::mouseRelease(frame.textBrowser()->viewport(), button, Qt::NoModifier, QPoint(20, 20));
    }

    ViewDirectionsFrame frame;
    int savedMode = 0;
};

} // namespace

TEST_F(ViewDirectionsFrameTest, StartsCollapsedWithTheVerticalCaption)
{
    EXPECT_FALSE(frame.isExpanded());
    EXPECT_EQ(shownText(), QStringLiteral("视\n图\n说\n明"));
    EXPECT_GE(frame.minimumWidth(), 350);
    EXPECT_GE(frame.minimumHeight(), 65);
}

TEST_F(ViewDirectionsFrameTest, LeftClicksToggleAndReportTheNewState)
{
    // The spy must exist before the clicks, because it records only signals emitted after it is
    // connected.
    QSignalSpy spy(&frame, &ViewDirectionsFrame::mouseClickViewDirecitonsFrame);
    press(Qt::LeftButton);
    press(Qt::LeftButton);
    // An assertion, not an expectation: the lines below index both recorded signals.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_FALSE(spy.at(1).at(0).toBool());
}

TEST_F(ViewDirectionsFrameTest, ARightClickDoesNothing)
{
    QSignalSpy spy(&frame, &ViewDirectionsFrame::mouseClickViewDirecitonsFrame);
    press(Qt::RightButton);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(frame.textBrowser()->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST_F(ViewDirectionsFrameTest, HintsFollowTheViewModeOnlyWhenExpanded)
{
    g_sceneMan->setViewMode(2);
    frame.updateHints();
    EXPECT_EQ(shownText(), QStringLiteral("视\n图\n说\n明"));

    frame.setExpanded(true);
    frame.updateHints();
    EXPECT_TRUE(shownText().contains(QStringLiteral("WASD")));
    // The mode is 2 on entry, so the order 0, 1, 2 makes each pass a real mode change.
    const struct { int mode; const char* start; } cases[] = {
        {0, "鼠标左键选择墙体,双击墙体"}, {1, "鼠标左键选择墙体;鼠标左键点击空白"}, {2, "鼠标左键选择模型"},
    };
    for (const auto& c : cases) {
        g_sceneMan->setViewMode(c.mode);
        frame.updateHints();
        EXPECT_TRUE(shownText().startsWith(QString::fromUtf8(c.start))) << "mode " << c.mode;
    }
}
