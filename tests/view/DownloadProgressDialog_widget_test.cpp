/*
 * Builds the progress dialog through both constructors and compares its widgets, layout and
 * signals with the expected ones. The parent-only form is the download set-up, while the form with
 * a leading number has an OK button and no description bar. The last test fills the global update
 * map, has the dialog turn it into rows, and follows one button click to the signal it raises.
 * That map outlives a test, so it is cleared before and after use.
 */
#include "view/DownloadProgressDialog.h"

#include "catalogue/ModelUpdateMap.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

TEST(DownloadProgressDialog, TheDownloadSetUpShowsTheStatusAndThePackageBarOnly)
{
    QWidget owner;
    auto* dialog = new QDownloadProgressDialog(&owner);
    EXPECT_EQ(dialog->parentWidget(), &owner);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("模型下载"));
    EXPECT_EQ(dialog->stateLabel->text(), QStringLiteral("正在下载"));
    EXPECT_EQ(dialog->infoLabel->text(), QStringLiteral("信息下载"));
    EXPECT_EQ(dialog->okButton, nullptr);
    EXPECT_EQ(dialog->buttonGroup, nullptr);
    ASSERT_EQ(dialog->layout(), dialog->dialogGrid);
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    dialog->dialogGrid->getItemPosition(dialog->dialogGrid->indexOf(dialog->stateLabel), &row, &column, &rowSpan,
                                        &columnSpan);
    EXPECT_EQ(QList<int>({row, column}), QList<int>({0, 1}));
    dialog->dialogGrid->getItemPosition(dialog->dialogGrid->indexOf(dialog->progressBar), &row, &column, &rowSpan,
                                        &columnSpan);
    EXPECT_EQ(QList<int>({row, column, rowSpan, columnSpan}), QList<int>({2, 0, 1, 3}));
    // indexOf gives -1 for a widget the layout does not hold. The bar itself does exist here,
    // unlike in the update set-up, where the pointer is null.
    EXPECT_EQ(dialog->dialogGrid->indexOf(dialog->infoBar), -1) << "the description bar is not placed";
    EXPECT_EQ(dialog->dialogGrid->spacing(), 20);
    EXPECT_EQ(dialog->dialogGrid->contentsMargins(), QMargins(30, 30, 30, 30));
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);

    dialog->show();
    EXPECT_TRUE(dialog->stateLabel->isVisible());
    EXPECT_TRUE(dialog->progressBar->isVisible());
    EXPECT_FALSE(dialog->infoBar->isVisible());
    EXPECT_FALSE(dialog->infoLabel->isVisible());

    // Escape is the user's cancel.
    QSignalSpy rejected(dialog, &QDialog::rejected);
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(dialog->isVisible());
}

TEST(DownloadProgressDialog, TheUpdateSetUpsOkButtonIsHiddenAndRejectsWhenShown)
{
    QWidget owner;
    // Declared after its parent, the dialog is destroyed first and leaves the owner's child list,
    // so the owner does not delete a stack object.
    QDownloadProgressDialog dialog(1, &owner);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("模型更新"));
    EXPECT_EQ(dialog.stateLabel->text(), QStringLiteral("正在更新"));
    ASSERT_NE(dialog.okButton, nullptr);
    EXPECT_EQ(dialog.okButton->text(), QStringLiteral("确定"));
    EXPECT_EQ(dialog.infoBar, nullptr);
    dialog.show();
    EXPECT_FALSE(dialog.okButton->isVisible());
    dialog.okButton->show();
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.okButton->click();
    EXPECT_EQ(rejected.count(), 1);
}

TEST(DownloadProgressDialog, TheUpdateListHasARowPerTaskAndItsButtonsAskForThem)
{
    g_modelUpdateMap.clear();
    // The value selects the tasks: 0 gives json, 1 gives zip and 2 gives both, json first. These
    // three ids therefore make 1 + 2 + 1 = 4 rows, numbered in id order.
    g_modelUpdateMap.insert(QStringLiteral("2000001"), 0);
    g_modelUpdateMap.insert(QStringLiteral("2000002"), 2);
    g_modelUpdateMap.insert(QStringLiteral("2000003"), 1);
    QWidget owner;
    QDownloadProgressDialog dialog(&owner);
    // A widget refuses a second layout while it still has one, so the constructor's must go first.
    delete dialog.layout();  // a dialog whose layout is not set yet
    dialog.buildUpdateList();
    g_modelUpdateMap.clear();
    ASSERT_NE(dialog.buttonGroup, nullptr);
    EXPECT_EQ(dialog.updateBars.size(), 4);
    EXPECT_EQ(dialog.buttonTasks.value(0), QStringLiteral("2000001|json"));
    EXPECT_EQ(dialog.buttonTasks.value(1), QStringLiteral("2000002|json"));
    EXPECT_EQ(dialog.buttonTasks.value(2), QStringLiteral("2000002|zip"));
    EXPECT_EQ(dialog.buttonTasks.value(3), QStringLiteral("2000003|zip"));
    QSignalSpy asked(&dialog, &QDownloadProgressDialog::startProgressDownload);
    // Button 2 stands for "2000002|zip", which the signal carries as the id and the number 1.
    dialog.buttonGroup->button(2)->click();
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked.at(0).at(0).toString(), QStringLiteral("2000002"));
    EXPECT_EQ(asked.at(0).at(1).toLongLong(), 1);
}
