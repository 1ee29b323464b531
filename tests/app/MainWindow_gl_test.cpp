/*
 * Tests the main window from outside with GoogleTest and Qt's test helpers: its actions and menus,
 * its layout as the size changes, its global managers and its questions on closing. The fixture
 * builds a real window for each test inside a temporary working folder and takes it down
 * afterwards. Tests that depend on laid-out geometry, focus or closing call showWindow first,
 * while those on actions, menus and managers read the window as constructed. Helpers find actions
 * by text and buttons by picture name, and a prompter installed for a scope answers boxes in place
 * of a person.
 */
#include "app/MainWindow.h"

#include "texture/ContextManager.h"
#include "texture/TextureMan.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "app/LeftFrame.h"
#include "app/RightWidget.h"
#include "app/WebView.h"
#include "models/CModelMan.h"
#include "platform/Prompter.h"
#include "support/ChineseTexts.h"
#include "view/GLWidget.h"
#include "view/MainViewWidget3.h"
#include "view/TextBrowser.h"
#include "view/ViewDirectionsFrame.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Answers every question with one button and counts the questions.
class CountingPrompter : public Prompter
{
public:
    explicit CountingPrompter(const QString& answer) : m_answer(answer) {}
    // Replies with the index of the first button whose text equals the wanted answer, so 2 if it
    // is on the third button, or -1 when no button has that text. The text check is non-fatal: a
    // box that fails it is still counted and answered.
    int ask(const PromptBox& box) override
    {
        EXPECT_EQ(chinese::missingIn(box), "") << box.text.toStdString();
        ++questions;
        lastText = box.text;
        for (int i = 0; i < box.buttons.size(); ++i) {
            if (box.buttons[i].text == m_answer)
                return i;
        }
        return -1;
    }
    int questions = 0;
    QString lastText;

private:
    QString m_answer;
};

// The window, built in a fresh working folder "work" inside a temporary folder.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failure here ends SetUp, and GoogleTest then skips the test body, so no test runs with
        // a null window.
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkdir(QStringLiteral("work"));
        savedDir = QDir::currentPath();
        // The working folder must change before the window is built, because the window makes its
        // folders relative to it: "model" lands inside "work" and "UserModel" beside it, both
        // still under root.
        QDir::setCurrent(root.filePath(QStringLiteral("work")));
        window = std::make_unique<MainWindow>();
    }
    void TearDown() override
    {
        // The window is destroyed while its own working folder is still current. Switching back
        // has to come before root is destroyed with the fixture, since Windows refuses to remove a
        // folder that is a process's current one.
        window.reset();
        QDir::setCurrent(savedDir);
    }

    void showWindow()
    {
        window->updateWindowTitle();
        window->showMaximized();
        // A failed ASSERT returns from this helper only. The calling test is marked as failed but
        // carries on with its next line.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The match is on the exact text, including the "&" that marks the mnemonic. Null means no
    // action has it, so callers check before using the result.
    QAction* action(const QString& text) const
    {
        for (QAction* a : window->findChildren<QAction*>()) {
            if (a->text() == text)
                return a;
        }
        return nullptr;
    }

    QPushButton* topBarButton(const QString& stem) const
    {
        // The search is recursive and reads a dynamic property. A button without that property
        // yields an empty string and so matches none of the stems asked for here.
        for (QPushButton* b : window->topBarWidget()->findChildren<QPushButton*>()) {
            if (b->property("pictureStem").toString() == stem)
                return b;
        }
        return nullptr;
    }

    QTemporaryDir root;
    QString savedDir;
    std::unique_ptr<MainWindow> window;
};

struct ActionCase
{
    const char* text;
    const char* statusTip;
    QKeySequence::StandardKey shortcut; // UnknownKey: none
    bool checkable;
    bool checked;
    const char* menu; // "": in no menu
};

} // namespace

