/*
 * Manages the lifetime of the renderer's GL objects, finds out what the driver can do, stores the
 * settings and picks the frame to draw. initGL fills in the capabilities that usesEffectFrame
 * consults, so until it has run renderScene takes the fast frame. A setting that changes asks for
 * a new frame through FrameRequests. GL objects are either deleted while their context is current
 * (releaseGL) or merely forgotten once it has gone (abandonGL), and these two must stay in step
 * when a GL member is added.
 */
#include "RenderSystem/ImidientlyRenderSystem.h"

#include "RenderSystem/GBufferFBO.h"
#include "texture/GLContextGuard.h"
#include "RenderSystem/GaussianBlurFBO.h"
#include "RenderSystem/ReflectionFBO.h"
#include "RenderSystem/SSAOFBO.h"
#include "RenderSystem/Shader.h"
#include "RenderSystem/ShadowMapFBO.h"
#include "RenderSystem/FrameRules.h"
#include "Scene/HomeObject.h"
#include "Scene/House.h"
#include "Scene/ObjectTriangles.h"
#include "Scene/SceneMan.h"
#include "platform/FrameRequests.h"

#include <cstdio>
#include <list>

namespace {

// Takes the pointer by reference and nulls it, so a second call does nothing and a later null test
// knows to make the target again.
template <typename T>
void deleteTarget(T*& target, bool withGL)
{
    if (!target)
        return;
    // abandon() needs the object alive, so it has to come before the delete.
    if (!withGL)
        target->abandon();
    delete target;
    target = nullptr;
}

}

