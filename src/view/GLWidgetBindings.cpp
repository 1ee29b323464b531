/*
 * Connects the view to the code that works on it through two adapters, both holding a pointer to
 * the view. The editor's adapter answers questions about size, matrices and depth, lends the GL
 * context and opens panels. The input adapter hands each event to a camera, the house editor or
 * the furniture picker and returns that target's answer, and it also carries out small tasks on
 * the view such as panels and cursor. Neither keeps a copy of the scene state: cameras, selection
 * and editor are looked up afresh on each call, and a missing one gives a neutral answer. The one
 * thing stored here is a small depth buffer, which lives in the view's GL context.
 */
#include "view/GLWidgetBindings.h"

#include "RenderSystem/FrameBufferObject.h"
#include "camera/Camera.h"
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "view/GLWidget.h"
#include "view/HouseEditor.h"
#include "view/ObjectPicker.h"
#include "view/DoorWindowFloatUI.h"
#include "view/MyFloatUI.h"
#include "view/OpeningCopy.h"
#include "view/ViewFloatPanels.h"
#include "view/TextureFloatUI.h"
#include "view/WALLFloatUi.h"

#include <QCursor>

// ---- The view for the editor ----

GLWidgetEditorView::~GLWidgetEditorView() = default;

QWidget* GLWidgetEditorView::widget()
{
    return m_view;
}

std::array<int, 4> GLWidgetEditorView::viewport() const
{
    return {0, 0, m_view->width(), m_view->height()};
}

// Taken from the camera current at the time of the call, so after a change of view mode the
// projection and model-view matrices both follow the new camera. Without a camera each is a
// default-constructed matrix.
MATRIX44 GLWidgetEditorView::projectionMatrix() const
{
    const CCamera* camera = g_sceneMan->getCurrentCamera();
    return camera ? camera->getProjectionMatrix() : MATRIX44();
}

MATRIX44 GLWidgetEditorView::modelViewMatrix() const
{
    const CCamera* camera = g_sceneMan->getCurrentCamera();
    return camera ? camera->getModelViewMatrix() : MATRIX44();
}

void GLWidgetEditorView::makeCurrent()
{
    m_view->makeCurrent();
    // The widget's frame buffer object is replaced on resize, so its present name is passed on
    // each time, for renderers that return to the default target.
    cFrameBufferObject::setDefaultFramebuffer(m_view->defaultFramebufferObject());
}

void GLWidgetEditorView::doneCurrent()
{
    m_view->doneCurrent();
}

