// The effect frame drawing the rendering test scene into a 256 x 256 single-sample frame
// buffer: the mirrored scene on room floors, shadow-map shadows, ambient occlusion, the
// light matrices, the frame buffers it keeps and the GL state it hands back. The
// pictures go to <build>/test-images/.
#include "RenderFixture.h"

#include "RenderTestScene.h"
#include "StdoutCapture.h"

#include "camera/Camera.h"
#include "RenderSystem/FrameBufferObject.h"
#include "RenderSystem/GBufferFBO.h"
#include "RenderSystem/GaussianBlurFBO.h"
#include "RenderSystem/ReflectionFBO.h"
#include "RenderSystem/SSAOFBO.h"
#include "RenderSystem/Shader.h"
#include "RenderSystem/ShadowMapFBO.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/Furniture.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "math/VECTOR4D.h"

#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class EffectFrameTest : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_folder.isValid());
        // The effect frame returns to the view's frame buffer: here the fixture's.
        cFrameBufferObject::setDefaultFramebuffer(framebuffer());
        m_scene = std::make_unique<RenderTestScene>();
        QString error;
        bool built = false;
        capturedStdout([&] { built = m_scene->build(m_folder.path(), width(), height(), &error); });
        ASSERT_TRUE(built) << error.toStdString();
        ASSERT_TRUE(m_scene->renderer().effectFrameAvailable());
        m_scene->renderer().setRenderMode(RENDER_EFFECT_PRIORITY);
        drainErrors();
    }

    void TearDown() override
    {
        if (m_gl.makeCurrent())
            m_scene.reset();
        cFrameBufferObject::setDefaultFramebuffer(0);
        GLTestFixture::TearDown();
    }

    CImidientlyRS& renderer() { return m_scene->renderer(); }

    // One paint in the view mode; the frame buffers' completeness lines are kept out of
    // the log.
    QImage render(int mode)
    {
        m_scene->useView(mode);
        capturedStdout([&] { m_scene->frame(); });
        return image();
    }

    void setTimeOfDay(int code)
    {
        capturedStdout([&] { renderer().setTimeOfDay(code); });
    }

    // The pixel of a scene point under the current camera, from an image (top row first).
    QRgb at(const QImage& img, float x, float y, float z)
    {
        int px = 0, py = 0;
        EXPECT_TRUE(m_scene->project(x, y, z, &px, &py));
        EXPECT_TRUE(px >= 0 && py >= 0 && px < img.width() && py < img.height()) << x << " " << y << " " << z;
        return img.pixel(qBound(0, px, img.width() - 1), img.height() - 1 - qBound(0, py, img.height() - 1));
    }

    // A texture's level 0 as floats, bottom row first.
    static std::vector<float> textureValues(GLuint texture, int w, int h, GLenum format, int channels)
    {
        std::vector<float> values(size_t(w) * size_t(h) * size_t(channels));
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_FLOAT, values.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        glPopClientAttrib();
        return values;
    }

    // Takes the object out of the drawing list (the house keeps it) or puts it back last.
    void unlist(CObject* obj)
    {
        DocumentLock lock;
        g_sceneMan->removeObject(obj, false);
    }
    void relist(CObject* obj)
    {
        DocumentLock lock;
        g_sceneMan->addObject(obj);
    }

    static int brightness(QRgb p) { return qRed(p) + qGreen(p) + qBlue(p); }

    // Index of the window pixel of a scene point in a bottom-up texture of the view's
    // size; -1 when it falls outside the view.
    long pixelIndex(float x, float y, float z)
    {
        int px = 0, py = 0;
        if (!m_scene->project(x, y, z, &px, &py) || px < 0 || py < 0 || px >= width() || py >= height()) {
            ADD_FAILURE() << "outside the view: " << x << " " << y << " " << z << " at " << px << " " << py;
            return -1;
        }
        return long(py) * width() + px;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<RenderTestScene> m_scene;
};

