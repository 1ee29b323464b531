// The draw-wall command of the right panel (the top bar's draw-wall button and B).
#include "app/RightWidget.h"

#include "app/MyPushButton.h"
#include "app/TopBarStyle.h"
#include "app/ViewModeCommand.h"
#include "view/HouseEditor.h"

void RightWidget::ClickDrawWallBtn()
{
    // The draw-walls button keeps the state its click gave it. Switching wall drawing on
    // and off belongs to the wall-drawing tool in the house editor's slot; this is the
    // panel's part of the command.
    uncheckOthers(m_buttons[DrawWall]);
    CHouseEditor* editor = CHouseEditor::instance();
    if (editor && editor->isDrawWallMode())
        return;
    // Walls are drawn in the plan view; the change-view tool shows its own pictures again.
    ViewModeCommand::switchTo(0);
    m_buttons[ChangeView]->setStyleSheet(pictureButtonStyle(toolPicture(9, 1), toolPicture(9, 2), toolPicture(9, 3)));
}