TEST_F(MainWindowTest, EveryActionHasItsTextShortcutAndCheckState)
{
    const ActionCase cases[] = {
        {"&新建", "Create a new file", QKeySequence::New, false, false, "文件"},
        {"打开XML户型", "打开XML户型", QKeySequence::Open, false, false, "文件"},
        {"导入图片户型", "导入图片户型", QKeySequence::UnknownKey, false, false, "文件"},
        {"导入DXF户型", "导入DXF户型", QKeySequence::UnknownKey, false, false, "文件"},
        {"打开用户模型", "", QKeySequence::UnknownKey, false, false, "文件"},
        {"&保存", "Save a file", QKeySequence::Save, false, false, "文件"},
        {"&另存为", "Save as a file", QKeySequence::SaveAs, false, false, "文件"},
        {"&打印", "Print a file", QKeySequence::Print, false, false, "文件"},
        {"&打印预览", "", QKeySequence::UnknownKey, false, false, "文件"},
        {"&退出", "Quit", QKeySequence::Quit, false, false, "文件"},
        {"三维视图区", "Show 3D View", QKeySequence::UnknownKey, true, true, "视图"},
        {"户型图区", "Show DXF View", QKeySequence::UnknownKey, true, false, "视图"},
        {"&蓝色风格", "Motify", QKeySequence::UnknownKey, true, true, ""},
        {"&绿色风格", "Vista", QKeySequence::UnknownKey, true, false, ""},
        {"&帮助中心", "帮助中心", QKeySequence::HelpContents, false, false, "帮助"},
        {"&检查更新", "检查更新", QKeySequence::UnknownKey, false, false, ""},
        {"&本地模型更新", "本地模型更新", QKeySequence::UnknownKey, false, false, "帮助"},
        {"&关于我们", "关于我们", QKeySequence::UnknownKey, false, false, "帮助"},
    };
    for (const ActionCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        QAction* a = action(text);
        ASSERT_NE(a, nullptr) << c.text;
        EXPECT_EQ(a->statusTip(), QString::fromUtf8(c.statusTip)) << c.text;
        // Standard keys differ between platforms, so the expected list is asked of Qt and not
        // written out. Where the platform binds no key to, say, Quit, the action must have no
        // shortcut either.
        const QList<QKeySequence> expected =
            c.shortcut == QKeySequence::UnknownKey ? QList<QKeySequence>() : QKeySequence::keyBindings(c.shortcut);
        EXPECT_EQ(a->shortcuts(), expected) << c.text;
        EXPECT_EQ(a->isCheckable(), c.checkable) << c.text;
        EXPECT_EQ(a->isChecked(), c.checked) << c.text;
        QString inMenu;
        // An action's associated objects include tool bars and other widgets as well as menus,
        // hence the cast. With no menu among them inMenu stays empty, which is what the style
        // actions and the update check expect.
        for (QObject* w : a->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(w))
                inMenu = menu->title();
        }
        EXPECT_EQ(inMenu, QString::fromUtf8(c.menu)) << c.text;
    }
}

TEST_F(MainWindowTest, MenusAreReachedThroughTheToolBarOnly)
{
    // The window is not shown in this test, so isVisible would be false for every child. isHidden
    // tells whether the widget itself is hidden.
    EXPECT_TRUE(window->menuBar()->isHidden());
    QStringList buttons;
    for (QToolButton* b : window->mainToolBar()->findChildren<QToolButton*>()) {
        if (b->menu())
            buttons << b->text();
    }
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("文件"), QStringLiteral("视图"), QStringLiteral("帮助")}));
    EXPECT_EQ(window->mainToolBar()->height(), 30);
    EXPECT_FALSE(window->mainToolBar()->isMovable());
    EXPECT_TRUE(window->settingsButton()->isHidden());
    // QMainWindow shows this menu on a right click over its bars, with entries to hide them.
    // Returning null removes it, so the tool bar that carries the menus cannot be switched off
    // that way.
    EXPECT_EQ(window->createPopupMenu(), nullptr);

    QMenu* help = nullptr;
    for (QMenu* m : window->menuBar()->findChildren<QMenu*>()) {
        if (m->title() == QStringLiteral("帮助"))
            help = m;
    }
    ASSERT_NE(help, nullptr);
    QStringList entries;
    for (QAction* a : help->actions())
        entries << a->text();
    // A separator is an action with empty text, so comparing the whole list also proves there is
    // none between the entries, besides fixing their order.
    EXPECT_EQ(entries, (QStringList{QStringLiteral("&帮助中心"), QStringLiteral("&本地模型更新"), QStringLiteral("&关于我们")}));
}