// The renderer of RenderFixture in the effect setting, drawing into the fixture's frame
// buffer with the front view of orthoFront().
class EffectRulesTest : public RenderFixture
{
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        if (HasFatalFailure())
            return;
        cFrameBufferObject::setDefaultFramebuffer(framebuffer());
        m_renderer->setRenderMode(RENDER_EFFECT_PRIORITY);
    }
    void TearDown() override
    {
        cFrameBufferObject::setDefaultFramebuffer(0);
        RenderFixture::TearDown();
    }
    void effectFrame(int viewMode)
    {
        setViewMode(viewMode);
        orthoFront();
        capturedStdout([&] { frame(); });
        ASSERT_EQ(m_renderer->lastFrame(), CImidientlyRS::Frame::Effect);
    }
};

std::unique_ptr<CHomeObject> element(int kind, const MATERIAL3D& m, float x0, float x1)
{
    auto obj = std::make_unique<CHomeObject>();
    obj->setCategory(CategoryBuildingElement);
    obj->setKind(kind);
    shapes::frontRectangle(*obj, m, x0, -100, x1, 100, 0, kind == KindWall);
    return obj;
}

MATRIX44 currentMatrix(GLenum which)
{
    MATRIX44 m;
    glGetFloatv(which, m);
    return m;
}

}

TEST_F(EffectFrameTest, ViewsArePicturedAndTheFrameEndsInTheViewsFrameBuffer)
{
    const char* names[3] = {"plan", "orbit", "walk"};
    const CImidientlyRS::Frame expected[3] = {CImidientlyRS::Frame::Fast, CImidientlyRS::Frame::Effect,
                                              CImidientlyRS::Frame::Effect};
    for (int mode = 0; mode < 3; ++mode) {
        // Something else bound while the frame begins: it ends in the view's buffer.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer());
        render(mode);
        EXPECT_EQ(renderer().lastFrame(), expected[mode]) << mode;
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(GLuint(bound), framebuffer()) << mode;
        saveImage(QStringLiteral("effect-%1").arg(QLatin1String(names[mode])));
    }
    setTimeOfDay(TIME_EVENING);
    render(1);
    saveImage("effect-orbit-evening");
    render(2);
    saveImage("effect-walk-evening");
    EXPECT_TRUE(drainErrors().empty());

    // In the walk-through the sky shows through the half-transparent glass of the window.
    setTimeOfDay(TIME_NOON);
    const QImage walk = render(2);
    EXPECT_GT(brightness(at(walk, -36, 171, -201)), 200);

    // The effect frame draws a picture of its own, not the fast frame's.
    const QImage effect = render(1);
    renderer().setRenderMode(RENDER_SPEED_PRIORITY);
    const QImage fast = render(1);
    EXPECT_NE(effect, fast);
}

