#pragma once
#include <QPoint>

class DoorWindowFloatUI;
class MyFloatUI;
class MyFloatUI2;
class QWidget;
class WALLFloatUi;

// The floating panels of the 3D view: children of the view (they go with it), made hidden,
// and placed beside a point of the view (10 right, 4 down) with an opaque white background
// whenever they are shown.
class ViewFloatPanels
{
public:
    explicit ViewFloatPanels(QWidget* view);

    MyFloatUI* furniturePanel() const { return m_furniture; }
    MyFloatUI2* drawWallPanel() const { return m_drawWall; }
    DoorWindowFloatUI* doorWindowPanel() const { return m_doorWindow; }
    WALLFloatUi* wallPanel() const { return m_wall; }

    // Show: the furniture panel goes and the finish/cancel panel shows beside (x, y).
    // Not show: the finish/cancel panel goes.
    void showDrawWallPanel(bool show, int x, int y);
    // The furniture, wall and door/window panels go first.
    void showWallPanel(QPoint p);
    void showDoorWindowPanel(QPoint p);
    void showFurniturePanel(QPoint p);
    // Hides the furniture, wall and door/window panels (not the wall-drawing one).
    void hideFloatPanels();

    static const char* shownStyle();

private:
    MyFloatUI* m_furniture;
    MyFloatUI2* m_drawWall;
    DoorWindowFloatUI* m_doorWindow;
    WALLFloatUi* m_wall;
};
