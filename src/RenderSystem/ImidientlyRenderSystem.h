#pragma once
#include <GL/glew.h>

#include "RenderSystem/GLSLProgram.h"
#include "RenderSystem/RenderSystem.h"
#include "RenderSystem/ShadowQuality.h"
#include "RenderSystem/ShadowBoxes.h"
#include "RenderSystem/ShadowVolume.h"
#include "platform/Singleton.h"
#include "math/MATRIX44.h"
#include "math/VECTOR3D.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <limits>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

class CFurniture;
class CHomeObject;
class CalFurnitureShadowThread;
class CLight;
class CObject;
class QProgressDialog;
class VECTOR3D;
class cShaderProgram;
class cShadowMapFBO;
class cGaussianBlurFBO;
class cReflectionFBO;
class cGBufferFBO;
class cSSAOFBO;

// Codes of the render setting (plain ints where stored).
enum RenderMode : int {
    RENDER_SPEED_PRIORITY = 11116,   // fast frame
    RENDER_EFFECT_PRIORITY = 11118,  // effect frame outside the plan view
};

// Codes of the time of day.
enum TimeOfDay : int {
    TIME_EVENING = 11120,
    TIME_NOON = 11121,
    TIME_MORNING = 11122,
};

// What a time of day sets on the scene's light 0 and which sky pictures it
// shows, in the order of the sky textures: down, left, back, up, front, right.
struct TimeOfDaySetting
{
    int code;
    float position[4];
    float ambient[3];
    float diffuse[3];
    float specular[3];
    const char* faces[6];
};

// What the effect frame needs of the driver beyond OpenGL 1.x.
struct RenderCapabilities
{
    bool glsl = false;                // OpenGL 2.0 shaders and the ARB shader objects
    bool framebufferObjects = false;  // EXT frame-buffer objects
    bool floatTextures = false;       // float and two-channel texture formats
    bool twoSidedStencil = false;     // glStencilOpSeparate (OpenGL 2.0)
};

// The 3D renderer of the design view. The program's one is a static object reached as
// g_imidientlyRS, constructed before main() without any GL call; the GL view
// sets it up once its context exists (initGL, loadSkyBox) and gives its GL
// objects back through releaseGL() while that context is still current.
class CImidientlyRS : public QObject, public cSingleton<CImidientlyRS>, public CRenderSystem
{
    Q_OBJECT

public:
    // Defined beside the program's object, so that every program asking for the instance has it.
    static CImidientlyRS* instance();

    CImidientlyRS();
    ~CImidientlyRS() override;

    // Initialises GLEW, finds out whether the effect frame can run on this
    // driver and loads the per-pixel lighting program (when GLSL is there).
    void initGL();
    // Whether the last initGL found everything the effect frame needs.
    bool effectFrameAvailable() const { return m_effectFrameAvailable; }
    const RenderCapabilities& capabilities() const { return m_capabilities; }
    // What is missing of `caps` for the effect frame, empty when nothing is.
    static std::string missingForEffectFrame(const RenderCapabilities& caps);
    // The capabilities of the current context (GLEW initialised).
    static RenderCapabilities detectCapabilities();

    // Sets the scene manager's light 0 and makes the white and the six sky
    // textures for the current time of day.
    void loadSkyBox();
    // Draws the sky cube around the eye of the scene manager's current camera.
    void drawSkyBox();
    // Draws the sky cube around `eye`.
    void drawSkyBoxAt(const VECTOR3D& eye);
    // The row of a time-of-day code; unknown codes get noon's.
    static const TimeOfDaySetting& timeOfDaySetting(int code);
    // Gives `light` the position (all four components) and the ambient,
    // diffuse and specular colours (alphas kept) of a time of day.
    static void applyTimeOfDayLight(int code, CLight& light);

    // The settings below ask the view for a frame when they change (FrameRequests).
    void setRenderMode(int code);
    int renderMode() const { return m_renderMode; }
    // Stores the code and reloads the sky box at once (a context must be current).
    void setTimeOfDay(int code);
    // Stores the code only; the sky box follows at the next loadSkyBox (the view's set-up).
    void storeTimeOfDay(int code);
    int timeOfDay() const { return m_timeOfDay; }
    void setShadowEnabled(bool on);
    int isShadowEnabled() const { return shadowsEnabled; }
    void setScene(CSceneMan* s) { scene = s; }
    int reservedCode() const { return m_reservedCode; }
    void setReservedCode(int code) { m_reservedCode = code; }