TEST_F(MainWindowTest, TheTopBarHoldsNinePictureButtonsInOrder)
{
    const struct { const char* stem; QSize size; bool checkable; QKeySequence shortcut; } cases[] = {
        {"xinjian", {60, 53}, true, {}},
        {"daochutupian", {60, 53}, false, QKeySequence(Qt::Key_O)},
        {"daochumoxing", {60, 53}, true, {}},
        {"qiangtigouzao", {60, 60}, true, QKeySequence(Qt::Key_B)},
        {"shanchu", {60, 60}, true, {}},
        {"xuanran/sudu", {60, 53}, true, {}},
        {"shiduan/shiduan", {60, 53}, true, {}},
        {"shitu/ding", {60, 60}, true, {}},
        {"qingdan", {60, 60}, true, {}},
    };
    showWindow();
    // Starts below zero so that a first button at x = 0 passes. The comparison is strict, so two
    // buttons at the same x fail as well.
    int previousX = -1;
    for (const auto& c : cases) {
        QPushButton* b = topBarButton(QString::fromLatin1(c.stem));
        ASSERT_NE(b, nullptr) << c.stem;
        EXPECT_EQ(b->size(), c.size) << c.stem;
        EXPECT_EQ(b->isCheckable(), c.checkable) << c.stem;
        EXPECT_EQ(b->shortcut(), c.shortcut) << c.stem;
        EXPECT_TRUE(b->isFlat()) << c.stem;
        EXPECT_GT(b->x(), previousX) << c.stem << " is out of order";
        previousX = b->x();
        const QString sheet = b->styleSheet();
        // A stem may carry a subfolder: "xuanran/sudu" must give ./style/Corvida/xuanran/sudu.png,
        // and the hover picture adds "-hover" before the extension.
        EXPECT_TRUE(sheet.contains(QStringLiteral("./style/Corvida/%1.png").arg(QLatin1String(c.stem)))) << c.stem;
        EXPECT_TRUE(sheet.contains(QStringLiteral("./style/Corvida/%1-hover.png").arg(QLatin1String(c.stem)))) << c.stem;
    }
    // The bar holds its tallest buttons whole: nothing of a picture (nor its caption) is cut.
    EXPECT_EQ(window->topBarWidget()->height(), 64);
    for (const auto& c : cases) {
        const QPushButton* b = topBarButton(QString::fromLatin1(c.stem));
        ASSERT_NE(b, nullptr) << c.stem;
        // geometry() is in the coordinates of the button's parent, so this comparison with the
        // bar's own rect relies on the buttons being direct children of the bar.
        EXPECT_TRUE(window->topBarWidget()->rect().contains(b->geometry())) << c.stem << " is cut off by the bar";
    }
    EXPECT_EQ(window->bottomBarWidget()->height(), 20);
    EXPECT_EQ(window->logoWidget()->size(), QSize(177, 80));
}

