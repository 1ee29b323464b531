/*
 * Checks that the help dialog's buttons lead to the right pages below the working folder, without
 * starting a browser. A recording opener is put in place for the length of a scope, a button is
 * clicked, and the address the dialog asked for is read from the opener's list. One test goes
 * through the buttons and the pages shipped with the build, one uses a folder name that is awkward
 * in an address, and one closes the dialog.
 */
#include "app/HelpCenterDialog.h"

#include "platform/UrlOpener.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct PageButton
{
    const char* button;
    const char* page;  // below the working folder
};

// The five buttons that open a page; the dialog's sixth button closes it.
const PageButton kPageButtons[] = {
    {"pushB_interface", "HelpCenter/softwareInterface.html"},
    {"pushB_flat", "HelpCenter/flat.html"},
    {"pushB_panel", "HelpCenter/panel.html"},
    {"pushB_functionKey", "HelpCenter/functionKey.html"},
    {"pushB_configuration", "HelpCenter/configuration.html"},
};

// Looks the button up by its object name, so renaming a widget in the dialog makes this return
// null.
QPushButton* button(const HelpCenterDialog& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

TEST(HelpCenterDialog, EachButtonAsksTheOpenerForItsOwnPageOfTheWorkingFolder)
{
    RecordingUrlOpener opener;
    // Declared before the dialog, so it is destroyed after it and the recorder stays in place for
    // the dialog's whole life.
    UrlOpener::Scope scope(&opener);
    HelpCenterDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (const PageButton& b : kPageButtons) {
        // Emptied for each button, so the single entry expected below can only come from this
        // click.
        opener.opened.clear();
        QPushButton* pushed = button(dialog, b.button);
        ASSERT_NE(pushed, nullptr) << b.button;
        // A picture of the working folder, no text.
        EXPECT_FALSE(pushed->icon().pixmap(55, 55).isNull()) << b.button;
        EXPECT_TRUE(pushed->text().isEmpty()) << b.button;
        QTest::mouseClick(pushed, Qt::LeftButton);
        ASSERT_EQ(opener.opened.size(), 1) << b.button;
        const QUrl url = opener.opened.front();
        EXPECT_EQ(url, QUrl::fromLocalFile(QDir::current().absoluteFilePath(QLatin1String(b.page)))) << b.button;
        EXPECT_TRUE(url.isLocalFile()) << b.button;
        // The build's working folder ships every page.
        EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile()) << url.toLocalFile().toStdString();
    }
    // The demonstration page has a slot of its own but no button.
    opener.opened.clear();
    dialog.openURL4();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.front(), QUrl::fromLocalFile(QDir::current().absoluteFilePath(QStringLiteral("HelpCenter/flash.html"))));
    EXPECT_TRUE(QFileInfo(opener.opened.front().toLocalFile()).isFile());
    // Five page buttons and the closing one; a button added for the demonstration page would
    // change this count.
    EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 6);

    const QString images = testpaths::buildDir() + QStringLiteral("/test-images");
    QDir().mkpath(images);
    // The picture is there to be looked at; the test itself only checks that it could be saved.
    EXPECT_TRUE(dialog.grab().save(images + QStringLiteral("/help-centre.png")));
}

TEST(HelpCenterDialog, AWorkingFolderWithBlanksAndChineseGivesAProperFileUrl)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.path() + QStringLiteral("/我的 设计#1");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString saved = QDir::currentPath();
    // Changed before the dialog is built, so the dialog knows no other working folder than this
    // one.
    QDir::setCurrent(folder);
    RecordingUrlOpener opener;
    opener.result = false;  // a missing page: the opener decides, the dialog says nothing
    {
        UrlOpener::Scope scope(&opener);
        HelpCenterDialog dialog;
        dialog.show();
        QTest::mouseClick(button(dialog, "pushB_flat"), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
    }
    // Put back before the first ASSERT, which would leave the test on failure and keep later tests
    // in the temporary folder. The dialog and the scope are already gone by then.
    QDir::setCurrent(saved);
    ASSERT_EQ(opener.opened.size(), 1);
    const QUrl url = opener.opened.front();
    EXPECT_EQ(url.scheme(), QStringLiteral("file"));
    // The path comes back whole: "#" is not taken for a fragment nor the blank for an end.
    EXPECT_EQ(url.toLocalFile(), QDir(folder).canonicalPath() + QStringLiteral("/HelpCenter/flat.html"));
    EXPECT_TRUE(url.fragment().isEmpty());
}

TEST(HelpCenterDialog, TheClosingButtonClosesTheBox)
{
    RecordingUrlOpener opener;
    UrlOpener::Scope scope(&opener);
    HelpCenterDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("HelpCenterDialog"));
    EXPECT_EQ(dialog.size(), QSize(622, 307));
    dialog.show();
    QPushButton* cancel = button(dialog, "pushB_cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("学会了，不看了！"));
    EXPECT_FALSE(cancel->icon().pixmap(16, 16).isNull());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // Closing must not ask for a page.
    EXPECT_TRUE(opener.opened.isEmpty());
}
