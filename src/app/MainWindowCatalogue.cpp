// The window's catalogue commands: the download and update roads live in CatalogueDownloads;
// the window only calls them.
#include "app/MainWindow.h"

#include "app/CatalogueDownloads.h"

QDownloadProgressDialog* MainWindow::catalogueProgressDialog() const
{
    return catalogueDownloads->progressDialog();
}

QStringList MainWindow::failedProductIds() const
{
    return catalogueDownloads->failedProductIds();
}

bool MainWindow::modelUpdateRunning() const
{
    return catalogueDownloads->updateRunning();
}

bool MainWindow::downloadMissingModel()
{
    return catalogueDownloads->downloadMissing(idsToDownload);
}

void MainWindow::UpdateModelInfo()
{
    catalogueDownloads->updateModelFolder();
}
