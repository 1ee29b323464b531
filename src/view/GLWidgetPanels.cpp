// The view's floating panels and the slots their buttons reach.
#include "view/GLWidget.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "view/EditorTools.h"
#include "view/HouseEditor.h"
#include "view/MyFloatUI2.h"
#include "view/ViewFloatPanels.h"
#include "view/WALLFloatUi.h"
#include "view/WallDrawingTool.h"

void GLWidget::connectFloatPanels()
{
    connect(m_panels->drawWallPanel(), &MyFloatUI2::finishBtnClicked, this, &GLWidget::finishDrawWall);
    connect(m_panels->drawWallPanel(), &MyFloatUI2::cancelBtnClicked, this, &GLWidget::cancelDrawWall);
    connect(m_panels->wallPanel(), &WALLFloatUi::deleteClicked, this, &GLWidget::onDeleteSelectWall);
}

void GLWidget::hideFloatPanels()
{
    m_panels->hideFloatPanels();
}

void GLWidget::finishDrawWall()
{
    // The panel is hidden before the tool finishes, whether or not there is a tool to finish.
    m_panels->showDrawWallPanel(false, 0, 0);
    CHouseEditor* editor = g_houseEditor;
    // The tool is told whether the editor is in the plan view, mode 0, so an editor is needed here
    // as well as the tools.
    if (m_tools && editor)
        m_tools->wallDrawing().finishDrawWall(editor->viewMode() == 0);
    // Sent even when no wall could be finished, so the listeners hear of each finish.
    emit UncheckedDrawWallBtn();
}

void GLWidget::cancelDrawWall()
{
    m_panels->showDrawWallPanel(false, 0, 0);
    // Cancelling passes no view mode and so needs no editor.
    if (m_tools)
        m_tools->wallDrawing().cancelDrawWall();
}

void GLWidget::onDeleteSelectWall()
{
    // One lock covers the test, the deletion and the clearing; deleteSelection() nests its own
    // inside it.
    DocumentLock lock;
    if (!g_house || !g_house->selection)
        return;
    m_panels->wallPanel()->hide();
    // As the Delete key does: the rooms follow the walls that are left.
    if (CHouseEditor* editor = g_houseEditor)
        editor->deleteSelection();
    g_house->selection = nullptr;
}
