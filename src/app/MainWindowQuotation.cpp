// The main window's quotation commands: the quotation button opens the report window at
// market prices; the partner shop's login road opens it with member prices.
#include "app/MainWindow.h"

#include "app/AuthorityCheck.h"
#include "app/MaterialReportDialog.h"

void MainWindow::onExportPriceBtnClicked()
{
    MaterialExportNoLogin();
}

void MainWindow::MaterialExportNoLogin()
{
    MaterialExportToTable(QStringLiteral("0"));
}

void MainWindow::MaterialExportToTable(const QString& flag)
{
    // A new quotation replaces the open one. The window has no parent and runs no event loop
    // of its own: it is shown beside the main window, which closes it when it closes.
    if (reportDialog) {
        reportDialog->close();
        delete reportDialog;
        reportDialog = nullptr;
    }
    reportDialog = new MaterialReportDialog(nullptr, flag);
    reportDialog->resize(800, 600);
    reportDialog->show();
}

void MainWindow::MaterialExport()
{
    if (!authorityCheck) {
        authorityCheck = new AuthorityCheck;
        connect(authorityCheck, &AuthorityCheck::verifySucced, this, &MainWindow::MaterialExportToTable);
    }
    authorityCheck->showLoginDialog();
}

void MainWindow::closeQuotation()
{
    delete reportDialog;
    reportDialog = nullptr;
    delete authorityCheck;
    authorityCheck = nullptr;
}
