// The mini-map's rectangle and the pulse of its walk-through indicator, without GL.
#include "RenderSystem/AutoMapRenderSystem.h"
#include "Scene/CameraLinks.h"

#include <gtest/gtest.h>

TEST(AutoMapRenderSystemTest, RectangleSitsInTheTopRightCorner)
{
    struct Case
    {
        int width, height;
        bool pinned;
        MiniMapRect expected;
    };
    const Case cases[] = {
        {1000, 600, true, {630, 510, 141, 85}},
        {1000, 600, false, {850, 510, 141, 85}},
        {1920, 1080, false, {1632, 918, 279, 157}},
        // The map moves left when pinned but keeps its width.
        {1920, 1080, true, {1412, 918, 279, 157}},
    };
    for (const Case& c : cases) {
        const MiniMapRect r = CAutoMapRenderSystem::rectFor(c.width, c.height, c.pinned);
        EXPECT_EQ(r.x, c.expected.x) << c.width << "x" << c.height << " pinned " << c.pinned;
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

TEST(AutoMapRenderSystemTest, PulseGrowsBySecondsAndRestartsAfterOne)
{
    MiniMapPulse pulse;
    EXPECT_EQ(pulse.advance(5000), 0.0f);  // the first frame only takes the time
    EXPECT_NEAR(pulse.advance(5400), 0.4f, 1e-6f);
    EXPECT_NEAR(pulse.strength(), 0.16f, 1e-6f);
    EXPECT_NEAR(pulse.advance(5900), 0.9f, 1e-6f);
    // Past 1 it starts again at 0.
    EXPECT_EQ(pulse.advance(6100), 0.0f);
    EXPECT_EQ(pulse.strength(), 0.0f);
    // A pause longer than a second restarts it on the next frame.
    pulse.advance(6300);
    EXPECT_EQ(pulse.advance(7600), 0.0f);
    // The tick counter wraps: spans are measured across the wrap.
    MiniMapPulse wrapped;
    wrapped.advance(0xFFFFFF00u);
    EXPECT_NEAR(wrapped.advance(0x000000F0u), 0.496f, 1e-6f);
}

TEST(AutoMapRenderSystemTest, CamerasSeeTheRectangleOnlyAfterAFrame)
{
    CAutoMapRenderSystem map;
    EXPECT_EQ(CAutoMapRenderSystem::instance(), &map);
    EXPECT_TRUE(map.isSidePanelShown());
    EXPECT_EQ(map.getWhiteTexture(), 0u);  // no GL before the first frame
    ViewportRect rect;
    EXPECT_FALSE(CameraLinks::get().currentMiniMapViewport(rect));
}
