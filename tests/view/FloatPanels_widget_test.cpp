/*
 * Drives the small button panels that float over the 3D view, first each on its own and then
 * through the object that places them. Buttons are found by their tooltip, clicked with simulated
 * mouse events, and judged by the signal they raise. Other tests compare sizes, visible buttons
 * and the picture files named in the style sheets. The last test covers the placing object: the
 * offset from the given point, which panels give way to which, and their deletion along with the
 * parent widget.
 */
#include "platform/StyleFolder.h"
#include "support/TestPaths.h"
#include "view/DoorWindowFloatUI.h"
#include "view/MyFloatUI.h"
#include "view/MyFloatUI2.h"
#include "view/WALLFloatUi.h"

#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Searches the panel's whole child tree, hidden buttons included, and returns the first match.
// Null means no button has that tip, which the tests also use to show that a form lacks one.
QPushButton* buttonWithTip(QWidget* panel, const QString& tip)
{
    for (QPushButton* b : panel->findChildren<QPushButton*>())
        if (b->toolTip() == tip)
            return b;
    return nullptr;
}

// The view the panels float over: shown, as the 3D view is when they appear.
class FloatPanelTest : public ::testing::Test
{
protected:
    // A child widget counts as visible only while its ancestors are shown, so without this show()
    // the isVisible() checks on the panels would fail even after their own show().
    void SetUp() override
    {
        view.resize(600, 400);
        view.show();
    }
    QWidget view;
};