    // Frame choice: the effect frame only in the effect render mode, outside
    // the plan view (view mode 0), and where the driver can run it.
    bool usesEffectFrame(int sceneViewMode) const;

    void render(CSceneMan* s) override;
    // Runs the effect frame or the fast frame (see usesEffectFrame).
    void renderScene() override;
    void preRender() override {}
    void postRender() override {}

    // The frame that the last renderScene ran.
    enum class Frame { None, Fast, Effect };
    Frame lastFrame() const { return m_lastFrame; }

    // ---- Fast frame ----
    // Sky box, every drawn object lit and textured with selection names, the red box of
    // the selected object, the see-through materials blended after the opaque ones, and
    // the shadow stage.
    void RenderFast();
    // ---- Effect frame ----
    // The mirrored scene, the blurred shadow map and the ambient occlusion term off
    // screen, then the sky box, every drawn object through the per-pixel lighting
    // program and the see-through materials blended. When its frame buffers cannot be
    // made it draws the fast frame instead.
    void RenderEffect();

    // Slots of shaderPrograms.
    enum ShaderSlot : int {
        SHADER_SHADOW_MAP = 0,
        SHADER_GAUSSIAN_BLUR = 1,
        SHADER_VIEW_TEXTURE = 2,
        SHADER_SPARE = 3,
        SHADER_GBUFFER = 4,
        SHADER_SSAO = 5,
    };

    // The scene mirrored in the plane y = 0 into the reflection target; sets
    // refTransMatrix (camera eye space to reflection texture coordinates).
    void RenderReflectionPass();
    // Creates the reflection target at half the current viewport when there is none.
    bool initReflectionFBO();
    void releaseReflectionFBO();
    // The program in a slot, built from its pass shaders (cShaderProgram::forPasses) when
    // the slot is empty.
    cShaderProgram* ensurePassProgram(ShaderSlot slot, const char* vertexPass, const char* fragmentPass);
    // Builds the shadow-map and blur programs when missing.
    void initShadowPrograms();
    // Creates the shadow map and its blur target, or resizes them to another level.
    bool initShadowFBOs(ShadowQuality level);
    void releaseShadowFBOs();
    // The light's view and orthographic projection around the first ground floor
    // (kind 19) of the drawing list, lightFar and the two light matrices of the lit
    // pass. False, leaving everything as it was, without such a floor.
    bool ComputeLightMatrices(MATRIX44& view, MATRIX44& proj);
    // Draws the casters from the light into the shadow map and blurs it; false (and
    // nothing drawn) when there are no light matrices.
    bool RenderShadowMapPass();
    // The separable blur: across into the blur target, then down back into the map.
    void BlurShadowMap();
    // One quad over the viewport, shifted by half a pixel, for the screen-space passes.
    void drawFullScreenQuad();
    // Shows a texture over (0, 0, width, height) through the texture view program.
    void RenderViewTexturePass(GLuint texture, int width, int height);

    // Normals and positions into the G-buffer, then the occlusion term from them.
    void RenderSSAOPass();
    void initSSAOPrograms();
    bool initSSAOResources();
    void releaseSSAOResources();
    // The visible part of the effect frame: sky box, lit objects, see-through ones.
    void RenderLitPass();

    // What the effect frame holds (for the view's tools and the tests).
    const cReflectionFBO* reflectionTarget() const { return reflectionFBO; }
    const cShadowMapFBO* shadowMapTarget() const { return shadowMapFBO; }
    const cGaussianBlurFBO* blurTarget() const { return blurFBO; }
    const cGBufferFBO* gBufferTarget() const { return gBufferFBO; }
    const cSSAOFBO* ssaoTarget() const { return ssaoFBO; }
    const cShaderProgram* shaderProgram(int slot) const
    {
        return slot >= 0 && slot < 6 ? shaderPrograms[slot] : nullptr;
    }
    GLuint noiseTextureId() const { return noiseTexture; }
    int noiseTextureWidth() const { return noiseWidth; }
    int noiseTextureHeight() const { return noiseHeight; }
    float lightFarDistance() const { return lightFar; }
    const MATRIX44& lightViewMatrix() const { return m_lightView; }
    const MATRIX44& lightProjectionMatrix() const { return m_lightProj; }
    const MATRIX44& invViewLightView() const { return invViewLightViewMatrix; }
    const MATRIX44& lightProjTexCoord() const { return lightProjTexCoordMatrix; }
    const MATRIX44& reflectionTransform() const { return refTransMatrix; }
    // The column-major matrix taking clip coordinates of [-1, 1] to [0, 1].
    static const MATRIX44& biasMatrix();

