// The 3D view's frame pace: quick while a person works, slow when the picture stands still.
#include "view/PaintCadence.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct CadenceCase
{
    const char* what;
    bool input;                 // input at t = 1000
    std::uint32_t frameStart;   // the frame began here
    std::uint32_t frameEnd;     // and ended here (now)
    int delay;                  // ms to the next frame
};

class PaintCadenceCases : public ::testing::TestWithParam<CadenceCase>
{
};

TEST_P(PaintCadenceCases, NextFrameIsDueAfter)
{
    const CadenceCase& c = GetParam();
    PaintCadence cadence;
    if (c.input)
        cadence.noteActivity(1000);
    EXPECT_EQ(cadence.delayAfterFrame(c.frameStart, c.frameEnd), c.delay) << c.what;
}

constexpr std::uint32_t kIdle = PaintCadence::kIdleIntervalMs;
constexpr std::uint32_t kActive = PaintCadence::kActiveIntervalMs;
constexpr std::uint32_t kSpan = PaintCadence::kActiveSpanMs;

INSTANTIATE_TEST_SUITE_P(
    PaintCadence, PaintCadenceCases,
    ::testing::Values(
        CadenceCase{"no input ever: the idle pace", false, 1000, 1004, int(kIdle - 4)},
        CadenceCase{"just after input: the quick pace", true, 1000, 1004, int(kActive - 4)},
        CadenceCase{"a slow frame while active is followed at once", true, 1000, 1000 + kActive + 5, 0},
        CadenceCase{"a slow frame while idle is followed at once", false, 1000, 1000 + kIdle, 0},
        CadenceCase{"still active at the end of the span", true, 1000 + kSpan - 10, 1000 + kSpan - 1, int(kActive - 9)},
        CadenceCase{"idle again once the span is over", true, 1000 + kSpan, 1000 + kSpan + 1, int(kIdle - 1)}));

// A design loading keeps the quick pace however long it takes.
TEST(PaintCadence, BusyKeepsTheQuickPaceUntilSetBack)
{
    PaintCadence cadence;
    cadence.setBusy(true);
    EXPECT_EQ(cadence.delayAfterFrame(50000, 50000), int(kActive));
    cadence.setBusy(false);
    EXPECT_EQ(cadence.delayAfterFrame(50000, 50000), int(kIdle));
}

// Clock readings wrap around: input just before the wrap keeps the view active after it.
TEST(PaintCadence, SpansAreMeasuredAcrossTheClocksWrap)
{
    PaintCadence cadence;
    const std::uint32_t beforeWrap = 0xFFFFFFF0u;
    cadence.noteActivity(beforeWrap);
    EXPECT_TRUE(cadence.active(beforeWrap + 100)); // 0x54 after the wrap
    EXPECT_EQ(cadence.delayAfterFrame(beforeWrap + 98, beforeWrap + 100), int(kActive - 2));
    EXPECT_FALSE(cadence.active(beforeWrap + kSpan));
    // A frame that began before the wrap and ended after it is as long as it was.
    EXPECT_EQ(cadence.delayAfterFrame(beforeWrap + kSpan - 5, beforeWrap + kSpan + 5), int(kIdle - 10));
}

} // namespace
