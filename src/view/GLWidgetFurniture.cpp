// The view's commands on the selected furniture: the furniture panel's copy, delete and
// close, and the model size dialog.
#include "view/GLWidget.h"

#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "view/FurnitureCommands.h"
#include "view/ModelSettingDialog.h"
#include "view/MyFloatUI.h"
#include "view/ViewFloatPanels.h"

// Needs m_panels to have its furniture panel already, since the pointer is used at once.
void GLWidget::connectFurniturePanel()
{
    MyFloatUI* panel = m_panels->furniturePanel();
    connect(panel, &MyFloatUI::copyClicked, this, &GLWidget::copySelectObject);
    connect(panel, &MyFloatUI::deleteClicked, this, &GLWidget::deleteSelectObject);
    connect(panel, &MyFloatUI::cancelClicked, this, &GLWidget::hideFloatUi);
}

void GLWidget::copySelectObject()
{
    FurnitureCommands::copySelected();
}

void GLWidget::deleteSelectObject()
{
    // The panel goes first, so it is no longer on screen when the piece it was shown for is
    // deleted.
    m_panels->furniturePanel()->hide();
    FurnitureCommands::deleteSelected();
}

void GLWidget::hideFloatUi()
{
    m_panels->furniturePanel()->hide();
}

void GLWidget::setModelParameter()
{
    CObject* selected = g_sceneMan->getSelectedObject();
    // The size dialog is for furniture only: with nothing selected, or an object of another
    // category, no window opens.
    if (!selected || selected->getCategory() != CategoryFurniture)
        return;
    ModelSettingDialog dialog(this, dynamic_cast<CFurniture*>(selected));
    // exec() returns only when the dialog is closed, so the local dialog lives long enough.
    dialog.exec();
}