// Window depth of one pixel, 0 to 1, with 1 (the far plane) for a point outside the view. x and y
// go to GL unchanged, so rows count from the bottom: in a view 600 high, the top widget row 0 is y
// = 599. The view's context must be current, as nothing here makes it so.
float GLWidgetEditorView::depthAt(int x, int y)
{
    const int w = m_view->width(), h = m_view->height();
    if (x < 0 || y < 0 || x >= w || y >= h)
        return 1.0f;
    const GLuint source = m_view->defaultFramebufferObject();
    // A multisampled depth buffer cannot be read: resolve the pixel into a single-sample
    // buffer of the same size and format first.
    if (!m_fbo || m_width != w || m_height != h) {
        // Drops the buffer of the previous size; on the first call both names are 0 and nothing is
        // deleted.
        releaseGL();
        glGenFramebuffers(1, &m_fbo);
        glGenRenderbuffers(1, &m_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
        // There is no colour attachment, so drawing and reading colour are switched off; older
        // desktop GL otherwise counts the frame buffer as incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        m_width = w;
        m_height = h;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbo);
    // Copies just the one pixel, to the same place: for (10, 20) the rectangle from (10, 20) to
    // (11, 21). Depth can only be blitted with GL_NEAREST, and a multisample resolve needs equal
    // rectangle sizes.
    glBlitFramebuffer(x, y, x + 1, y + 1, x, y, x + 1, y + 1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    float depth = 1.0f;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // Binds the view's buffer for both reading and drawing again, so that later drawing does not
    // land in the depth buffer.
    glBindFramebuffer(GL_FRAMEBUFFER, source);
    return depth;
}

// Needs the view's context current. The destructor frees no GL objects, so GLWidget's destructor
// calls this before its members go. Zeroing names and size makes a second call harmless and has
// the next depthAt build the buffer anew.
void GLWidgetEditorView::releaseGL()
{
    if (m_fbo)
        glDeleteFramebuffers(1, &m_fbo);
    if (m_depth)
        glDeleteRenderbuffers(1, &m_depth);
    m_fbo = m_depth = 0;
    m_width = m_height = 0;
}

bool GLWidgetEditorView::hasMouseTracking() const
{
    return m_view->hasMouseTracking();
}

void GLWidgetEditorView::setMouseTracking(bool on)
{
    m_view->setMouseTracking(on);
}

void GLWidgetEditorView::showWallPanel(int x, int y, int, int)
{
    // The press that places a pending door or window copy selects the wall too.
    if (m_view->openingCopy().isPending())
        return;
    m_view->floatPanels().showWallPanel(QPoint(x, y));
}

void GLWidgetEditorView::showDoorWindowPanel(int x, int y, int, int)
{
    m_view->floatPanels().showDoorWindowPanel(QPoint(x, y));
}

void GLWidgetEditorView::showDrawWallPanel(bool show, int x, int y)
{
    m_view->floatPanels().showDrawWallPanel(show, x, y);
}

// ---- The input targets ----

bool GLWidgetInputTargets::miniMapMouse(int buttons, int type, int x, int y, int delta)
{
    CCamera* camera = g_sceneMan->getMapCamera();
    return camera && camera->handleMouse(buttons, type, x, y, delta);
}

bool GLWidgetInputTargets::cameraMouse(int buttons, int type, int x, int y, int delta)
{
    CCamera* camera = g_sceneMan->getCurrentCamera();
    return camera && camera->handleMouse(buttons, type, x, y, delta);
}

bool GLWidgetInputTargets::cameraKey(int key, int type, QKeyEvent* event)
{
    CCamera* camera = g_sceneMan->getCurrentCamera();
    return camera && camera->handleKey(key, type, event);
}

bool GLWidgetInputTargets::editorPress(QMouseEvent* event)
{
    CHouseEditor* editor = g_houseEditor;
    return editor && editor->mousePressEvent(event);
}

bool GLWidgetInputTargets::editorRelease(QMouseEvent* event)
{
    CHouseEditor* editor = g_houseEditor;
    return editor && editor->mouseReleaseEvent(event);
}

bool GLWidgetInputTargets::editorMove(QMouseEvent* event)
{
    CHouseEditor* editor = g_houseEditor;
    return editor && editor->mouseMoveEvent(event);
}

bool GLWidgetInputTargets::editorDoubleClick(QMouseEvent* event)
{
    CHouseEditor* editor = g_houseEditor;
    return editor && editor->mouseDoubleClickEvent(event);
}

bool GLWidgetInputTargets::editorKeyPress(QKeyEvent* event)
{
    CHouseEditor* editor = g_houseEditor;
    return editor && editor->keyPressEvent(event);
}

bool GLWidgetInputTargets::pickerEvent(QMouseEvent* press, QWheelEvent* wheel, QMouseEvent* move)
{
    CObjectPicker* picker = g_objectPicker;
    return picker && picker->handleMouseEvent(press, wheel, move);
}

QPoint GLWidgetInputTargets::pickerScreenPoint() const
{
    CObjectPicker* picker = g_objectPicker;
    // Without a picker this is (0, 0), which a caller cannot tell from the view's corner.
    return picker ? picker->screenPoint() : QPoint();
}

// Reads the scene manager's selection, while doorOrWindowSelected reads the house's own; the two
// are separate pointers. Null when nothing is selected or the object is of another category.
CFurniture* GLWidgetInputTargets::selectedFurniture() const
{
    CObject* selected = g_sceneMan->getSelectedObject();
    if (!selected || selected->getCategory() != CategoryFurniture)
        return nullptr;
    return dynamic_cast<CFurniture*>(selected);
}

bool GLWidgetInputTargets::doorOrWindowSelected() const
{
    const CObject* selected = g_house ? g_house->selection : nullptr;
    return selected && selected->getCategory() == CategoryBuildingElement &&
           (selected->getKind() == KindDoor || selected->getKind() == KindWindow);
}

// The armed brush is laid, then the pending copy of a door or window is placed.
bool GLWidgetInputTargets::finishEditorPress(QPoint pos)
{
    m_view->layBrushAt(pos);
    // Only the placing decides the result; laying the brush does not show in it.
    return m_view->openingCopy().placeAt(pos);
}

// The floating panels and the texture panel do their own work; these only show and hide
// them.
void GLWidgetInputTargets::hideFloatPanels()
{
    m_view->hideFloatPanels();
}

void GLWidgetInputTargets::hideFurniturePanel()
{
    m_view->floatPanels().furniturePanel()->hide();
}

void GLWidgetInputTargets::showFurniturePanel(QPoint pos)
{
    m_view->floatPanels().showFurniturePanel(pos);
}

void GLWidgetInputTargets::hideDoorWindowPanel()
{
    m_view->floatPanels().doorWindowPanel()->hide();
}

void GLWidgetInputTargets::hideWallPanel()
{
    m_view->floatPanels().wallPanel()->hide();
}
void GLWidgetInputTargets::hideTexturePanel()
{
    m_view->texturePanel()->hide();
}

int GLWidgetInputTargets::showSurfacePanel(QPoint pos)
{
    return m_view->showSurfacePanel(pos);
}

void GLWidgetInputTargets::copySelection()
{
    m_view->copySelectObject();
}

void GLWidgetInputTargets::setArrowCursor()
{
    m_view->setCursor(Qt::ArrowCursor);
}

void GLWidgetInputTargets::setBlankCursor()
{
    m_view->setCursor(Qt::BlankCursor);
}

void GLWidgetInputTargets::placeCursor(QPoint global)
{
    // Expects screen coordinates, unlike the panel calls, which take points within the view.
    QCursor::setPos(global);
}

void GLWidgetInputTargets::repaintNow()
{
    // Paints before returning, where GLWidget::requestFrame only asks for a later frame.
    m_view->UpdateWidgetGL();
}

void GLWidgetInputTargets::emitFurnitureSelected(CFurniture* piece)
{
    emit m_view->someFurnitureSelected(piece);
}
