#pragma once
#include <GL/glew.h>

#include "view/EditorView.h"
#include "view/ViewInputRouter.h"

class GLWidget;

// The 3D view as the house editor and the picker see it: the widget's size, the current
// camera's matrices, its context and frame buffer, and the depth of the last frame read
// through a single-sample frame buffer of its own (the widget's is multisampled).
class GLWidgetEditorView : public EditorView
{
public:
    explicit GLWidgetEditorView(GLWidget* view) : m_view(view) {}
    ~GLWidgetEditorView() override;

    QWidget* widget() override;
    std::array<int, 4> viewport() const override;
    MATRIX44 projectionMatrix() const override;
    MATRIX44 modelViewMatrix() const override;
    void makeCurrent() override;
    void doneCurrent() override;
    float depthAt(int x, int y) override;
    bool hasMouseTracking() const override;
    void setMouseTracking(bool on) override;
    // Gives the depth frame buffer back (the context current).
    void releaseGL();

private:
    GLWidget* m_view;
    GLuint m_fbo = 0;
    GLuint m_depth = 0;
    int m_width = 0;
    int m_height = 0;
};

// The real targets of the view's input: the program's cameras, house editor and picker.
class GLWidgetInputTargets : public ViewInputTargets
{
public:
    explicit GLWidgetInputTargets(GLWidget* view) : m_view(view) {}

    bool miniMapMouse(int buttons, int type, int x, int y, int delta) override;
    bool cameraMouse(int buttons, int type, int x, int y, int delta) override;
    bool cameraKey(int key, int type, QKeyEvent* event) override;
    bool editorPress(QMouseEvent* event) override;
    bool editorRelease(QMouseEvent* event) override;
    bool editorMove(QMouseEvent* event) override;
    bool editorDoubleClick(QMouseEvent* event) override;
    bool editorKeyPress(QKeyEvent* event) override;
    bool pickerEvent(QMouseEvent* press, QWheelEvent* wheel, QMouseEvent* move) override;
    QPoint pickerScreenPoint() const override;
    CFurniture* selectedFurniture() const override;
    bool doorOrWindowSelected() const override;
    bool finishEditorPress(QPoint pos) override;
    void hideFloatPanels() override;
    void hideFurniturePanel() override;
    void showFurniturePanel(QPoint pos) override;
    void hideDoorWindowPanel() override;
    void hideWallPanel() override;
    void hideTexturePanel() override;
    int showSurfacePanel(QPoint pos) override;
    void copySelection() override;
    void setArrowCursor() override;
    void setBlankCursor() override;
    void placeCursor(QPoint global) override;
    void repaintNow() override;
    void emitFurnitureSelected(CFurniture* piece) override;

private:
    GLWidget* m_view;
};