TEST_F(FloatPanelTest, PanelsAreHiddenUntilPlacedAndShownAtTheirSize)
{
    // The panels are handled as plain QWidget pointers, so each row brings its own way to call
    // setPosition. The cast in place is valid only for a panel built by make of the same row.
    struct Case
    {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        std::function<void(QWidget*, int, int)> place;
        QSize size;
        int visibleButtons;
    };
    const Case cases[] = {
        {"furniture", [](QWidget* p) { return new MyFloatUI(p); },
         [](QWidget* w, int x, int y) { static_cast<MyFloatUI*>(w)->setPosition(x, y); }, {80, 20}, 3},
        {"door or window", [](QWidget* p) { return new DoorWindowFloatUI(p); },
         [](QWidget* w, int x, int y) { static_cast<DoorWindowFloatUI*>(w)->setPosition(x, y); }, {60, 20}, 3},
        {"wall drawing", [](QWidget* p) { return new MyFloatUI2(p); },
         [](QWidget* w, int x, int y) { static_cast<MyFloatUI2*>(w)->setPosition(x, y); }, {40, 20}, 2},
        {"wall", [](QWidget* p) { return new WALLFloatUi(p); },
         [](QWidget* w, int x, int y) { static_cast<WALLFloatUi*>(w)->setPosition(x, y); }, {40, 20}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> panel = c.make(&view);
        // Adding a child to a parent that is already on screen does not show it, so the panel
        // stays hidden until its own show().
        EXPECT_FALSE(panel->isVisible());
        c.place(panel, 100, 50);
        EXPECT_EQ(panel->geometry(), QRect(QPoint(100, 50), c.size));
        panel->show();
        EXPECT_TRUE(panel->isVisible());
        // Only visible buttons are counted, because a panel may own more than it shows: the
        // furniture panel has three on screen and at least three hidden ones.
        int visible = 0;
        for (QPushButton* b : panel->findChildren<QPushButton*>()) {
            if (b->isVisible()) {
                ++visible;
                EXPECT_EQ(b->size(), QSize(20, 20));
                EXPECT_TRUE(b->isFlat());
            }
        }
        EXPECT_EQ(visible, c.visibleButtons);
        delete panel;
    }
}

TEST_F(FloatPanelTest, FurniturePanelButtonsEmitAndRememberTheirCode)
{
    auto* panel = new MyFloatUI(&view);
    panel->setPosition(10, 10);
    panel->show();
    EXPECT_EQ(panel->getLastButton(), 0);
    struct Case
    {
        const char* tip;
        const char* signal;
        int code;
    };
    // One panel serves all three rows, so each click must replace the code left by the one before:
    // 0 at the start, then 6, 4 and 5.
    const Case cases[] = {{"关闭", SIGNAL(cancelClicked()), 6}, {"复制", SIGNAL(copyClicked()), 4},
                          {"删除", SIGNAL(deleteClicked()), 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        // The signal is given by its text so that one table can hold different signals. A new spy
        // per row starts the count at zero again.
        QSignalSpy spy(panel, c.signal);
        QPushButton* button = buttonWithTip(panel, QString::fromUtf8(c.tip));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(panel->getLastButton(), c.code);
    }
    // Information, move and rotate are the panel's own buttons (freed with it) but never
    // shown, and nothing reaches their signals from the screen.
    for (const char* tip : {"信息", "平移", "旋转"}) {
        QPushButton* hidden = buttonWithTip(panel, QString::fromUtf8(tip));
        ASSERT_NE(hidden, nullptr) << tip;
        EXPECT_EQ(hidden->parent(), panel);
        EXPECT_FALSE(hidden->isVisible()) << tip;
    }
}

TEST_F(FloatPanelTest, DrawingPanelActsOnReleaseOnly)
{
    auto* panel = new MyFloatUI2(&view);
    panel->setPosition(10, 10);
    panel->show();
    struct Case
    {
        const char* tip;
        const char* signal;
    };
    for (const Case& c : {Case{"确定", SIGNAL(finishBtnClicked())}, Case{"取消", SIGNAL(cancelBtnClicked())}}) {
        SCOPED_TRACE(c.tip);
        QSignalSpy spy(panel, c.signal);
        QPushButton* button = buttonWithTip(panel, QString::fromUtf8(c.tip));
        ASSERT_NE(button, nullptr);
        // Press and release are sent separately, since a single mouseClick could not tell which of
        // the two raises the signal.
        QTest::mousePress(button, Qt::LeftButton);
        EXPECT_EQ(spy.count(), 0);
        QTest::mouseRelease(button, Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1);
    }
    // The delete-only form has neither finish nor cancel.
    MyFloatUI2 deleteOnly(0, 0, &view);
    QSignalSpy deleted(&deleteOnly, SIGNAL(deleteClicked()));
    EXPECT_EQ(buttonWithTip(&deleteOnly, QString::fromUtf8("确定")), nullptr);
    deleteOnly.show();
    QTest::mouseClick(buttonWithTip(&deleteOnly, QString::fromUtf8("删除")), Qt::LeftButton);
    EXPECT_EQ(deleted.count(), 1);
}

TEST_F(FloatPanelTest, DoorWindowAndWallPanelsEmitTheirSignals)
{
    auto* openings = new DoorWindowFloatUI(&view);
    openings->show();
    struct Case
    {
        const char* tip;
        const char* signal;
    };
    const Case cases[] = {{"复制", SIGNAL(copyBtnClicked())}, {"删除", SIGNAL(delBtnClicked())},
                          {"关闭", SIGNAL(closeBtnClicked())}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        QSignalSpy spy(openings, c.signal);
        QTest::mouseClick(buttonWithTip(openings, QString::fromUtf8(c.tip)), Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1);
    }
    auto* wall = new WALLFloatUi(&view);
    wall->show();
    QSignalSpy deleted(wall, SIGNAL(deleteClicked()));
    QTest::mouseClick(buttonWithTip(wall, QString::fromUtf8("删除")), Qt::LeftButton);
    EXPECT_EQ(deleted.count(), 1);
}

TEST_F(FloatPanelTest, ButtonPicturesComeFromTheStyleFolderAndExist)
{
    struct Case
    {
        std::function<QWidget*(QWidget*)> make;
        const char* tip;
        int picture;
    };
    // The number is the first part of the picture's file name. It goes with the button's role and
    // not with the panel: copy is 3 and delete is 4 wherever they appear, and close and cancel
    // share 2.
    const Case cases[] = {
        {[](QWidget* p) { return new MyFloatUI(p); }, "复制", 3},
        {[](QWidget* p) { return new MyFloatUI(p); }, "删除", 4},
        {[](QWidget* p) { return new MyFloatUI(p); }, "关闭", 2},
        {[](QWidget* p) { return new MyFloatUI2(p); }, "确定", 1},
        {[](QWidget* p) { return new MyFloatUI2(p); }, "取消", 2},
        {[](QWidget* p) { return new DoorWindowFloatUI(p); }, "复制", 3},
        {[](QWidget* p) { return new WALLFloatUi(p); }, "删除", 4},
    };
    // Captures what stands between "url(" and the next closing parenthesis, so the paths come out
    // in the order the sheet names them.
    const QRegularExpression url(QStringLiteral("url\\(([^)]*)\\)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        std::unique_ptr<QWidget> panel(c.make(&view));
        QPushButton* button = buttonWithTip(panel.get(), QString::fromUtf8(c.tip));
        ASSERT_NE(button, nullptr);
        const QString sheet = button->styleSheet();
        // A remaining "%1" would mean that a path was never filled into the sheet's template.
        EXPECT_FALSE(sheet.contains(QLatin1String("%1"))) << sheet.toStdString();
        QStringList pictures;
        for (auto it = url.globalMatch(sheet); it.hasNext();)
            pictures << it.next().captured(1);
        const QString n = QString::number(c.picture);
        // The sheet names three pictures, the last two the same. For copy, with number 3, they are
        // 3-4.png, 3-5.png and 3-5.png under the style folder's floatui.
        ASSERT_EQ(pictures, QStringList({g_styleDir + QStringLiteral("/floatui/") + n + QStringLiteral("-4.png"),
                                         g_styleDir + QStringLiteral("/floatui/") + n + QStringLiteral("-5.png"),
                                         g_styleDir + QStringLiteral("/floatui/") + n + QStringLiteral("-5.png")}));
        // The working folder the program runs in has them.
        for (const QString& p : pictures)
            EXPECT_TRUE(QFileInfo(testpaths::workDir() + QLatin1Char('/') + p).isFile()) << p.toStdString();
    }
}

} // namespace

#include "view/ViewFloatPanels.h"

namespace {

TEST_F(FloatPanelTest, TheViewPlacesItsPanelsBesideThePointAndHidesThemByGroup)
{
    // These pointers are declared outside the block so that they outlive the parent widget.
    // QPointer turns null when its object is destroyed, which makes the deletion visible
    // afterwards.
    QPointer<QWidget> furniture, drawing, openings, wall;
    {
        auto* owner = new QWidget(&view);
        owner->resize(600, 400);
        owner->show();
        ViewFloatPanels panels(owner);
        furniture = panels.furniturePanel();
        drawing = panels.drawWallPanel();
        openings = panels.doorWindowPanel();
        wall = panels.wallPanel();
        for (QWidget* p : {furniture.data(), drawing.data(), openings.data(), wall.data()}) {
            EXPECT_EQ(p->parentWidget(), owner);
            EXPECT_FALSE(p->isVisible());
        }

        // Panels are placed 10 to the right of the point and 4 below it, so (100, 50) becomes
        // (110, 54). The offset is added here, as setPosition alone uses the point unchanged.
        panels.showFurniturePanel(QPoint(100, 50));
        EXPECT_EQ(furniture->geometry(), QRect(110, 54, 80, 20));
        EXPECT_EQ(furniture->styleSheet(), QString::fromLatin1(ViewFloatPanels::shownStyle()));
        panels.showDrawWallPanel(true, 200, 100);
        EXPECT_EQ(drawing->geometry(), QRect(210, 104, 40, 20));
        EXPECT_TRUE(drawing->isVisible());
        EXPECT_FALSE(furniture->isVisible());

        panels.showDoorWindowPanel(QPoint(0, 0));
        EXPECT_EQ(openings->geometry(), QRect(10, 4, 60, 20));
        // The wall panel replaces the door and window panel but leaves the wall drawing panel on
        // screen.
        panels.showWallPanel(QPoint(30, 30));
        EXPECT_EQ(wall->geometry(), QRect(40, 34, 40, 20));
        EXPECT_FALSE(openings->isVisible());
        EXPECT_TRUE(drawing->isVisible());

        // The wall drawing panel is not part of this group. It stays until showDrawWallPanel is
        // called with false.
        panels.hideFloatPanels();
        EXPECT_FALSE(wall->isVisible());
        EXPECT_TRUE(drawing->isVisible());
        panels.showDrawWallPanel(false, 0, 0);
        EXPECT_FALSE(drawing->isVisible());
        delete owner;
    }
    // They went with the view.
    EXPECT_TRUE(furniture.isNull() && drawing.isNull() && openings.isNull() && wall.isNull());
}

} // namespace