    // ---- Stencil shadows (fast frame) ----
    // Outside the plan view: hands the shadows flag to the casters and, with shadows on,
    // draws the stencil shadows.
    void RenderShadows();
    void applyShadowSetting();
    // Lit test, the stencil volume passes and the darkening of shadowed pixels.
    void RenderStencilShadows();
    // Whether the volumes count up on their front faces and down on their back faces in
    // one pass (two-sided stencil, when the driver has it) rather than in one pass for each
    // side. Both give the same counts; one pass reads every volume and sets it up once.
    void setOneStencilPass(bool on) { m_oneStencilPassWanted = on; }
    bool usesOneStencilPass() const { return m_oneStencilPassWanted && m_capabilities.twoSidedStencil; }
    // Draws the kept volumes of the stage's casters (furniture, floors, walls and doors, as
    // rebuildStaleShadowVolumes listed them) seen in the view, their quads placed in the scene
    // and gathered into one array drawn at once.
    void RenderShadowVolumes();
    // Rebuilds (lit faces, then volumes) the kept volumes of every caster that has moved or
    // turned, or all of them when the light, the time of day or the view mode changed. A
    // wall whose mesh was rebuilt has its kept volumes forgotten by its shadow switch.
    void rebuildStaleShadowVolumes(const VECTOR3D& light);
    // Keeps obj's volumes as just built, their quads placed in the scene, with the box
    // around them.
    void rememberVolume(const CObject* obj);
    // The view the volumes are drawn into: its frustum, its projection times camera, its
    // viewport and its eye, read from GL while the model-view holds the camera alone.
    struct VolumeView
    {
        ShadowVolume::Frustum frustum;
        MATRIX44 toClip;
        GLint viewport[4];
        // The eye in the scene, and how far from an occluder it must stand for the near
        // plane to leave the occluder whole (0: no occlusion test, as for a parallel view).
        VECTOR3D eye;
        float occlusionMargin;
    };
    static VolumeView currentVolumeView();
    // Whether a volume in the scene box [lo, hi] can darken a pixel; widens the counted
    // rectangle by it when it counts (counts rather than clears them).
    bool volumeBoxSeen(const VolumeView& view, const VECTOR3D& lo, const VECTOR3D& hi, bool counts);
    // The quads the last volume pass drew (one array), for the tests.
    int drawnVolumeQuadCount() const { return m_drawnVolumeQuads; }