TEST_F(EffectFrameTest, GivesBackTheGLStateItFound)
{
    m_scene->useView(1);
    CCamera* camera = g_sceneMan->getCurrentCamera();
    ASSERT_NE(camera, nullptr);
    camera->loadProjection();
    camera->loadModelView();
    GLuint marker = 0;
    glGenTextures(1, &marker);
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE2, GL_TEXTURE3}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, marker);
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);

    const MATRIX44 modelView = currentMatrix(GL_MODELVIEW_MATRIX);
    const MATRIX44 projection = currentMatrix(GL_PROJECTION_MATRIX);
    GLint modelViewDepth = 0, projectionDepth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelViewDepth);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);

    capturedStdout([&] { renderer().render(g_sceneMan.get()); });
    ASSERT_EQ(renderer().lastFrame(), CImidientlyRS::Frame::Effect);

    GLint value = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(GLuint(value), framebuffer());
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], width());
    EXPECT_EQ(viewport[3], height());
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(value, GL_TEXTURE0);
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_MODELVIEW);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &value);
    EXPECT_EQ(value, modelViewDepth);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &value);
    EXPECT_EQ(value, projectionDepth);
    EXPECT_EQ(currentMatrix(GL_MODELVIEW_MATRIX), modelView);
    EXPECT_EQ(currentMatrix(GL_PROJECTION_MATRIX), projection);
    for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY})
        EXPECT_FALSE(glIsEnabled(array)) << array;
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLfloat clear[4] = {-1, -1, -1, -1};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 0.0f);
    EXPECT_EQ(clear[3], 1.0f);
    // The frame's textures are bound inside pushed attributes: the units hold what
    // they held before.
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE2, GL_TEXTURE3}) {
        glActiveTexture(unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
        EXPECT_EQ(GLuint(value), marker) << unit - GL_TEXTURE0;
    }
    glActiveTexture(GL_TEXTURE0);
    glDeleteTextures(1, &marker);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(EffectFrameTest, RoomFloorsMirrorAPieceAboveThemAndTheGroundSlabDoesNot)
{
    // Two pieces hovering 150 above the ground: one over the room's floor, one outside
    // the room over the slab. Each is looked for where the camera sees its mirror image.
    CFurniture* overRoom = m_scene->addBox(-100.0, -100.0, 150.0);
    CFurniture* overSlab = m_scene->addBox(-420.0, -100.0, 150.0);
    ASSERT_NE(overRoom, nullptr);
    ASSERT_NE(overSlab, nullptr);
    struct Case
    {
        CFurniture* piece;
        bool mirrored;
    };
    for (const Case& c : {Case{overRoom, true}, Case{overSlab, false}}) {
        const VECTOR3D p = c.piece->position();
        // The mirror image of the piece's middle, seen through the floor.
        int px = 0, py = 0;
        m_scene->useView(1);
        ASSERT_TRUE(m_scene->project(p.x, -p.y, p.z, &px, &py));
        const QImage with = render(1);
        saveImage(c.mirrored ? "effect-orbit-piece-over-room-floor" : "effect-orbit-piece-over-slab");
        unlist(c.piece);
        const QImage without = render(1);
        relist(c.piece);
        const QRgb seenWith = with.pixel(px, height() - 1 - py);
        const QRgb seenWithout = without.pixel(px, height() - 1 - py);
        if (c.mirrored) {
            // The clear white of the mirrored scene gives way to the brown chest.
            EXPECT_LT(qBlue(seenWith), qBlue(seenWithout) - 8) << std::hex << seenWith << " " << seenWithout;
        } else {
            EXPECT_EQ(seenWith, seenWithout) << std::hex << seenWith << " " << seenWithout;
        }
    }
    // Floors, room floors and room ceilings are not in the mirrored scene, the pieces are.
    const cReflectionFBO* reflection = renderer().reflectionTarget();
    ASSERT_NE(reflection, nullptr);
    EXPECT_EQ(reflection->getWidth(), width() / 2);
    EXPECT_EQ(reflection->getHeight(), height() / 2);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(EffectFrameTest, ShadowMapDarkensTheFloorOnTheSideAwayFromTheLight)
{
    // Evening light 0 stands high in -z; the chest spans x 10..110 and z -10..50.
    setTimeOfDay(TIME_EVENING);
    CFurniture* chest = m_scene->box();
    const QImage with = render(1);
    saveImage("effect-orbit-evening-chest");
    unlist(chest);
    const QImage without = render(1);
    saveImage("effect-orbit-evening-no-chest");
    relist(chest);
    // 12 cm from the chest behind it (seen from the light) and beside it: the occlusion
    // term is alike, the shadow is not.
    const int awayDrop = brightness(at(without, 60, 0, 62)) - brightness(at(with, 60, 0, 62));
    const int besideDrop = brightness(at(without, -2, 0, 20)) - brightness(at(with, -2, 0, 20));
    EXPECT_GT(awayDrop, besideDrop + 30) << awayDrop << " " << besideDrop;
    // Far from the chest nothing changes.
    EXPECT_EQ(at(with, -120, 0, 120), at(without, -120, 0, 120));
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(EffectFrameTest, LightFollowsLightZeroInTheOrbitViewOnlyAndFitsTheGroundFloor)
{
    struct Case
    {
        int viewMode;
        int timeOfDay;
        VECTOR3D eye;
        VECTOR3D up;
    };
    const float s = 3000.0f / std::sqrt(4000.0f * 4000.0f + 1000.0f * 1000.0f);
    const Case cases[] = {
        {1, TIME_NOON, VECTOR3D(0, 3000, 0), VECTOR3D(0, 0, -1)},
        {1, TIME_EVENING, VECTOR3D(0, 4000 * s, -1000 * s), VECTOR3D(0, 1, 0)},
        {2, TIME_EVENING, VECTOR3D(0, 3000, 0), VECTOR3D(0, 0, -1)},  // overhead whatever light 0 says
        {2, TIME_MORNING, VECTOR3D(0, 3000, 0), VECTOR3D(0, 0, -1)},
    };
    for (const Case& c : cases) {
        setTimeOfDay(c.timeOfDay);
        render(c.viewMode);
        const MATRIX44 view = renderer().lightViewMatrix();
        // The eye goes to the origin of light space, the origin lies straight ahead.
        const VECTOR4D eye = view.transform(VECTOR4D(c.eye.x, c.eye.y, c.eye.z, 1.0f));
        EXPECT_NEAR(eye.x, 0.0f, 0.05f) << c.viewMode << " " << c.timeOfDay;
        EXPECT_NEAR(eye.y, 0.0f, 0.05f);
        EXPECT_NEAR(eye.z, 0.0f, 0.05f);
        const VECTOR4D origin = view.transform(VECTOR4D(0, 0, 0, 1));
        EXPECT_NEAR(origin.z, -3000.0f, 0.5f);
        // The up vector stays upright in light space.
        const VECTOR3D up = view.rotateVector3D(c.up);
        EXPECT_NEAR(up.x, 0.0f, 1e-4f) << c.viewMode << " " << c.timeOfDay;
        EXPECT_GT(up.y, 0.2f) << c.viewMode << " " << c.timeOfDay;

        // The light's box holds the ground slab and 300 above it; near and far fit it.
        const MATRIX44 toClip = renderer().lightProjectionMatrix() * view;
        const CFloor* slab = m_scene->groundSlab();
        float farthest = 0.0f;
        for (size_t i = 0; i + 2 < slab->vertices.size(); i += 3) {
            for (float lift : {0.0f, 300.0f}) {
                const VECTOR4D p(slab->vertices[i], slab->vertices[i + 1] + lift, slab->vertices[i + 2], 1.0f);
                const VECTOR4D clip = toClip.transform(p);
                EXPECT_LE(std::fabs(clip.x), 1.0001f);
                EXPECT_LE(std::fabs(clip.y), 1.0001f);
                EXPECT_LE(std::fabs(clip.z), 1.0001f);
                farthest = std::max(farthest, -view.transform(p).z);
            }
        }
        EXPECT_FLOAT_EQ(renderer().lightFarDistance(), farthest);
        // Eye space of the camera to light texture space.
        const CCamera* camera = g_sceneMan->getCurrentCamera();
        const MATRIX44 expected = view * camera->getModelViewMatrix().inverse();
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(renderer().invViewLightView().element(k), expected.element(k), 1e-3f) << k;
        EXPECT_EQ(renderer().lightProjTexCoord(), CImidientlyRS::biasMatrix() * renderer().lightProjectionMatrix());
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(EffectFrameTest, WithoutAGroundFloorTheLightMatricesOfTheLastFrameStay)
{
    render(1);
    const MATRIX44 view = renderer().lightViewMatrix();
    const MATRIX44 texCoord = renderer().lightProjTexCoord();
    const float far = renderer().lightFarDistance();
    setTimeOfDay(TIME_EVENING);
    CFloor* slab = m_scene->groundSlab();
    m_scene->useView(1);
    unlist(slab);
    capturedStdout([&] { m_scene->frame(); });
    EXPECT_EQ(renderer().lastFrame(), CImidientlyRS::Frame::Effect);
    EXPECT_EQ(renderer().lightViewMatrix(), view);
    EXPECT_EQ(renderer().lightProjTexCoord(), texCoord);
    EXPECT_EQ(renderer().lightFarDistance(), far);
    MATRIX44 v, p;
    EXPECT_FALSE(renderer().ComputeLightMatrices(v, p));
    relist(slab);
}

TEST_F(EffectFrameTest, FarGroundFloorsClampTheLightsFarDistance)
{
    // A slab 42000 across reaches past 6000 from the light's eye.
    CFloor* slab = m_scene->groundSlab();
    const std::vector<float> kept = slab->vertices;
    for (size_t i = 0; i + 2 < slab->vertices.size(); i += 3) {
        slab->vertices[i] *= 30.0f;
        slab->vertices[i + 2] *= 30.0f;
    }
    setTimeOfDay(TIME_EVENING);
    render(1);
    EXPECT_EQ(renderer().lightFarDistance(), 6000.0f);
    slab->vertices = kept;
}

TEST_F(EffectFrameTest, AmbientOcclusionDarkensTheCornerOfFloorAndWall)
{
    const QImage walk = render(2);
    saveImage("effect-walk-noon");
    const cSSAOFBO* ssao = renderer().ssaoTarget();
    ASSERT_NE(ssao, nullptr);
    ASSERT_EQ(ssao->getWidth(), width());
    const std::vector<float> open = textureValues(ssao->getTexture(0), width(), height(), GL_RED, 1);
    const auto term = [&](float x, float y, float z) {
        const long i = pixelIndex(x, y, z);
        return i < 0 ? -1.0f : open[size_t(i)];
    };
    // The north wall's room face is at z = -185; the floor/wall corner below the
    // window, against open floor 70 cm from the wall.
    const float corner = term(-20, 1, -183);
    const float openFloor = term(-20, 0, -115);
    EXPECT_GT(openFloor, 0.9f);
    EXPECT_LT(corner, openFloor - 0.1f) << corner << " " << openFloor;
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(EffectFrameTest, GBufferLeavesRoomCeilingsOutInTheOrbitViewOnly)
{
    // The camera looks up from inside the room at the middle of its ceiling (at 300),
    // from below the floor's level in the orbit view so that only what the G-buffer
    // leaves out decides what the middle pixel holds.
    struct Case
    {
        int viewMode;
        VECTOR3D eye;
        float heightSeen;  // of the first surface behind the middle pixel; none: -1
    };
    const Case cases[] = {
        {1, VECTOR3D(-40, 150, 0), -1.0f},  // the ceiling is left out: nothing above
        {2, VECTOR3D(-40, 150, 0), 300.0f},
    };
    for (const Case& c : cases) {
        m_scene->useView(c.viewMode);
        CCamera* camera = g_sceneMan->getCurrentCamera();
        ASSERT_NE(camera, nullptr);
        camera->setLookAt(c.eye, VECTOR3D(-40, 300, -60));
        capturedStdout([&] { m_scene->frame(); });
        ASSERT_EQ(renderer().lastFrame(), CImidientlyRS::Frame::Effect);
        const cGBufferFBO* gBuffer = renderer().gBufferTarget();
        ASSERT_NE(gBuffer, nullptr);
        const std::vector<float> positions = textureValues(gBuffer->getTexture(1), width(), height(), GL_RGBA, 4);
        const float* eyePosition = &positions[(size_t(height() / 2) * size_t(width()) + size_t(width() / 2)) * 4];
        if (c.heightSeen < 0.0f) {
            EXPECT_EQ(eyePosition[3], 0.0f) << c.viewMode;
            continue;
        }
        ASSERT_EQ(eyePosition[3], 1.0f) << c.viewMode;
        const VECTOR4D world = camera->getModelViewMatrix().inverse().transform(
            VECTOR4D(eyePosition[0], eyePosition[1], eyePosition[2], 1.0f));
        EXPECT_NEAR(world.y, c.heightSeen, 2.0f) << c.viewMode;
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(EffectFrameTest, FrameBuffersAndUniformsKeepTheSizeOfTheFirstFrame)
{
    render(1);
    const cShadowMapFBO* shadow = renderer().shadowMapTarget();
    const cGaussianBlurFBO* blur = renderer().blurTarget();
    const cGBufferFBO* gBuffer = renderer().gBufferTarget();
    const cSSAOFBO* ssao = renderer().ssaoTarget();
    const cReflectionFBO* reflection = renderer().reflectionTarget();
    ASSERT_TRUE(shadow && blur && gBuffer && ssao && reflection);
    EXPECT_EQ(shadow->getQuality(), 2);
    EXPECT_EQ(shadow->getWidth(), 1024);
    EXPECT_EQ(blur->getWidth(), 1024);
    EXPECT_EQ(blur->getHeight(), 1024);
    // The working folder's noise picture is 64 x 64.
    EXPECT_EQ(renderer().noiseTextureWidth(), 64);
    EXPECT_EQ(renderer().noiseTextureHeight(), 64);
    EXPECT_NE(renderer().noiseTextureId(), 0u);
    for (int slot : {0, 1, 4, 5})
        EXPECT_NE(renderer().shaderProgram(slot), nullptr) << slot;
    EXPECT_EQ(renderer().shaderProgram(CImidientlyRS::SHADER_VIEW_TEXTURE), nullptr);
    EXPECT_EQ(renderer().shaderProgram(CImidientlyRS::SHADER_SPARE), nullptr);

    // The view grows: everything stays as the first frame made it.
    resizeFramebuffer(320, 200);
    cFrameBufferObject::setDefaultFramebuffer(framebuffer());
    render(1);
    EXPECT_EQ(renderer().reflectionTarget(), reflection);
    EXPECT_EQ(reflection->getWidth(), 128);
    EXPECT_EQ(renderer().ssaoTarget(), ssao);
    EXPECT_EQ(ssao->getWidth(), 256);
    EXPECT_EQ(gBuffer->getHeight(), 256);

    // What the lighting program was given for the last frame.
    const GLhandleARB program = renderer().getLightingProgram().programId();
    GLfloat bias[2] = {0, 0};
    glGetUniformfv(program, glGetUniformLocation(program, "g_vTexelBias"), bias);
    EXPECT_FLOAT_EQ(bias[0], 0.5f / 256.0f);
    EXPECT_FLOAT_EQ(bias[1], -0.5f / 256.0f);
    GLfloat farZ = 0;
    glGetUniformfv(program, glGetUniformLocation(program, "g_fLightFarClipZ"), &farZ);
    EXPECT_EQ(farZ, -renderer().lightFarDistance());
    GLint unit = -1;
    glGetUniformiv(program, glGetUniformLocation(program, "g_samSSAO"), &unit);
    EXPECT_EQ(unit, 3);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(EffectFrameTest, NoViewportYetDrawsTheFastFrameAndMakesNothing)
{
    m_scene->useView(1);
    glViewport(0, 0, 0, 0);
    capturedStdout([&] { m_scene->frame(); });
    EXPECT_EQ(renderer().lastFrame(), CImidientlyRS::Frame::Fast);
    EXPECT_EQ(renderer().reflectionTarget(), nullptr);
    EXPECT_EQ(renderer().gBufferTarget(), nullptr);
    EXPECT_TRUE(renderer().effectFrameAvailable());
    glViewport(0, 0, width(), height());
    capturedStdout([&] { m_scene->frame(); });
    EXPECT_EQ(renderer().lastFrame(), CImidientlyRS::Frame::Effect);
    EXPECT_NE(renderer().reflectionTarget(), nullptr);
}

TEST_F(EffectFrameTest, ReleaseGivesBackTheEffectFramesObjects)
{
    render(2);
    const GLuint noise = renderer().noiseTextureId();
    const GLuint shadowFramebuffer = renderer().shadowMapTarget()->getFramebuffer();
    ASSERT_TRUE(glIsTexture(noise));
    ASSERT_TRUE(glIsFramebuffer(shadowFramebuffer));
    renderer().releaseGL();
    EXPECT_FALSE(glIsTexture(noise));
    EXPECT_FALSE(glIsFramebuffer(shadowFramebuffer));
    EXPECT_FALSE(renderer().hasGLResources());
}

TEST_F(EffectRulesTest, WallsInTheWalkThroughTakeAFixedAmbientColour)
{
    // Two walls facing the viewer, lit from straight above: only the ambient term shows.
    MATERIAL3D dark = shapes::material("dark", 0.5f, 0.5f, 0.5f);
    dark.setAmbient(0.0f, 0.0f, 0.0f);
    MATERIAL3D bright = shapes::material("bright", 0.5f, 0.5f, 0.5f);
    bright.setAmbient(1.0f, 1.0f, 1.0f);
    std::unique_ptr<CHomeObject> left = element(KindWall, dark, -150, -10);
    std::unique_ptr<CHomeObject> right = element(KindWall, bright, 10, 150);
    add(left.get());
    add(right.get());
    struct Case
    {
        int viewMode;
        bool alike;
    };
    for (const Case& c : {Case{1, false}, Case{2, true}}) {
        effectFrame(c.viewMode);
        const QRgb l = pixel(60, 128), r = pixel(196, 128);
        if (c.alike) {
            EXPECT_LE(std::abs(qRed(l) - qRed(r)), 2) << std::hex << l << " " << r;
            EXPECT_GT(qRed(l), 100) << std::hex << l;
        } else {
            EXPECT_GT(qRed(r), qRed(l) + 100) << std::hex << l << " " << r;
        }
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(EffectRulesTest, OnlyRoomFloorsMixInTheMirroredScene)
{
    // Nothing but floors: the mirrored scene is its clear white everywhere.
    const MATERIAL3D m = shapes::material("grey", 0.3f, 0.3f, 0.3f);
    std::unique_ptr<CHomeObject> slab = element(KindFloor, m, -150, -10);
    std::unique_ptr<CHomeObject> roomFloor = element(KindRoomFloor, m, 10, 150);
    add(slab.get());
    add(roomFloor.get());
    effectFrame(1);
    const QRgb plain = pixel(60, 128), mirrored = pixel(196, 128);
    // A tenth of the white mixed in.
    EXPECT_NEAR(qRed(mirrored), qRed(plain) + (255 - qRed(plain)) / 10, 3) << std::hex << plain << " " << mirrored;
    EXPECT_TRUE(drainErrors().empty());
}


namespace {

// Dashes of at most three pixels that stand out brighter than the pixels above and below
// them: the speckles of two drawings of one surface fighting in the depth buffer.
int shortBrightDashes(const QImage& img)
{
    const auto value = [&](int x, int y) {
        const QRgb p = img.pixel(x, y);
        return qRed(p) + qGreen(p) + qBlue(p);
    };
    int dashes = 0;
    for (int y = 1; y + 1 < img.height(); ++y) {
        int run = 0;
        for (int x = 0; x <= img.width(); ++x) {
            const bool bright =
                x < img.width() && value(x, y) - value(x, y - 1) > 45 && value(x, y) - value(x, y + 1) > 45;
            if (bright) {
                ++run;
                continue;
            }
            dashes += run > 0 && run <= 3;
            run = 0;
        }
    }
    return dashes;
}

} // namespace

TEST_F(EffectFrameTest, WindowFramesShowNoSpeckles)
{
    // The walker looks at the window's frame from inside the room, at noon and in the evening.
    for (int time : {TIME_NOON, TIME_EVENING}) {
        setTimeOfDay(time);
        const QImage effect = render(2);
        saveImage(QStringLiteral("effect-walk-window-frame-%1").arg(time));
        // The fast frame's picture has one or two where edges meet; the fighting frame had dozens.
        EXPECT_LE(shortBrightDashes(effect), 5) << "time of day " << time;
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(EffectFrameTest, TheGroundLooksAsInTheFastFrameAtEveryTimeOfDay)
{
    // Points of the ground slab outside the room, away from the walls and the chest's shadow.
    const float points[][3] = {{-280, -2, 120}, {280, -2, -60}, {-150, -2, 330}};
    for (int time : {TIME_EVENING, TIME_NOON, TIME_MORNING}) {
        setTimeOfDay(time);
        renderer().setRenderMode(RENDER_EFFECT_PRIORITY);
        const QImage effect = render(1);
        saveImage(QStringLiteral("effect-orbit-ground-%1").arg(time));
        renderer().setRenderMode(RENDER_SPEED_PRIORITY);
        const QImage fast = render(1);
        saveImage(QStringLiteral("fast-orbit-ground-%1").arg(time));
        for (const auto& p : points) {
            const QRgb e = at(effect, p[0], p[1], p[2]);
            const QRgb f = at(fast, p[0], p[1], p[2]);
            const int tolerance = 30;
            EXPECT_NEAR(qRed(e), qRed(f), tolerance) << time << " at " << p[0] << "," << p[2] << std::hex << " " << e << " " << f;
            EXPECT_NEAR(qGreen(e), qGreen(f), tolerance) << time << " at " << p[0] << "," << p[2];
            EXPECT_NEAR(qBlue(e), qBlue(f), tolerance) << time << " at " << p[0] << "," << p[2];
        }
    }
    EXPECT_TRUE(drainErrors().empty());
}
