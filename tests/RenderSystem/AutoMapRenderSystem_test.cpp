// The mini-map's rectangle and the pulse of its walk-through indicator, without GL.
#include "RenderSystem/AutoMapRenderSystem.h"
#include "camera/CameraLinks.h"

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

// A walker standing still asks for no frames: the pulse runs for a while after it was last
// stirred and rests at the end of a cycle, with the disc gone; a stir starts it again from there.
TEST(AutoMapRenderSystemTest, PulseRestsAtTheEndOfACycleOnceItsTimeIsUp)
{
    // Frames every 100 ms of the test's own tick count (the pulse is handed its time; no clock
    // runs) from `from` until the pulse rests (a stir at `stirAt`, if any); gives the tick it
    // rested at, or 0. It rests at the first frame that ends a one-second cycle after its run
    // time, so within a cycle and a frame of that time, on any machine.
    const auto restTime = [](MiniMapPulse& pulse, std::uint32_t from, std::uint32_t stirAt) {
        for (std::uint32_t now = from + 100; now < from + 20000; now += 100) {
            if (now == stirAt)
                pulse.stir(now);
            pulse.advance(now);
            if (!pulse.running())
                return now;
        }
        return 0u;
    };
    MiniMapPulse pulse;
    pulse.advance(10000);
    EXPECT_TRUE(pulse.running());
    // It runs its time, then to the end of the cycle under way.
    const std::uint32_t rested = restTime(pulse, 10000, 0);
    EXPECT_GE(rested, 10000 + MiniMapPulse::kRunMs);
    EXPECT_LE(rested, 10000 + MiniMapPulse::kRunMs + 1100);
    EXPECT_EQ(pulse.phase(), 0.0f);
    EXPECT_EQ(pulse.strength(), 0.0f);
    // Resting, time passes without moving it.
    EXPECT_EQ(pulse.advance(rested + 400), 0.0f);
    EXPECT_EQ(pulse.advance(rested + 90000), 0.0f);
    // Stirred long after, it grows from 0 by the time since the stir, not since the last frame.
    const std::uint32_t later = rested + 200000;
    pulse.stir(later);
    EXPECT_TRUE(pulse.running());
    EXPECT_NEAR(pulse.advance(later + 300), 0.3f, 1e-5f);
    // A stir while it runs keeps it running its whole time from that stir.
    const std::uint32_t again = restTime(pulse, later + 300, later + 2900);
    EXPECT_GE(again, later + 2900 + MiniMapPulse::kRunMs);
    EXPECT_LE(again, later + 2900 + MiniMapPulse::kRunMs + 1100);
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
