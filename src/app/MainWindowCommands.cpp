// The main window's command slots whose commands are not built yet: the documents (new,
// open, save, imports, printing), the exports, the catalogue and quotation commands, the
// view switches and the help dialogs. Each slot exists so that its action, button or
// panel signal is wired; it does nothing until its command is built.
#include "app/MainWindow.h"


void MainWindow::toggleFullScreen() {}

void MainWindow::leaveFullScreen()
{
    showMaximized();
}

void MainWindow::show3DViewSLOT() {}
void MainWindow::showDXFViewSLOT() {}
void MainWindow::updateCheckedState(int) {}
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
void MainWindow::cailiaoButtonClicked() {}
void MainWindow::MouseOverRightTab() {}
void MainWindow::MouseOutRightTab() {}
void MainWindow::ExportRendScene() {}
void MainWindow::ExportModels() {}
void MainWindow::OnOpenHouseTmp(QString) {}
void MainWindow::showSettingDialog() {}
void MainWindow::onUserModelsButtonClicked() {}
void MainWindow::showHelpCenter() {}
void MainWindow::VersionUpdate() {}
void MainWindow::UpdateModelInfo() {}
void MainWindow::showAboutSoftware() {}

bool MainWindow::onClickNewHouseBtn()
{
    return false;
}

void MainWindow::onClickTimeFrameBtn() {}
void MainWindow::onClickRenderModeBtn() {}
void MainWindow::onClickDeleteBtn() {}
void MainWindow::onClickChangeViewBtn() {}
