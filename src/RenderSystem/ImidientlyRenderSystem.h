#pragma once
#include <GL/glew.h>

#include "RenderSystem/GLSLProgram.h"
#include "RenderSystem/RenderSystem.h"
#include "RenderSystem/Singleton.h"
#include "math/MATRIX44.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <string>

class CLight;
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
};

// The 3D renderer of the design view. There is one, the static object
// g_imidientlyRS, constructed before main() without any GL call; the GL view
// sets it up once its context exists (initGL, loadSkyBox) and gives its GL
// objects back through releaseGL() while that context is still current.
class CImidientlyRS : public QObject, public cSingleton<CImidientlyRS>, public CRenderSystem
{
    Q_OBJECT

public:
    static CImidientlyRS* instance() { return cSingleton<CImidientlyRS>::instance(); }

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

    // Sets light 0 and makes the white and the six sky textures for the
    // current time of day.
    void loadSkyBox();
    // Draws the sky cube around `eye` (the current camera's).
    void drawSkyBoxAt(const VECTOR3D& eye);
    // The row of a time-of-day code; unknown codes get noon's.
    static const TimeOfDaySetting& timeOfDaySetting(int code);
    // Gives `light` the position (all four components) and the ambient,
    // diffuse and specular colours (alphas kept) of a time of day.
    static void applyTimeOfDayLight(int code, CLight& light);

    void setRenderMode(int code) { m_renderMode = code; }
    int renderMode() const { return m_renderMode; }
    // Stores the code and reloads the sky box at once (a context must be current).
    void setTimeOfDay(int code);
    int timeOfDay() const { return m_timeOfDay; }
    void setShadowEnabled(bool on) { shadowsEnabled = on ? 1 : 0; }
    int isShadowEnabled() const { return shadowsEnabled; }
    void setScene(CSceneMan* s) { scene = s; }
    int reservedCode() const { return m_reservedCode; }
    void setReservedCode(int code) { m_reservedCode = code; }

    // Frame choice: the effect frame only in the effect render mode, outside
    // the plan view (view mode 0), and where the driver can run it.
    bool usesEffectFrame(int sceneViewMode) const;

    void render(CSceneMan* s) override;
    void renderScene() override;
    void preRender() override {}
    void postRender() override {}

    // Deletes every GL object of the renderer; the view's context must be
    // current. Called when the view goes; the destructor then has nothing left.
    void releaseGL();
    bool hasGLResources() const;

    GLuint getWhiteTexture() const { return whiteTexture; }
    GLuint getSkyTexture(int i) const { return i >= 0 && i < 6 ? skyTextures[i] : 0; }
    cGLSLProgram& getLightingProgram() { return lightingProgram; }

private:
    // Forgets every GL object without a GL call: their context has gone.
    void abandonGL();
    void deleteSkyTextures();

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
    RenderCapabilities m_capabilities;
};

// The one 3D renderer, constructed before main().
extern CImidientlyRS g_imidientlyRS;
