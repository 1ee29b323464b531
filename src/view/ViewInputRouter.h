#pragma once
#include <QPoint>

class CFurniture;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;

// Everything the 3D view offers its input to: the mini-map camera, the house editor, the
// furniture picker and the current camera, and the view's own panels, cursor and
// signals. GLWidget implements it over the real objects; tests over recording fakes.
// Every offer returns whether the target took the event.
class ViewInputTargets
{
public:
    virtual ~ViewInputTargets();

    // Cameras (CCamera::handleMouse and handleKey: buttons, event type, x, y, wheel delta).
    virtual bool miniMapMouse(int buttons, int type, int x, int y, int delta) = 0;
    virtual bool cameraMouse(int buttons, int type, int x, int y, int delta) = 0;
    virtual bool cameraKey(int key, int type, QKeyEvent* event) = 0;

    // The house editor.
    virtual bool editorPress(QMouseEvent* event) = 0;
    virtual bool editorRelease(QMouseEvent* event) = 0;
    virtual bool editorMove(QMouseEvent* event) = 0;
    virtual bool editorDoubleClick(QMouseEvent* event) = 0;
    virtual bool editorKeyPress(QKeyEvent* event) = 0;

    // The furniture picker: exactly one of the three events is given.
    virtual bool pickerEvent(QMouseEvent* press, QWheelEvent* wheel, QMouseEvent* move) = 0;
    virtual QPoint pickerScreenPoint() const = 0;
    virtual CFurniture* selectedFurniture() const = 0;
    // The house's selection is a door or window.
    virtual bool doorOrWindowSelected() const = 0;

    // After the editor took a press: lays the armed brush and places a pending door or
    // window copy. False when a pending copy was tried and not placed.
    virtual bool finishEditorPress(QPoint pos) = 0;

    // Panels of the view.
    virtual void hideFloatPanels() = 0;
    virtual void hideFurniturePanel() = 0;
    virtual void showFurniturePanel(QPoint pos) = 0;
    virtual void hideDoorWindowPanel() = 0;
    virtual void hideWallPanel() = 0;
    virtual void hideTexturePanel() = 0;
    // The surface panel for the surface at pos; its result (0 or less: nothing hit).
    virtual int showSurfacePanel(QPoint pos) = 0;
    virtual void copySelection() = 0;

    // Cursor and repaint.
    virtual void setArrowCursor() = 0;
    virtual void setBlankCursor() = 0;
    virtual void placeCursor(QPoint global) = 0;
    virtual void repaintNow() = 0;

    virtual void emitFurnitureSelected(CFurniture* piece) = 0;
};

// The fixed order in which the view offers each kind of input event: the mini-map camera,
// the house editor, the furniture picker, the current camera. An offer that is taken ends
// the routing of that event.
class ViewInputRouter
{
public:
    explicit ViewInputRouter(ViewInputTargets& targets) : m_targets(targets) {}

    void press(QMouseEvent* event);
    void release(QMouseEvent* event);
    void move(QMouseEvent* event);
    void wheel(QWheelEvent* event);
    void doubleClick(QMouseEvent* event);
    void keyPress(QKeyEvent* event);
    void keyRelease(QKeyEvent* event);

private:
    ViewInputTargets& m_targets;
};
