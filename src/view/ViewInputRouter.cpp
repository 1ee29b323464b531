/*
 * Passes each mouse, wheel and key event of the view along a chain of targets and keeps panels,
 * cursor and selection signal in step. For mouse presses, releases and wheel turns the mini-map
 * comes first and the current camera last, so the camera gets only what nobody else took. Panel
 * changes placed before an offer happen even when that offer ends the routing, so moving them
 * changes behaviour. The router keeps no state of its own beyond the reference to its targets,
 * which must outlive it.
 */
#include "view/ViewInputRouter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// Event types as the cameras take them (the Qt numbers).
constexpr int kPress = 2;
constexpr int kRelease = 3;
constexpr int kMove = 5;
constexpr int kKeyPress = 6;
constexpr int kKeyRelease = 7;
constexpr int kWheel = 31;

int px(const QMouseEvent* e)
{
    return int(e->position().x());
}

int py(const QMouseEvent* e)
{
    return int(e->position().y());
}

} // namespace

ViewInputTargets::~ViewInputTargets() = default;

void ViewInputRouter::press(QMouseEvent* event)
{
    const int x = px(event), y = py(event);
    m_targets.hideFloatPanels();
    if (m_targets.miniMapMouse(int(event->buttons()), kPress, x, y, 0))
        return;
    if (m_targets.editorPress(event)) {
        // When a pending copy could not be placed, the texture panel is left as it is; the press
        // ends here either way.
        if (m_targets.finishEditorPress(QPoint(x, y)))
            m_targets.hideTexturePanel();
        return;
    }
    // The result is kept so that the texture panel is hidden after the picker has run, whether or
    // not it hit something.
    const bool picked = m_targets.pickerEvent(event, nullptr, nullptr);
    m_targets.hideTexturePanel();
    if (picked) {
        m_targets.emitFurnitureSelected(m_targets.selectedFurniture());
        return;
    }
    m_targets.emitFurnitureSelected(nullptr);
    m_targets.cameraMouse(int(event->button()), kPress, x, y, 0);
}

void ViewInputRouter::release(QMouseEvent* event)
{
    const int x = px(event), y = py(event);
    m_targets.setArrowCursor();
    // Comes before the offers, so the furniture panel follows the selection even when the mini-map
    // or editor takes the release.
    if (m_targets.selectedFurniture())
        m_targets.showFurniturePanel(QPoint(x, y));
    else
        m_targets.hideFurniturePanel();
    if (m_targets.miniMapMouse(int(event->buttons()), kRelease, x, y, 0))
        return;
    if (m_targets.editorRelease(event))
        return;
    m_targets.cameraMouse(int(event->button()), kRelease, x, y, 0);
}

void ViewInputRouter::move(QMouseEvent* event)
{
    const int x = px(event), y = py(event);
    // The widget's screen origin, to put the cursor back on the held furniture.
    const QPointF origin = event->globalPosition() - event->position();
    m_targets.hideDoorWindowPanel();
    if (m_targets.editorMove(event))
        return;
    if (m_targets.pickerEvent(nullptr, nullptr, event)) {
        m_targets.hideFurniturePanel();
        m_targets.setBlankCursor();
        const QPoint screen = m_targets.pickerScreenPoint();
        m_targets.placeCursor(QPoint(int(screen.x() + origin.x()), int(screen.y() + origin.y())));
        return;
    }
    m_targets.setArrowCursor();
    m_targets.cameraMouse(int(event->button()), kMove, x, y, 0);
}

void ViewInputRouter::wheel(QWheelEvent* event)
{
    const int x = int(event->position().x()), y = int(event->position().y());
    const int delta = event->angleDelta().y();
    if (m_targets.miniMapMouse(int(event->buttons()), kWheel, x, y, delta))
        return;
    if (m_targets.pickerEvent(nullptr, event, nullptr))
        return;
    m_targets.cameraMouse(int(event->buttons()), kWheel, x, y, delta);
    // Reached only when the camera was offered the turn; the mini-map and picker branches return
    // without this repaint.
    m_targets.repaintNow();
}

void ViewInputRouter::doubleClick(QMouseEvent* event)
{
    m_targets.hideFloatPanels();
    // With such a selection neither the editor nor the surface panel sees the double click.
    if (m_targets.doorOrWindowSelected() || m_targets.selectedFurniture())
        return;
    m_targets.editorDoubleClick(event);
    if (m_targets.showSurfacePanel(event->position().toPoint()) <= 0)
        m_targets.hideTexturePanel();
}

void ViewInputRouter::keyPress(QKeyEvent* event)
{
    // No result is tested in this method, so the camera, the editor and the copy chord all see the
    // same key press.
    m_targets.cameraKey(event->key(), kKeyPress, nullptr);
    if (event->key() == Qt::Key_Delete) {
        m_targets.hideFurniturePanel();
        m_targets.hideDoorWindowPanel();
        m_targets.hideWallPanel();
        m_targets.hideTexturePanel();
    }
    m_targets.editorKeyPress(event);
    const Qt::KeyboardModifiers copyChord = Qt::ControlModifier | Qt::ShiftModifier;
    // The keypad flag is masked out, then the match is exact: Ctrl+Shift+C copies,
    // Ctrl+Alt+Shift+C does not.
    if ((event->modifiers() & ~Qt::KeypadModifier) == copyChord && event->key() == Qt::Key_C)
        m_targets.copySelection();
}

void ViewInputRouter::keyRelease(QKeyEvent* event)
{
    m_targets.cameraKey(event->key(), kKeyRelease, event);
}
