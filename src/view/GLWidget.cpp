#include "view/GLWidget.h"
#include "view/StoredMaterials.h"

#include "RenderSystem/AutoMapRenderSystem.h"
#include "camera/Camera.h"
#include "RenderSystem/FrameBufferObject.h"
#include "RenderSystem/ImidientlyRenderSystem.h"
#include "Scene/DocumentLock.h"
#include "Scene/SceneMan.h"
#include "Scene/House.h"
#include "view/CatalogueDrop.h"
#include "view/ContextRelease.h"
#include "view/DoorWindowFloatUI.h"
#include "view/EditorTools.h"
#include "view/GLWidgetBindings.h"
#include "view/GroundSlabView.h"
#include "view/HouseEditor.h"
#include "view/ObjectPicker.h"
#include "view/OpeningCopy.h"
#include "view/TextureFloatUI.h"
#include "view/ViewFloatPanels.h"
#include "view/ViewInputRouter.h"
#include "view/ViewPaintTimer.h"
#include "view/ViewSurfaceFormat.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

// Near and far values handed to the picker with the view's size.
constexpr float kPickNear = 4.0f;
constexpr float kPickFar = 1000.0f;

// Gives the renderers' GL objects back; the view's context must be current. A free
// function, since it also runs from the context's end, after the view itself is gone.
void releaseRendererObjects()
{
    if (CHouseEditor* editor = g_houseEditor)
        editor->releaseGL();
    if (CImidientlyRS* renderer = g_imidientlyRS)
        renderer->releaseGL();
    if (CAutoMapRenderSystem* miniMap = g_autoMapRenderSystem)
        miniMap->releaseGL();
}

} // namespace

GLWidget::GLWidget(QWidget* parent) : QOpenGLWidget(parent)
{
    setFormat(viewSurfaceFormat(8));
    construct();
}

GLWidget::GLWidget(QWidget* parent, const QSurfaceFormat& format) : QOpenGLWidget(parent)
{
    setFormat(format);
    construct();
}

void GLWidget::construct()
{
    g_glWidget = this;
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
    m_editorView = std::make_unique<GLWidgetEditorView>(this);
    m_inputTargets = std::make_unique<GLWidgetInputTargets>(this);
    m_input = std::make_unique<ViewInputRouter>(*m_inputTargets);
    m_panels = std::make_unique<ViewFloatPanels>(this);
    if (CHouseEditor* editor = g_houseEditor) {
        editor->setView(m_editorView.get());
        editor->enterPlanView();
        m_tools = std::make_unique<EditorTools>(*editor);
    }
    m_drop = std::make_unique<CatalogueDrop>(*this);
    // Frames follow changes; between them only a camera moving on its own (a walk with a key
    // held) and the mini-map's pulse keep the view painting.
    m_paintTimer = std::make_unique<ViewPaintTimer>(this, [] {
        const CCamera* camera = g_sceneMan->getCurrentCamera();
        const CAutoMapRenderSystem* miniMap = g_autoMapRenderSystem;
        return (camera && camera->movesOnItsOwn()) || (miniMap && miniMap->animating());
    });
    // Stored materials of an opened design arrive through the relay.
    StoredMaterials::install(this);
    connect(m_drop.get(), &CatalogueDrop::openHouseTmp, this, &GLWidget::openHouseTmp);
    m_openingCopy = std::make_unique<OpeningCopy>(*this);
    connect(m_panels->doorWindowPanel(), &DoorWindowFloatUI::copyBtnClicked, this, &GLWidget::onDoorWindowCopyClicked);
    connect(m_panels->doorWindowPanel(), &DoorWindowFloatUI::delBtnClicked, this, &GLWidget::onDoorWindowDelClicked);
    connect(m_panels->doorWindowPanel(), &DoorWindowFloatUI::closeBtnClicked, this,
            &GLWidget::onDoorWindowCloseClicked);
    connectFloatPanels();
    connectFurniturePanel();
    setUpSurfacePanel();
    if (CObjectPicker* picker = g_objectPicker)
        picker->setView(m_editorView.get());
    // A cleared or deleted house must not leave the picker holding a piece it destroyed.
    CHouse::viewHooks().clearPickerSelection = [] {
        if (CObjectPicker* picker = g_objectPicker)
            picker->clearSelection();
    };
}

