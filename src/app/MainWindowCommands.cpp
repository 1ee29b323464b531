// The main window's small command slots that belong to no larger group.
#include "app/MainWindow.h"

#include <QPushButton>

void MainWindow::UncheckedDrawWallBtnSLOT()
{
    // Drawing was finished from the view's panel: the button no longer shows it on.
    drawWallBtn->setChecked(false);
}

