#pragma once
#include <GL/glew.h>

#include "RenderSystem/RenderSystem.h"
#include "math/VECTOR3D.h"
#include "platform/Singleton.h"

#include <cstdint>

// Where the mini-map goes in a view of the given size, in GL window coordinates
// (origin bottom left).
struct MiniMapRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The pulse of the walk-through indicator: a phase that grows by the seconds between
// indicator frames and starts again at 0 once it passes 1. It runs for kRunMs after it was
// last stirred (the walker moved or turned, or the walk-through was entered), then rests at
// the end of its cycle with the disc gone, so a walker standing still asks for no frames.
class MiniMapPulse
{
public:
    // How long the pulse keeps running after the last stir.
    static constexpr std::uint32_t kRunMs = 3000;

    // Advances to `nowMs` (the first call only takes the time, and stirs) and gives the phase.
    float advance(std::uint32_t nowMs);
    // Keeps the pulse running for kRunMs from nowMs.
    void stir(std::uint32_t nowMs);
    float phase() const { return m_phase; }
    // The disc's size and opacity factor: phase squared, at most 1.
    float strength() const;
    // Whether the next indicator frame moves the pulse on.
    bool running() const { return m_running; }

private:
    float m_phase = 0.0f;
    std::uint32_t m_previous = 0;
    std::uint32_t m_stirred = 0;
    bool m_started = false;
    bool m_running = false;
};

// The corner mini-map: a small top view of the scene drawn into the top-right corner of
// the 3D view after the main picture, through the scene manager's mini-map camera, which
// follows the current camera in the plan view and the walk-through. In the walk-through
// a red arrow and a pulsing red disc show where the walker stands. The rectangle it
// draws into is where the mini-map camera takes mouse input.
//
// The program's one is a static object reached as g_autoMapRenderSystem, constructed before
// main() without any GL call:
// its white texture is made on the first frame. Every frame leaves the GL matrix stacks
// and attributes as it found them.
class CAutoMapRenderSystem : public cSingleton<CAutoMapRenderSystem>, public CRenderSystem
{
public:
    // Defined beside the program's object, so that every program asking for the instance has it.
    static CAutoMapRenderSystem* instance();

    CAutoMapRenderSystem();
    ~CAutoMapRenderSystem() override;

    CAutoMapRenderSystem(const CAutoMapRenderSystem&) = delete;
    CAutoMapRenderSystem& operator=(const CAutoMapRenderSystem&) = delete;

    // preRender, renderScene, postRender, once each.
    void render(CSceneMan* s) override;
    // Viewport, state and the mini-map camera's matrices; the camera follows the current one.
    void preRender() override;
    // The scene's objects from above, and the walk-through indicator.
    void renderScene() override;
    // The caller's matrices back, the blue frame, the caller's attributes back.
    void postRender() override;

    // The right-hand panel is pinned open: the map moves 220 pixels to the left (in the next
    // frame, which a change asks for).
    void setSidePanelShown(bool on);
    bool isSidePanelShown() const { return sidePanelShown; }

    // The rectangle of the last frame (GL window coordinates).
    int viewportX() const { return m_viewportX; }
    int viewportY() const { return m_viewportY; }
    int viewportWidth() const { return m_viewportWidth; }
    int viewportHeight() const { return m_viewportHeight; }
    // Whether a frame has placed the map yet.
    bool hasViewport() const { return m_placed; }

    // The rectangle for a view of width x height pixels.
    static MiniMapRect rectFor(int width, int height, bool sidePanelShown);

    const MiniMapPulse& pulse() const { return m_pulse; }
    // Whether the map changes in the next frame without anything else changing: the last
    // frame drew the walk-through indicator and its pulse runs.
    bool animating() const { return m_indicatorDrawn && m_pulse.running(); }
    GLuint getWhiteTexture() const { return whiteTexture; }

    // Deletes the white texture; the view's context must be current. Called when the
    // view goes; a later frame makes a new one.
    void releaseGL();

private:
    void createWhiteTexture();
    void followCurrentCamera();
    void drawWalkIndicator();

    GLuint whiteTexture = 0;
    bool sidePanelShown = true;
    int m_viewportX = 0;
    int m_viewportY = 0;
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
    bool m_placed = false;
    MiniMapPulse m_pulse;
    // The indicator of the last frame (whether drawn, and where, looking where).
    bool m_indicatorDrawn = false;
    VECTOR3D m_indicatorEye;
    VECTOR3D m_indicatorDirection;
};

// The mini-map renderer, always CAutoMapRenderSystem::instance() (the program's one is
// constructed before main() in RenderSystem/RenderGlobals.cpp).
inline constexpr cSingletonHandle<CAutoMapRenderSystem> g_autoMapRenderSystem{};
