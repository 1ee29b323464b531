// The main window's command slots whose commands are not built yet: the imports, printing,
// the exports, the catalogue and quotation commands. Each slot exists so that its action,
// button or panel signal is wired; it does nothing until its command is built.
#include "app/MainWindow.h"

#include <QPushButton>

void MainWindow::UncheckedDrawWallBtnSLOT()
{
    // Drawing was finished from the view's panel: the button no longer shows it on.
    drawWallBtn->setChecked(false);
}

void MainWindow::openDxf() {}
void MainWindow::openBgPic() {}
void MainWindow::print() {}
void MainWindow::printPre() {}
void MainWindow::ExportRendScene() {}
void MainWindow::ExportModels() {}
void MainWindow::onUserModelsButtonClicked() {}
void MainWindow::UpdateModelInfo() {}
