// The main window's command slots whose commands are not built yet: the documents (new,
// open, save, imports, printing), the exports, the catalogue and quotation commands. Each
// slot exists so that its action, button or panel signal is wired; it does nothing until
// its command is built.
#include "app/MainWindow.h"


void MainWindow::UncheckedDrawWallBtnSLOT() {}

bool MainWindow::newFile()
{
    return false;
}

void MainWindow::openDxf() {}
void MainWindow::openXML() {}
void MainWindow::openBgPic() {}

bool MainWindow::save()
{
    return false;
}

void MainWindow::saveAs() {}
void MainWindow::print() {}
void MainWindow::printPre() {}
void MainWindow::ExportRendScene() {}
void MainWindow::ExportModels() {}
void MainWindow::OnOpenHouseTmp(QString) {}
void MainWindow::onUserModelsButtonClicked() {}
void MainWindow::UpdateModelInfo() {}

bool MainWindow::onClickNewHouseBtn()
{
    return false;
}

