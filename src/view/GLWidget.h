#pragma once
#include <GL/glew.h>

#include "Scene/Furniture.h"

#include <QImage>
#include <QOpenGLWidget>
#include <QString>

#include <memory>

class CatalogueDrop;
class CRenderSystem;
class OpeningCopy;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class EditorTools;
class ViewFloatPanels;
class GLWidgetEditorView;
class GLWidgetInputTargets;
class QMouseEvent;
class ViewInputRouter;
class ViewPaintTimer;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class TextureFloatUI;

// The 3D view of the design. It owns the GL context that every renderer draws in: it sets
// the renderers up once per context, draws a frame of the scene on every paint (the scene
// manager's cameras, the 3D renderer, then the corner mini-map) and has the next frame come
// when a ViewPaintTimer says one is due: smoothly while a person works or something moves,
// once after a change that comes without input (FrameRequests), never for a picture that
// stands still. Mouse, wheel and keys are offered in a
// fixed order to the mini-map camera, the house editor, the furniture picker and the
// current camera (ViewInputRouter); the house editor draws its overlay after the scene.
//
// There is one, stored in g_glWidget by its constructor. The renderers are process-wide
// objects that outlive it: their GL objects are given back while its context is still
// current, when the context goes.
class GLWidget : public QOpenGLWidget
{
    Q_OBJECT

public:
    // The view mode a bare view opens in: the 3D orbit view over the ground slab.
    static constexpr int kStartViewMode = 1;
    // The view mode the view opens in, set before its GL set-up (the main window opens in the
    // plan view).
    void setStartViewMode(int mode) { m_startViewMode = mode; }
    int startViewMode() const { return m_startViewMode; }

    explicit GLWidget(QWidget* parent = nullptr);
    GLWidget(QWidget* parent, const QSurfaceFormat& format);
    ~GLWidget() override;

    // The frame the view shows now, as it is on the screen (no alpha), read from the view's
    // own frame buffer without drawing the scene again; null before the first paint. Prints
    // and picture exports take this: a frame drawn anew for them while a dialog opens came
    // out darker than the one on the screen (the slab dark grey, the walls dimmed).
    QImage presentedFrame();
    // Hides the furniture, wall and door/window panels (not the wall-drawing panel).
    void hideFloatPanels();
    // The same and the texture panel: what a change of view leaves standing beside nothing.
    void hidePanelsOfTheLastView();
    // The floating panels (children of the view) and the editor tools the view brings.
    ViewFloatPanels& floatPanels() const { return *m_panels; }
    // Null when there is no house editor.
    EditorTools* editorTools() const { return m_tools.get(); }
    // The view as the house editor and the picker see it.
    GLWidgetEditorView* editorView() const { return m_editorView.get(); }
    // Catalogue drops (downloads and placing) and the pending copy of a door or window.
    CatalogueDrop& catalogueDrop() const { return *m_drop; }
    OpeningCopy& openingCopy() const { return *m_openingCopy; }
    // The texture panel (a child of the view, hidden until a double click on a floor or wall
    // side with a material shows it).
    TextureFloatUI* texturePanel() const { return m_texturePanel; }
    // The texture panel for the floor or wall side under p: its target is set, and it is
    // shown beside p when that surface carries a texture. Returns the hit test's result.
    int showSurfacePanel(QPoint p);
    // Lays the armed material brush on the floor or wall side under p (nothing when the
    // brush is not armed); the products get their pieces per tile by pattern kind first.
    void layBrushAt(QPoint p);
    // Puts the product of the last completed download into the design at the drop point.
    void addDroppedItem(const QString& category, const QString& path);

    // While busy (a design loading), the view paints at its quick pace, so the design is
    // seen arriving.
    void setBusy(bool busy);
    // Something shown changed: one frame more (GUI thread; other threads use FrameRequests).
    void requestFrame();
    // Whether a frame is on its way (false: the view paints nothing until something changes).
    bool frameScheduled() const;

    // Frames painted so far.
    int framesPainted() const { return m_framesPainted; }
    // How many times the renderers were set up (once per GL context).
    int rendererSetUps() const { return m_rendererSetUps; }
    // Why the effect frame cannot run on this driver; empty when it can.
    QString effectFrameProblem() const { return m_effectFrameProblem; }

signals:
    void UncheckedDrawWallBtn();
    void someFurnitureSelected(CFurniture* pFur);
    void DeleteTexture();
    void openHouseTmp(QString name);
    // The first frame painted after the view mode became the walk-through.
    void navRectangleClicked();

public slots:
    // Paints a frame at once.
    void UpdateWidgetGL();
    // The furniture panel and Control+Shift+C: a copy of the selected furniture 50 cm
    // further in plan x and z (the selection stays on the original).
    void copySelectObject();
    // The furniture panel's delete: the selected furniture goes, with its bill records.
    void deleteSelectObject();
    // The furniture panel's close button.
    void hideFloatUi();
    // The model size dialog on the selected furniture, modal over the view.
    void setModelParameter();
    // The wall-drawing panel's buttons: finish ends drawing (and unchecks the draw-wall
    // button), cancel removes the last wall and drawing goes on.
    void finishDrawWall();
    void cancelDrawWall();
    // The wall panel's delete: the house's selected wall goes.
    void onDeleteSelectWall();
    // A warning box "错误" with the text.
    void showErrorInfo(QString text);
    // The door/window panel: copy (placed by the next press on a wall), delete, close.
    void onDoorWindowCopyClicked();
    void onDoorWindowDelClicked();
    void onDoorWindowCloseClicked();
    // Renders the pattern confirmed in the tile-laying dialog (CHouse::spliceShape) into a
    // texture the house keeps and lays it, with the products behind its tile pictures, on
    // the floor or wall side under the texture panel's position.
    void createTexture();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void construct();
    // Connects the panels' buttons to the view's slots.
    void connectFloatPanels();
    void connectFurniturePanel();
    void setUpLight();
    void renderScene();
    void releaseRenderers();
    void setUpSurfacePanel();
    void releaseSurfacePanel();

    int lastViewMode = 0;
    int m_startViewMode = kStartViewMode;
    CRenderSystem* sceneRenderer = nullptr;
    int m_framesPainted = 0;
    int m_rendererSetUps = 0;
    QString m_effectFrameProblem;
    std::unique_ptr<GLWidgetEditorView> m_editorView;
    std::unique_ptr<GLWidgetInputTargets> m_inputTargets;
    std::unique_ptr<ViewInputRouter> m_input;
    std::unique_ptr<ViewFloatPanels> m_panels;
    std::unique_ptr<EditorTools> m_tools;
    std::unique_ptr<CatalogueDrop> m_drop;
    std::unique_ptr<ViewPaintTimer> m_paintTimer;
    std::unique_ptr<OpeningCopy> m_openingCopy;
    TextureFloatUI* m_texturePanel = nullptr;
};

// The one 3D view; null until the main view makes it.
extern GLWidget* g_glWidget;
// The sample count of the view's multisampling: 0 until the main view makes the view, 8
// then (or the display settings' choice).
extern int g_antiAliasSamples;
