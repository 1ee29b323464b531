// The draw-wall command of the right panel (the top bar's draw-wall button and B).
#include "app/RightWidget.h"

#include "Scene/SceneMan.h"
#include "view/HouseEditor.h"
#include "view/WallDrawingTool.h"

void RightWidget::ClickDrawWallBtn()
{
    CHouseEditor* editor = CHouseEditor::instance();
    CWallDrawingTool* walls = editor ? CWallDrawingTool::installedIn(*editor) : nullptr;
    if (!walls)
        return;
    if (editor->isDrawWallMode()) {
        walls->setDrawWallMode(false, editor->viewMode() == 0);
        return;
    }
    // Walls are drawn in the plan view.
    g_sceneMan.setViewMode(0);
    editor->setViewMode(0);
    walls->setDrawWallMode(true, true);
}