TEST_F(MainWindowTest, BDrawsWallsAndNeverDeletes)
{
    showWindow();
    QPushButton* drawWall = topBarButton(QStringLiteral("qiangtigouzao"));
    QPushButton* erase = topBarButton(QStringLiteral("shanchu"));
    ASSERT_TRUE(drawWall && erase);
    // Shortcuts reach only the active window. Other test programs share the screen and
    // activate windows of their own: ask again until this one is active. The key then goes in
    // at once, before any event could change that.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Runs on each poll of qWaitFor, so activation is requested again and again until the
            // focus arrives. The 60 seconds are an upper limit; the wait ends at the first true.
            if (QGuiApplication::focusWindow() == window->windowHandle())
                return true;
            window->activateWindow();
            return false;
        },
        60000))
        << "the window never became active";
    QTest::keyClick(window.get(), Qt::Key_B);
    EXPECT_TRUE(QTest::qWaitFor([&] { return drawWall->isChecked(); }, 30000));
    // Read only after the wall button has become checked, when the key press has demonstrably been
    // handled. Read earlier, it would pass without proving anything.
    EXPECT_FALSE(erase->isChecked());
}

TEST_F(MainWindowTest, LayoutAfterConstruction)
{
    showWindow();
    EXPECT_TRUE(window->rightWidget()->isHidden());
    QSplitter* splitter = window->centralSplitter();
    ASSERT_EQ(splitter->count(), 3);
    EXPECT_EQ(splitter->widget(0), window->topBarWidget());
    EXPECT_EQ(splitter->widget(2), window->bottomBarWidget());
    // Disabled handles cannot be dragged, which keeps the top and bottom bars at their heights. A
    // splitter has one handle per widget, and the one at index 0 stays hidden.
    for (int i = 0; i < splitter->count(); ++i)
        EXPECT_FALSE(splitter->handle(i)->isEnabled()) << "handle " << i;
    // The button's x equals the panel's width, and the panel starts at x = 0, so the tab sits
    // directly against the panel's right edge.
    EXPECT_EQ(window->catalogueTabButton()->geometry(), QRect(window->catalogueFrame()->width(), 300, 30, 100));
    EXPECT_EQ(window->catalogueFrame()->pos(), QPoint(0, 31));
    EXPECT_EQ(window->viewHintsFrame()->size(), QSize(350, 65));
    EXPECT_EQ(window->styleSheet(), QStringLiteral("QMainWindow{min-width:1000px;min-height:700px}"));
}

TEST_F(MainWindowTest, TheHintsStripStaysAtTheViewsBottomRightAsTheWindowChanges)
{
    showWindow();
    const QWidget* view = window->mainViewWidget();
    ViewDirectionsFrame* hints = window->viewHintsFrame();
    // Collapsed, 15 px of it inside the view's right edge, 65 px above its bottom; expanded,
    // all of it.
    const auto expectAtBottomRight = [&](const char* when) {
        SCOPED_TRACE(when);
        QCoreApplication::processEvents();
        const int inside = hints->isExpanded() ? 350 : 15;
        EXPECT_EQ(hints->geometry(), QRect(view->width() - inside, view->height() - 65, 350, 65));
    };
    expectAtBottomRight("shown");
    window->showNormal();
    window->resize(1100, 760);
    // Window systems may apply a resize later, so the size is waited for. 1100 by 760 lies above
    // the minimum of 1000 by 700 and can be granted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(1100, 760); }, 30000));
    expectAtBottomRight("a window narrower than the screen");
    // The catalogue panel ends inside the shorter view, and its page is no taller than the
    // panel shows: the wheel over the page reaches all of it.
    const QRect catalogue = window->catalogueFrame()->geometry();
    EXPECT_EQ(catalogue.top(), 31);
    // QRect::bottom() is top + height - 1, so the panel ends on the view's last pixel row. In a
    // view 600 px high that is 599, for a panel height of 569.
    EXPECT_EQ(catalogue.bottom(), view->height() - 1);
    EXPECT_EQ(window->catalogueFrame()->webView()->height(),
              window->catalogueFrame()->scrollArea()->viewport()->height());
    // The press goes to the viewport because a scroll area receives its mouse events there, not on
    // the outer widget.
    QTest::mousePress(hints->textBrowser()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The placement check adapts to isExpanded(), so it would also accept a strip that stayed
    // collapsed. This line is what proves the press expanded it.
    ASSERT_TRUE(hints->isExpanded());
    expectAtBottomRight("expanded");
    window->resize(1300, 900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->size() == QSize(1300, 900); }, 30000));
    expectAtBottomRight("expanded, the window larger");
}

