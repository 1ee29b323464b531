/*
 * Creates the view's four floating panels and switches them between hidden and shown. The show
 * methods share one placing helper but differ in which other panels they hide first, so a caller
 * that wants a single panel may have to call hideFloatPanels() itself.
 */
#include "view/ViewFloatPanels.h"

#include "view/DoorWindowFloatUI.h"
#include "view/MyFloatUI.h"
#include "view/MyFloatUI2.h"
#include "view/WALLFloatUi.h"

namespace {

template <typename Panel>
Panel* hiddenPanel(QWidget* view)
{
    // Hidden explicitly, so the panel does not appear together with the view when that is first
    // shown.
    auto* panel = new Panel(view);
    panel->hide();
    return panel;
}

template <typename Panel>
void showBeside(Panel* panel, int x, int y)
{
    // A point (100, 50) puts the panel at (110, 54).
    panel->setPosition(x + 10, y + 4);
    panel->show();
    panel->setStyleSheet(QString::fromLatin1(ViewFloatPanels::shownStyle()));
}

} // namespace

const char* ViewFloatPanels::shownStyle()
{
    return "QFrame{background-color:rgba(255, 255, 255, 255)}";
}

ViewFloatPanels::ViewFloatPanels(QWidget* view)
    : m_furniture(hiddenPanel<MyFloatUI>(view)), m_drawWall(hiddenPanel<MyFloatUI2>(view)),
      m_doorWindow(hiddenPanel<DoorWindowFloatUI>(view)), m_wall(hiddenPanel<WALLFloatUi>(view))
{
}

void ViewFloatPanels::showDrawWallPanel(bool show, int x, int y)
{
    if (!show) {
        m_drawWall->hide();
        return;
    }
    m_furniture->hide();
    showBeside(m_drawWall, x, y);
}

void ViewFloatPanels::showWallPanel(QPoint p)
{
    hideFloatPanels();
    showBeside(m_wall, p.x(), p.y());
}

void ViewFloatPanels::showDoorWindowPanel(QPoint p)
{
    // Hides nothing first: panels already open stay open.
    showBeside(m_doorWindow, p.x(), p.y());
}

void ViewFloatPanels::showFurniturePanel(QPoint p)
{
    showBeside(m_furniture, p.x(), p.y());
}

void ViewFloatPanels::hideFloatPanels()
{
    m_furniture->hide();
    m_wall->hide();
    m_doorWindow->hide();
}