    // Stencil bits of the fast frame: the high bit marks the pixels the scene's objects
    // drew (the shadow receivers), the low bits count the shadow volumes.
    static constexpr GLuint kReceiverBit = 0x80u;
    static constexpr GLuint kShadowCountBits = 0x7Fu;
    // The ground's material outside the noon light, in both frames.
    static constexpr GLfloat kFloorAtNightDiffuse[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    static constexpr GLfloat kFloorAtNightSpecular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    static constexpr GLfloat kFloorAtNightAmbient[4] = {0.6f, 0.6f, 0.6f, 1.0f};
    // How far the shadow volumes reach below the lowest point drawn.
    static constexpr float kVolumeDepthBelowScene = 10.0f;
    // Depth offset of the shadow volumes (glPolygonOffset), away from the eye.
    static constexpr float kVolumeOffsetFactor = 1.0f;
    static constexpr float kVolumeOffsetUnits = 4.0f;
    // Volumes of every door, floor or wall, quad by quad, nothing kept.
    void RenderDoorShadowVolumes();
    void RenderFloorShadowVolumes();
    void RenderWallShadowVolumes();

    // ---- Furniture shadow threads ----
    // One thread for every piece of furniture whose shadows are off; floors, walls and
    // doors whose shadows are off are switched at once.
    void StartFurnitureShadowThreads();
    // Shows the modal busy dialog while furniture shadow threads run; returns when the
    // last of them has finished (at once when none is running).
    void waitForFurnitureShadowThreads();
    int pendingShadowThreadCount() const { return pendingShadowThreads; }
    bool isComputingShadows() const { return computingShadows; }
    QProgressDialog* shadowProgressDialog() const { return progressDialog; }
    // Whether a furniture shadow thread is working on the piece (its shadow data is the
    // thread's until it finishes).
    bool isShadowBusy(const CObject* obj) const { return m_shadowBusy.count(obj) != 0; }
    // The furniture shadow threads that have not reported yet.
    std::vector<CalFurnitureShadowThread*> shadowThreads() const;

    // ---- Services ----
    // The object's index lists as triangles at its place; no material state is set.
    void drawObjectTriangles(CHomeObject* obj);
    // Names every object of the drawing list 1, 2, 3, ... in order (GL selection mode)
    // and draws the furniture among them as triangles.
    void drawPickNames(CSceneMan* s);
    // The house document's view mode (0 without a house).
    static int houseDocumentViewMode();

    // Deletes every GL object of the renderer; the view's context must be
    // current. Called when the view goes; the destructor then has nothing left.
    void releaseGL();
    bool hasGLResources() const;

    GLuint getWhiteTexture() const { return whiteTexture; }
    GLuint getSkyTexture(int i) const { return i >= 0 && i < 6 ? skyTextures[i] : 0; }
    cGLSLProgram& getLightingProgram() { return lightingProgram; }

public slots:
    // One furniture shadow thread has finished; the last one closes the busy dialog.
    void finishCalShadow(CFurniture* pFur);

private:
    // Forgets every GL object without a GL call: their context has gone.
    void abandonGL();
    void deleteSkyTextures();
    // Makes every frame buffer, program and texture of the effect frame that is
    // missing; false (everything released, the effect frame turned off) when one
    // cannot be made, or when there is no viewport to size them by yet.
    bool prepareEffectResources();
    // Reads the noise picture into noiseTexture (a generated one when the file is
    // missing or unusable).
    void loadNoiseTexture();
    // The quad-by-quad volume pass over the building elements of one kind.
    void renderElementShadowQuads(int kind);
    // Blocks until every furniture shadow thread has returned and deletes them.
    void endShadowThreads();

    int m_reservedCode;
    QProgressDialog* progressDialog;
    int pendingShadowThreads;
    bool computingShadows;
    GLuint whiteTexture;
    GLuint skyTextures[6];
    QImage uploadImage;
    cGLSLProgram lightingProgram;
    int m_renderMode;
    QSize viewportSize;
    int shadowsEnabled;
    int m_timeOfDay;
    int shadowTimeOfDay;
    int houseViewMode;
    int shadowViewMode;
    // Light 0 as the kept shadow volumes were built for it (none yet: no light stands there).
    VECTOR3D shadowLight{-1.1f, -1.1f, -1.1f};
    // The height the kept volumes stop at (none yet).
    float shadowFloor = std::numeric_limits<float>::quiet_NaN();
    // Each caster's kept volumes as quads placed in the scene (twelve floats a quad) and the
    // scene box around them: volumes wholly outside the view are not drawn, and those seen
    // are drawn together in one call (one call per caster cost a software renderer more
    // than drawing the walls did).
    struct KeptVolume
    {
        VECTOR3D lo, hi;
        std::vector<float> quads;
        // A wall standing unturned that is a plain box (solid, in the scene) is drawn with the
        // boxes it lines up with, as one box (joinedWallVolumes).
        bool solid = false;
        ShadowBoxes::Box box;
        // A solid wall whose drawn quads cover its top and sides hides what lies behind it.
        bool closed = false;
    };
    std::unordered_map<const CObject*, KeptVolume> keptVolumes;
    // Bumped whenever a kept volume is built or dropped: the joined boxes are made afresh.
    unsigned long m_keptVolumesVersion = 0;
    // The solid walls' boxes joined where they line up, each with its volume quads and the
    // box around them; made for the solid walls listed, in the drawing list's order, and the
    // kept volumes' version.
    struct JoinedVolume
    {
        VECTOR3D lo, hi;
        std::vector<float> quads;
    };
    struct JoinedWallVolumes
    {
        std::vector<const CObject*> walls;
        unsigned long version = 0;
        bool made = false;
        std::vector<JoinedVolume> volumes;
    };
    JoinedWallVolumes m_joinedWalls;
    std::vector<const CObject*> m_solidWallsSeen;
    // The solid walls listed this pass that are closed, opaque and drawn, joined where they
    // line up: kept volumes wholly behind one of them are not drawn (the pieces in the rooms
    // of a lattice seen from above, their volumes filled by llvmpipe only to fail the depth
    // test). Made again as the joined volumes are.
    struct OccludingWalls
    {
        std::vector<const CObject*> walls;
        unsigned long version = 0;
        bool made = false;
        std::vector<ShadowBoxes::Box> boxes;
    };
    OccludingWalls m_occluders;
    std::vector<const CObject*> m_occludingWallsSeen;
    std::vector<const KeptVolume*> m_otherVolumesSeen;
    const std::vector<ShadowBoxes::Box>& occludingWallBoxes();
    // The kept boxes of the solid walls listed, joined where they line up.
    std::vector<ShadowBoxes::Box> joinedBoxesOf(const std::vector<const CObject*>& solidWalls) const;
    // Occlusion tests (volumes times occluders) a pass may spend; beyond it none is made.
    static constexpr size_t kOcclusionTestBudget = 100000;
    const std::vector<JoinedVolume>& joinedWallVolumes(const VECTOR3D& light);
    int m_drawnVolumeQuads = 0;
    // The quads of the kept volumes seen this pass, kept between frames for their storage.
    std::vector<float> m_volumeQuads;
    // What the fast frame found out about each object of its drawing list.
    enum FrameFact : unsigned char {
        kFactsUnknown = 0,     // not drawn by the fast frame (or no fast frame): ask the object
        kFactDrawn = 1,        // passed the drawing filter
        kFactSeeThrough = 2,   // has a see-through material
    };
    // The drawing list as the fast frame took it, with its facts index by index; current from
    // the frame's start until its shadow stage is done, unless an event loop ran in between
    // (the busy dialog), when the stage takes its own copy. One copy a frame instead of one
    // for every pass: with thousands of objects the copies and the objects' looks cost the
    // main thread more than the stage's own work.
    std::vector<CObject*> m_frameObjects;
    std::vector<unsigned char> m_frameFacts;
    bool m_frameObjectsCurrent = false;
    // The lowest point of the frame's objects, found as each was drawn (the shadow volumes
    // stop a little below it).
    float m_frameLowestPoint = std::numeric_limits<float>::infinity();
    // The fast frame's copy while it is current, otherwise a fresh one (kept in m_ownObjects).
    const std::vector<CObject*>& frameOrOwnObjects();
    std::vector<CObject*> m_ownObjects;
    // The drawing list as the stencil stage took it, once for all its passes, and the fast
    // frame's facts of it (empty when the stage took its own copy).
    std::vector<CObject*> m_stageObjects;
    std::vector<unsigned char> m_stageFacts;
    bool m_stageFromFrame = false;
    bool m_stageObjectsTaken = false;
    // The casters of this stage (listed, not busy, not left out as see-through), as
    // rebuildStaleShadowVolumes found them, with their facts: the volume pass draws these
    // without asking again.
    std::vector<CObject*> m_stageCasters;
    std::vector<unsigned char> m_stageCasterFacts;
    const std::vector<CObject*>& stageObjects();
    // Whether a caster is drawn and has no see-through material, from the fast frame's facts
    // when it has them.
    bool drawnOpaque(const CObject* obj, unsigned char facts) const;
    bool m_oneStencilPassWanted = true;
    // The fast frame's sampler on unit 0 (FrameRules::makeFrameSampler); made on the first
    // fast frame, -1 when the driver has none (textures are then set up one by one).
    GLint m_frameSampler = 0;
    // The window pixels the volumes drawn this frame can have counted at: only they are
    // darkened. Whole when some volume's reach is not known (or comes near the eye).
    ShadowVolume::ScreenRect m_countedRect;
    bool m_countedEverywhere = false;
    // The quads of renderElementShadowQuads, kept between frames for their storage.
    std::vector<float> m_elementQuads;
    cShadowMapFBO* shadowMapFBO;
    cGaussianBlurFBO* blurFBO;
    MATRIX44 invViewLightViewMatrix;
    MATRIX44 lightProjTexCoordMatrix;
    float lightFar;
    cShaderProgram* shaderPrograms[6];
    cReflectionFBO* reflectionFBO;
    MATRIX44 refTransMatrix;
    cGBufferFBO* gBufferFBO;
    cSSAOFBO* ssaoFBO;
    GLuint noiseTexture;
    int noiseWidth;
    int noiseHeight;

    bool m_effectFrameAvailable;
    // The light's view and projection, kept from frame to frame.
    MATRIX44 m_lightView;
    MATRIX44 m_lightProj;
    RenderCapabilities m_capabilities;
    Frame m_lastFrame = Frame::None;
    // Furniture whose shadow thread has not finished.
    std::set<const CObject*> m_shadowBusy;
    // Furniture shadow threads not yet reported.
    std::vector<QPointer<CalFurnitureShadowThread>> m_shadowThreads;
};

// The 3D renderer, always CImidientlyRS::instance() (the program's one is constructed before
// main() in RenderSystem/RenderGlobals.cpp).
inline constexpr cSingletonHandle<CImidientlyRS> g_imidientlyRS{};