GLWidget::~GLWidget()
{
    // The renderers outlive the view: their GL objects go now, in this context.
    if (context()) {
        makeCurrent();
        releaseRenderers();
        m_editorView->releaseGL();
        doneCurrent();
    }
    if (CHouseEditor* editor = g_houseEditor; editor && editor->view() == m_editorView.get())
        editor->setView(nullptr);
    if (CObjectPicker* picker = g_objectPicker)
        picker->setView(nullptr);
    CHouse::viewHooks().clearPickerSelection = nullptr;
    releaseSurfacePanel();
    StoredMaterials::uninstall();
    if (g_glWidget == this)
        g_glWidget = nullptr;
}

void GLWidget::releaseRenderers()
{
    releaseRendererObjects();
    sceneRenderer = nullptr;
}

void GLWidget::setUpLight()
{
    // The view's own light: light 0, which the time of day places and colours.
    CLight light;
    light.setPosition(2000.0f, 2000.0f, 0.0f, 1.0f);
    light.setAmbient(237.0f / 255.0f, 246.0f / 255.0f, 253.0f / 255.0f);
    light.setDiffuse(237.0f / 255.0f, 246.0f / 255.0f, 253.0f / 255.0f);
    light.setSpecular(0.3f, 0.3f, 0.3f);
    light.setShininess(1.0f);
    light.setLightId(GL_LIGHT0);
    light.apply();
    std::vector<CLight>& lights = g_sceneMan->getLights();
    // A new context sets the view up again; the scene keeps one light 0.
    for (auto it = lights.begin(); it != lights.end();) {
        if (it->lightId() == GL_LIGHT0)
            it = lights.erase(it);
        else
            ++it;
    }
    lights.push_back(light);
}

void GLWidget::initializeGL()
{
    // Qt calls this once per context (again only when the view moves to another window).
    onContextAboutToBeDestroyed(this, releaseRendererObjects);

    glClearColor(239.0f / 255.0f, 236.0f / 255.0f, 208.0f / 255.0f, 1.0f);
    glClearDepth(1.0);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    setUpLight();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_COLOR_MATERIAL);

    g_sceneMan->init(this);
    lastViewMode = g_sceneMan->getViewMode();

    CImidientlyRS* renderer = g_imidientlyRS;
    sceneRenderer = renderer;
    if (renderer) {
        renderer->initGL();
        if (!renderer->effectFrameAvailable()) {
            m_effectFrameProblem = QString::fromStdString(
                CImidientlyRS::missingForEffectFrame(renderer->capabilities()));
            if (m_effectFrameProblem.isEmpty())
                m_effectFrameProblem = QStringLiteral("OpenGL 初始化失败");
            qWarning("3D view: effect rendering is off (%s); the fast frame is used.",
                     qPrintable(m_effectFrameProblem));
        }
        renderer->loadSkyBox();
        renderer->setShadowEnabled(false);
        renderer->setRenderMode(RENDER_SPEED_PRIORITY);
    }
    if (CObjectPicker* picker = g_objectPicker)
        picker->setViewport(width(), height(), kPickNear, kPickFar);
    ++m_rendererSetUps;

    // The view opens in its start mode; the orbit camera looks at the ground slab from the
    // south, low enough that the horizon and the sky show above it.
    GroundSlabView::switchTo(m_startViewMode);
    if (CCamera* orbit = g_sceneMan->camera(1))
        orbit->setLookAt(VECTOR3D(0.0f, 600.0f, 2400.0f), VECTOR3D(0.0f, 0.0f, 0.0f));
    lastViewMode = g_sceneMan->getViewMode();
}

