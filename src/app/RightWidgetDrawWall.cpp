// The draw-wall command of the right panel (the top bar's draw-wall button and B).
#include "app/RightWidget.h"

#include "app/MyPushButton.h"
#include "app/TopBarStyle.h"
#include "app/ViewModeCommand.h"
#include "view/HouseEditor.h"
#include "view/WallDrawingTool.h"

void RightWidget::ClickDrawWallBtn()
{
    uncheckOthers(m_buttons[DrawWall]);
    CHouseEditor* editor = g_houseEditor;
    CWallDrawingTool* walls = editor ? CWallDrawingTool::installedIn(*editor) : nullptr;
    if (!walls)
        return;
    if (editor->isDrawWallMode()) {
        walls->setDrawWallMode(false, editor->viewMode() == 0);
        return;
    }
    // Walls are drawn in the plan view; the change-view tool shows its own pictures again.
    ViewModeCommand::switchTo(0);
    m_buttons[ChangeView]->setStyleSheet(pictureButtonStyle(toolPicture(9, 1), toolPicture(9, 2), toolPicture(9, 3)));
    walls->setDrawWallMode(true, true);
}
