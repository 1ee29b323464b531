/*
 * Builds the main view from empty lists and drives its slots directly, checking the tab widget,
 * the two page buttons and the header after the calls. The same state is read from several sides:
 * the page count, the current page, a button's hidden flag and its style sheet. The view slots
 * take a flag that removes a page when true and adds it when false, so a test brings the plan page
 * in with false before it checks what true does.
 */
#include "view/MainViewWidget3.h"

#include "dxf/QDXFViewer.h"
#include "view/GLWidget.h"

#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// The main view is built but never shown: its 3D page needs no GL context then.
class MainViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared first, so the 8 expected after building can only have been set by building the
        // view.
        g_antiAliasSamples = 0;
        view = std::make_unique<MainViewWidget3>(&window, QStringList(), QList<QStringList>(), QList<QStringList>(),
                                                 QList<QList<QStringList>>(), QList<QList<QStringList>>());
    }

    QTabWidget* tabs() const { return view->tabWidget(); }
    bool isActive(QPushButton* b) const
    {
        // A button counts as active when its whole style sheet equals the active style, compared
        // as text.
        return b->styleSheet() == QString::fromLatin1(MainViewWidget3::activeButtonStyle());
    }

    QMainWindow window;
    // Declared after the window so that it is destroyed before it. The view has no parent widget,
    // so this pointer alone owns it.
    std::unique_ptr<MainViewWidget3> view;
};

} // namespace

TEST(MainViewWidget3Build, WithoutAMainWindowNothingIsBuilt)
{
    QWidget notAWindow;
    MainViewWidget3 view(&notAWindow, {}, {}, {}, {}, {});
    EXPECT_EQ(view.tabWidget(), nullptr);
    EXPECT_EQ(view.glWidget(), nullptr);
    EXPECT_EQ(view.glTabIndex(), -1);
    // No assertion follows: the call passes by returning normally although there is no tab widget.
    view.selectTab(QStringLiteral("3D"));
}

TEST_F(MainViewTest, StartsWithTheThreeDPageOnlyAndACollapsedTabBar)
{
    EXPECT_EQ(view->parentWidget(), nullptr);
    ASSERT_EQ(tabs()->count(), 1);
    EXPECT_EQ(tabs()->widget(0), view->glWidget());
    EXPECT_EQ(view->glTabIndex(), 0);
    EXPECT_EQ(tabs()->styleSheet(), QStringLiteral("QTabBar::tab{height:0px;}"));
    EXPECT_TRUE(view->dxfButton()->isHidden());
    EXPECT_FALSE(view->glButton()->isHidden());
    EXPECT_TRUE(isActive(view->glButton()));
    EXPECT_EQ(g_antiAliasSamples, 8);
    EXPECT_EQ(view->glWidget()->format().samples(), 8);
    EXPECT_EQ(view->glWidget()->format().profile(), QSurfaceFormat::CompatibilityProfile);
    EXPECT_EQ(view->headerStrip()->height(), 30);
    EXPECT_TRUE(view->headerSpacer()->isHidden());
    EXPECT_TRUE(tabs()->tabsClosable());
}

TEST_F(MainViewTest, ThePlanPageIsAddedOnceAndMadeCurrentOnlyThen)
{
    view->changeDXFViewSLOT(false);
    ASSERT_EQ(tabs()->count(), 2);
    EXPECT_EQ(tabs()->currentWidget(), view->dxfViewer());
    EXPECT_FALSE(view->dxfButton()->isHidden());
    EXPECT_TRUE(isActive(view->dxfButton()));

    view->selectTab(QStringLiteral("3D"));
    view->changeDXFViewSLOT(false);
    EXPECT_EQ(tabs()->count(), 2);
    EXPECT_EQ(tabs()->currentWidget(), view->glWidget()) << "a present page is not made current again";
    // The highlight moves to the plan button even though the 3D page stays current, so highlight
    // and current page can differ.
    EXPECT_TRUE(isActive(view->dxfButton()));
    EXPECT_FALSE(isActive(view->glButton()));

    view->changeDXFViewSLOT(true);
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_TRUE(view->dxfButton()->isHidden());
    EXPECT_TRUE(isActive(view->glButton()));
}

TEST_F(MainViewTest, TheThreeDPageComesBackAndIsMadeCurrent)
{
    view->changeDXFViewSLOT(false);
    view->change3DViewSLOT(true);
    EXPECT_EQ(view->glTabIndex(), -1);
    EXPECT_TRUE(view->glButton()->isHidden());
    view->change3DViewSLOT(false);
    // Only presence is checked, since the page need not come back at index 0.
    EXPECT_GE(view->glTabIndex(), 0);
    EXPECT_EQ(tabs()->currentWidget(), view->glWidget());
    EXPECT_FALSE(view->glButton()->isHidden());
    EXPECT_TRUE(isActive(view->glButton()));
}

TEST_F(MainViewTest, SelectingAnAbsentPageChangesNothing)
{
    view->selectTab(QStringLiteral("DXF"));
    EXPECT_EQ(tabs()->currentWidget(), view->glWidget());
    view->selectTab(QStringLiteral("plan"));
    EXPECT_EQ(tabs()->currentWidget(), view->glWidget());
}

TEST_F(MainViewTest, ACloseRequestIsOnlyPassedOn)
{
    QSignalSpy spy(view.get(), &MainViewWidget3::tabCloseRequested);
    // Raised by hand in place of a click. The page stays until closeTheTabSLOT is called with its
    // index.
    emit tabs()->tabCloseRequested(0);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
    EXPECT_EQ(tabs()->count(), 1);
    view->closeTheTabSLOT(0);
    EXPECT_EQ(tabs()->count(), 0);
}

TEST_F(MainViewTest, TheTabBarCanBeShown)
{
    view->setTabBarHidden(false);
    EXPECT_EQ(tabs()->styleSheet(), QStringLiteral("QTabBar::tab{height:20px;}"));
}
