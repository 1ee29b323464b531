// The view's catalogue drops and its door and window commands.
#include "view/GLWidget.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "platform/WarningBox.h"
#include "view/CatalogueDrop.h"
#include "view/DoorWindowFloatUI.h"
#include "view/HouseEditor.h"
#include "view/OpeningCopy.h"
#include "view/ViewFloatPanels.h"

#include <QDragEnterEvent>
#include <QDropEvent>

void GLWidget::dragEnterEvent(QDragEnterEvent* event)
{
    m_drop->dragEnter(event);
}

void GLWidget::dragMoveEvent(QDragMoveEvent* event)
{
    m_drop->dragMove(event);
}

void GLWidget::dropEvent(QDropEvent* event)
{
    m_drop->drop(event);
}

void GLWidget::addDroppedItem(const QString& category, const QString& path)
{
    m_drop->addDroppedItem(category, path);
}

void GLWidget::showErrorInfo(QString text)
{
    WarningBox::show(tr("错误"), text);
}

void GLWidget::onDoorWindowCopyClicked()
{
    // Without a house or a selection the click does nothing, and the panel stays as it is.
    if (!g_house || !g_house->selection)
        return;
    m_openingCopy->arm(static_cast<CHomeObject*>(g_house->selection));
    m_panels->doorWindowPanel()->hide();
}

void GLWidget::onDoorWindowDelClicked()
{
    // Held from the test of the selection to its clearing. deleteSelection() takes the lock again
    // on the same thread, so DocumentLock has to allow nesting.
    DocumentLock lock;
    if (!g_house || !g_house->selection)
        return;
    m_panels->doorWindowPanel()->hide();
    // As the Delete key does: the wall closes the hole and the rooms follow.
    if (CHouseEditor* editor = g_houseEditor)
        editor->deleteSelection();
    // deleteSelection() already clears this for walls and openings. The line also covers a missing
    // editor, when nothing is deleted and the piece is only deselected.
    g_house->selection = nullptr;
}

void GLWidget::onDoorWindowCloseClicked()
{
    if (!g_house || !g_house->selection)
        return;
    // Closing only hides the panel; the door or window stays selected.
    m_panels->doorWindowPanel()->hide();
}