void GLWidget::resizeGL(int w, int h)
{
    if (CObjectPicker* picker = g_objectPicker)
        picker->setViewport(w, h, kPickNear, kPickFar);
    glViewport(0, 0, w, h);
    if (h == 0)
        return;
    const float aspect = float(w) / float(h);
    g_sceneMan->resize(-aspect, aspect, -1.0f, 1.0f, 1.0f, 10000.0f);
}

void GLWidget::paintGL()
{
    // The widget draws into a frame buffer object of its own, made anew on resize.
    m_paintTimer->frameBegins();
    cFrameBufferObject::setDefaultFramebuffer(defaultFramebufferObject());
    {
        DocumentLock lock;
        if (CCamera* mapCamera = g_sceneMan->getMapCamera())
            mapCamera->update(g_sceneMan.get());
        if (CCamera* camera = g_sceneMan->getCurrentCamera())
            camera->update(g_sceneMan.get());
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderScene();
    }
    ++m_framesPainted;
    m_paintTimer->frameEnds();
}

QImage GLWidget::presentedFrame()
{
    const QSize size = this->size() * devicePixelRatio();
    if (m_framesPainted == 0 || size.isEmpty() || defaultFramebufferObject() == 0)
        return QImage();
    makeCurrent();
    // The view's buffer is multisampled: resolve it into a single-sample one of our own.
    GLuint resolved = 0, colour = 0;
    glGenFramebuffers(1, &resolved);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.width(), size.height());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, defaultFramebufferObject());
    glBlitFramebuffer(0, 0, size.width(), size.height(), 0, 0, size.width(), size.height(), GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
    // The screen shows the colour channels as they are; the alpha the renderers leave is not
    // shown, so it is not kept (RGBX).
    QImage frame(size, QImage::Format_RGBX8888);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, frame.bits());
    glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
    glDeleteRenderbuffers(1, &colour);
    glDeleteFramebuffers(1, &resolved);
    while (glGetError() != GL_NO_ERROR) {
    }
    doneCurrent();
    // GL's rows run bottom-up.
    return frame.mirrored().convertToFormat(QImage::Format_RGB32);
}

void GLWidget::setBusy(bool busy)
{
    m_paintTimer->setBusy(busy);
}

void GLWidget::requestFrame()
{
    m_paintTimer->requestFrame();
}

bool GLWidget::frameScheduled() const
{
    return m_paintTimer->frameScheduled();
}

void GLWidget::renderScene()
{
    glEnable(GL_MULTISAMPLE);
    if (sceneRenderer)
        sceneRenderer->render(g_sceneMan.get());
    if (CHouseEditor* editor = g_houseEditor)
        editor->drawOverlay(this);
    if (CAutoMapRenderSystem* miniMap = g_autoMapRenderSystem)
        miniMap->render(g_sceneMan.get());
    glDisable(GL_MULTISAMPLE);

    const int mode = g_sceneMan->getViewMode();
    if (lastViewMode != 2 && mode == 2)
        emit navRectangleClicked();
    // A panel shown beside a piece, a wall or a surface would stand beside nothing in the new
    // view, whichever command changed it. Closed after this paint, not during it.
    if (mode != lastViewMode)
        QMetaObject::invokeMethod(this, &GLWidget::hidePanelsOfTheLastView, Qt::QueuedConnection);
    lastViewMode = mode;
}

void GLWidget::hidePanelsOfTheLastView()
{
    hideFloatPanels();
    if (m_texturePanel)
        m_texturePanel->hide();
}

void GLWidget::UpdateWidgetGL()
{
    repaint();
}

// ---- Input, in the router's fixed order ----

void GLWidget::mousePressEvent(QMouseEvent* event)
{
    m_input->press(event);
}

void GLWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_input->release(event);
    QOpenGLWidget::mouseReleaseEvent(event);
}

void GLWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_input->doubleClick(event);
}

void GLWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_input->move(event);
}

void GLWidget::wheelEvent(QWheelEvent* event)
{
    m_input->wheel(event);
}

void GLWidget::keyPressEvent(QKeyEvent* event)
{
    m_input->keyPress(event);
}

void GLWidget::keyReleaseEvent(QKeyEvent* event)
{
    m_input->keyRelease(event);
}