TEST_F(MainWindowTest, TheTitleIsTheNameBlanksAndTheHouseName)
{
    showWindow();
    const QString title = window->windowTitle();
    EXPECT_TRUE(title.startsWith(QStringLiteral("Tessaly "))) << title.toStdString();
    EXPECT_TRUE(title.endsWith(QStringLiteral(" 新户型"))) << title.toStdString();
    // The blanks grow with the width by integer division: 1100 px gives 122 + 1 = 123. Every blank
    // in the title counts, so a house name containing one would change the sum.
    EXPECT_EQ(title.count(QLatin1Char(' ')), window->width() / 9 + 1);
}

TEST_F(MainWindowTest, EscapeOutsideFullScreenDoesNothing)
{
    showWindow();
    const Qt::WindowStates before = window->windowState();
    const QString title = window->windowTitle();
    QTest::keyClick(window.get(), Qt::Key_Escape);
    // Gives events posted by the key press time to run, so that a delayed close or state change
    // would still be caught.
    QTest::qWait(50);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowState(), before);
    EXPECT_EQ(window->windowTitle(), title);
}

TEST_F(MainWindowTest, ManagersLiveWithTheWindowAndTheFoldersAreMade)
{
    EXPECT_NE(g_house, nullptr);
    EXPECT_NE(g_textureMan, nullptr);
    EXPECT_EQ(CTextureMan::instance(), g_textureMan);
    EXPECT_NE(g_contextManager, nullptr);
    EXPECT_NE(g_modelMan, nullptr);
    EXPECT_NE(g_glWidget, nullptr);
    for (const char* folder : {"UserHouseTmpl", "UserModel", "work/model", "work/HouseTmpl"})
        EXPECT_TRUE(QFileInfo(root.filePath(QString::fromLatin1(folder))).isDir()) << folder;
    // Destroys the window inside the test so that the globals can be checked afterwards. They must
    // return to null, or code running between two windows would hold dangling pointers. The later
    // reset in TearDown then does nothing.
    window.reset();
    EXPECT_EQ(g_house, nullptr);
    EXPECT_EQ(g_textureMan, nullptr);
    EXPECT_EQ(g_contextManager, nullptr);
    EXPECT_EQ(g_modelMan, nullptr);
    EXPECT_EQ(CTextureMan::instance(), nullptr);
    EXPECT_EQ(g_glWidget, nullptr);
}

TEST_F(MainWindowTest, ClosingAnEmptyDesignAsksNothing)
{
    showWindow();
    // The prepared answer is cancel, so a question asked by mistake would show up in the count.
    // The prompter is declared before its scope and therefore outlives it.
    CountingPrompter prompter(QStringLiteral("取消"));
    PrompterScope scope(&prompter);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(prompter.questions, 0);
}

TEST_F(MainWindowTest, ClosingADesignWithContentAsksToSave)
{
    showWindow();
    // A single default-constructed wall is enough for the design to count as non-empty.
    g_house->walls.append(new CWall());
    {
        // The inner block ends the first scope before the second prompter is installed. Cancelling
        // must leave the window open, which is what allows the second close below.
        CountingPrompter cancel(QStringLiteral("取消"));
        PrompterScope scope(&cancel);
        EXPECT_FALSE(window->close());
        EXPECT_EQ(cancel.questions, 1);
        EXPECT_EQ(cancel.lastText, QStringLiteral("文档非空，需要保存信息吗？"));
        EXPECT_TRUE(window->isVisible());
    }
    CountingPrompter discard(QStringLiteral("放弃保存"));
    PrompterScope scope(&discard);
    // Discarding closes after exactly one question, with no further box about a file name or a
    // failed save.
    EXPECT_TRUE(window->close());
    EXPECT_EQ(discard.questions, 1);
}