// Makes no GL call, as the static object is built before main(). Zero names and null pointers mean
// "not made yet"; the viewport size of -1 and the shadow time of day of -1 match no real size or
// code.
CImidientlyRS::CImidientlyRS()
    : cSingleton<CImidientlyRS>(this),
      m_reservedCode(11111),
      progressDialog(nullptr),
      pendingShadowThreads(0),
      computingShadows(false),
      whiteTexture(0),
      skyTextures{0, 0, 0, 0, 0, 0},
      m_renderMode(RENDER_SPEED_PRIORITY),
      viewportSize(-1, -1),
      shadowsEnabled(0),
      m_timeOfDay(TIME_NOON),
      shadowTimeOfDay(-1),
      houseViewMode(0),
      shadowViewMode(0),
      shadowMapFBO(nullptr),
      blurFBO(nullptr),
      lightFar(6000.0f),
      shaderPrograms{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
      reflectionFBO(nullptr),
      gBufferFBO(nullptr),
      ssaoFBO(nullptr),
      noiseTexture(0),
      noiseWidth(0),
      noiseHeight(0),
      m_effectFrameAvailable(false)
{
}

CImidientlyRS::~CImidientlyRS()
{
    // Waits for the furniture shadow threads first, so that none is still running while the
    // members are destroyed.
    endShadowThreads();
    // The view normally gives the GL objects back while its context exists;
    // without a current context their names mean nothing any more.
    if (hasGLResources()) {
        if (CGLContextGuard::current())
            releaseGL();
        else
            abandonGL();
    }
}

// Looks only at stored names and pointers and makes no GL call, so it can be asked without a
// current context, as the destructor does.
bool CImidientlyRS::hasGLResources() const
{
    if (whiteTexture || noiseTexture || lightingProgram.programId() || lightingProgram.vertexShaderId() ||
        lightingProgram.fragmentShaderId())
        return true;
    for (GLuint id : skyTextures) {
        if (id)
            return true;
    }
    for (const cShaderProgram* program : shaderPrograms) {
        if (program)
            return true;
    }
    return shadowMapFBO || blurFBO || reflectionFBO || gBufferFBO || ssaoFBO;
}

void CImidientlyRS::deleteSkyTextures()
{
    if (whiteTexture) {
        glDeleteTextures(1, &whiteTexture);
        whiteTexture = 0;
    }
    for (GLuint& id : skyTextures) {
        if (id) {
            glDeleteTextures(1, &id);
            id = 0;
        }
    }
}

// The pass names count only while the slot is empty: a later call with other names gets the
// program already there. The slot keeps ownership, so the returned pointer is good only until
// releaseGL or abandonGL.
cShaderProgram* CImidientlyRS::ensurePassProgram(ShaderSlot slot, const char* vertexPass, const char* fragmentPass)
{
    if (!shaderPrograms[slot])
        shaderPrograms[slot] = cShaderProgram::forPasses(vertexPass, fragmentPass);
    return shaderPrograms[slot];
}

void CImidientlyRS::releaseGL()
{
    deleteSkyTextures();
    // The field is signed because -1 records a driver without samplers, which leaves nothing to
    // delete. Either way it returns to 0, so the next context is tried afresh.
    if (m_frameSampler > 0) {
        const GLuint sampler = GLuint(m_frameSampler);
        glDeleteSamplers(1, &sampler);
    }
    m_frameSampler = 0;
    for (cShaderProgram*& program : shaderPrograms) {
        delete program;
        program = nullptr;
    }
    deleteTarget(shadowMapFBO, true);
    deleteTarget(blurFBO, true);
    deleteTarget(reflectionFBO, true);
    deleteTarget(gBufferFBO, true);
    deleteTarget(ssaoFBO, true);
    if (noiseTexture) {
        glDeleteTextures(1, &noiseTexture);
        noiseTexture = 0;
    }
    lightingProgram.release();
}

// Names are only zeroed here: a delete call would have no context to act on, or could hit objects
// with the same numbers in another one.
void CImidientlyRS::abandonGL()
{
    m_frameSampler = 0;
    whiteTexture = 0;
    for (GLuint& id : skyTextures)
        id = 0;
    for (cShaderProgram*& program : shaderPrograms) {
        // The null test guards only abandon(); delete accepts null by itself.
        if (program)
            program->abandon();
        delete program;
        program = nullptr;
    }
    deleteTarget(shadowMapFBO, false);
    deleteTarget(blurFBO, false);
    deleteTarget(reflectionFBO, false);
    deleteTarget(gBufferFBO, false);
    deleteTarget(ssaoFBO, false);
    noiseTexture = 0;
    lightingProgram.abandon();
}

// Reads GLEW's flags, which mean something only after glewInit has run in the current context.
RenderCapabilities CImidientlyRS::detectCapabilities()
{
    RenderCapabilities caps;
    caps.glsl = GLEW_VERSION_2_0 && GLEW_ARB_shader_objects && GLEW_ARB_vertex_shader && GLEW_ARB_fragment_shader;
    caps.framebufferObjects = GLEW_EXT_framebuffer_object;
    caps.floatTextures = GLEW_ARB_texture_float && GLEW_ARB_texture_rg;
    // Also tests the entry point itself, since calling it through a null pointer would crash.
    caps.twoSidedStencil = GLEW_VERSION_2_0 && glStencilOpSeparate != nullptr;
    return caps;
}

// Joins the gaps with commas: lacking the last two gives "frame-buffer objects, float textures".
// Two-sided stencil is not asked for, as it only affects the fast frame's stencil shadows.
std::string CImidientlyRS::missingForEffectFrame(const RenderCapabilities& caps)
{
    std::string missing;
    const auto add = [&](const char* what) {
        if (!missing.empty())
            missing += ", ";
        missing += what;
    };
    if (!caps.glsl)
        add("GLSL (OpenGL 2.0)");
    if (!caps.framebufferObjects)
        add("frame-buffer objects");
    if (!caps.floatTextures)
        add("float textures");
    return missing;
}

void CImidientlyRS::initGL()
{
    // Names left from an earlier context went with it.
    if (lightingProgram.programId() || lightingProgram.vertexShaderId() || lightingProgram.fragmentShaderId())
        lightingProgram.abandon();

    // Has to be set before glewInit, so that GLEW also loads entry points of extensions the driver
    // does not list in the usual way.
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    // GLEW asks GLX for its extensions first; under EGL that part fails with
    // "no GLX display" although every GL entry point resolves.
    const bool glewReady = result == GLEW_OK || result == GLEW_ERROR_NO_GLX_DISPLAY;
    // glewInit can leave an error behind (it asks for extensions the old way).
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    if (!glewReady) {
        std::printf("glewInit failed: %s\n", reinterpret_cast<const char*>(glewGetErrorString(result)));
        // Clears what an earlier successful call may have found, so the effect frame cannot stay
        // on.
        m_capabilities = RenderCapabilities();
        m_effectFrameAvailable = false;
        std::printf("Effect rendering is off; the fast frame is used.\n");
        return;
    }

    m_capabilities = detectCapabilities();
    const std::string missing = missingForEffectFrame(m_capabilities);
    m_effectFrameAvailable = missing.empty();
    if (!m_effectFrameAvailable)
        std::printf("Effect rendering is off (the driver lacks %s); the fast frame is used.\n", missing.c_str());

    // Depends on GLSL alone, so the program is loaded even where missing float textures turn the
    // effect frame off.
    if (m_capabilities.glsl)
        lightingProgram.load("./Shaders/per_pixel_lighting.vs", "./Shaders/per_pixel_lighting.fs");
}

// The code is stored first because loadSkyBox works from the current time of day. Setting the same
// code again still reloads the textures.
void CImidientlyRS::setTimeOfDay(int code)
{
    m_timeOfDay = code;
    loadSkyBox();
    FrameRequests::request();
}

void CImidientlyRS::storeTimeOfDay(int code)
{
    if (m_timeOfDay == code)
        return;
    m_timeOfDay = code;
    FrameRequests::request();
}

void CImidientlyRS::setRenderMode(int code)
{
    // Unknown codes are stored as they come; usesEffectFrame treats everything but
    // RENDER_EFFECT_PRIORITY as the fast frame.
    if (m_renderMode == code)
        return;
    m_renderMode = code;
    FrameRequests::request();
}

void CImidientlyRS::setShadowEnabled(bool on)
{
    const int flag = on ? 1 : 0;
    if (shadowsEnabled == flag)
        return;
    shadowsEnabled = flag;
    FrameRequests::request();
}

// In effect mode, view mode 1 gives the effect frame if the driver can run it, while view mode 0
// gives the fast one.
bool CImidientlyRS::usesEffectFrame(int sceneViewMode) const
{
    return m_renderMode == RENDER_EFFECT_PRIORITY && sceneViewMode != 0 && m_effectFrameAvailable;
}

void CImidientlyRS::render(CSceneMan* s)
{
    // The pointer stays set after the frame, so a later renderScene() draws the same scene again.
    scene = s;
    renderScene();
}

void CImidientlyRS::renderScene()
{
    // Without a scene the view mode counts as 0, which leads to the fast frame.
    const int viewMode = scene ? scene->getViewMode() : 0;
    if (usesEffectFrame(viewMode)) {
        m_lastFrame = Frame::Effect;
        RenderEffect();
    } else {
        m_lastFrame = Frame::Fast;
        RenderFast();
    }
}

int CImidientlyRS::houseDocumentViewMode()
{
    return g_house ? g_house->viewMode : 0;
}

void CImidientlyRS::drawObjectTriangles(CHomeObject* obj)
{
    ::drawObjectTriangles(obj);
}

// The caller must have pushed a name in selection mode beforehand, since glLoadName replaces the
// top of the name stack.
void CImidientlyRS::drawPickNames(CSceneMan* s)
{
    scene = s;
    if (!s)
        return;
    GLuint nextName = 1;
    for (CObject* obj : s->objects()) {
        // The name advances before the filter, so it stays the list index plus one: in a list of
        // wall, null, chair, the chair gets 3. Skipping a name for undrawn entries would make
        // picks point at the wrong object.
        glLoadName(nextName++);
        if (obj && FrameRules::isFurniture(obj) && !obj->vertices.empty())
            ::drawObjectTriangles(obj);
    }
}
