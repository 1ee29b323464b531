// The 3D view's frame pace: quick while a person works or something moves, one frame after a
// change that comes without input, and no frame at all while the picture stands still.
#include "view/PaintCadence.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint32_t kActive = PaintCadence::kActiveIntervalMs;
constexpr std::uint32_t kSpan = PaintCadence::kActiveSpanMs;
constexpr int kNone = PaintCadence::kNoFrame;

struct CadenceCase
{
    const char* what;
    bool input;                 // input at t = 1000
    bool request;               // a change asked for a frame before the frame below ended
    bool moving;                // something moves on its own
    std::uint32_t frameStart;   // the last frame began here
    std::uint32_t now;          // and the question is asked now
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
    cadence.frameBegins(c.frameStart);
    if (c.request)
        cadence.requestFrame();
    EXPECT_EQ(cadence.nextFrameDelay(c.now, c.moving), c.delay) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    PaintCadence, PaintCadenceCases,
    ::testing::Values(
        CadenceCase{"nothing ever changed: no frame", false, false, false, 1000, 1004, kNone},
        CadenceCase{"just after input: the quick pace", true, false, false, 1000, 1004, int(kActive - 4)},
        CadenceCase{"a slow frame while active is followed at once", true, false, false, 1000, 1000 + kActive + 5, 0},
        CadenceCase{"still active at the end of the span", true, false, false, 1000 + kSpan - 10, 1000 + kSpan - 1,
                    int(kActive - 9)},
        CadenceCase{"the span is over: no frame", true, false, false, 1000 + kSpan, 1000 + kSpan + 1, kNone},
        CadenceCase{"long after input: no frame", true, false, false, 90000, 90005, kNone},
        CadenceCase{"a change: one frame at the quick pace", false, true, false, 5000, 5004, int(kActive - 4)},
        CadenceCase{"a change long after the last frame: at once", false, true, false, 5000, 9000, 0},
        CadenceCase{"something moving: the quick pace", false, false, true, 5000, 5010, int(kActive - 10)},
        CadenceCase{"moving long after input", true, false, true, 90000, 90020, 0}));

// A frame shows every change asked for before it: afterwards none is due.
TEST(PaintCadence, AFrameAnswersTheRequestsBeforeIt)
{
    PaintCadence cadence;
    cadence.requestFrame();
    cadence.requestFrame();
    EXPECT_EQ(cadence.nextFrameDelay(100, false), 0) << "no frame yet: the first comes at once";
    cadence.frameBegins(100);
    EXPECT_FALSE(cadence.frameDue(110, false));
    EXPECT_EQ(cadence.nextFrameDelay(200, false), kNone);
    // A change during the frame (the wall-drawing tool commits in the overlay) needs the next.
    cadence.frameBegins(300);
    cadence.requestFrame();
    EXPECT_EQ(cadence.nextFrameDelay(305, false), int(kActive - 5));
}

// A design loading keeps the quick pace however long it takes.
TEST(PaintCadence, BusyKeepsTheQuickPaceUntilSetBack)
{
    PaintCadence cadence;
    cadence.frameBegins(50000);
    cadence.setBusy(true);
    EXPECT_EQ(cadence.nextFrameDelay(50000, false), int(kActive));
    EXPECT_EQ(cadence.nextFrameDelay(900000, false), 0);
    cadence.setBusy(false);
    EXPECT_EQ(cadence.nextFrameDelay(900000, false), kNone);
}

// Clock readings wrap around: input just before the wrap keeps the view active after it.
TEST(PaintCadence, SpansAreMeasuredAcrossTheClocksWrap)
{
    PaintCadence cadence;
    const std::uint32_t beforeWrap = 0xFFFFFFF0u;
    cadence.noteActivity(beforeWrap);
    cadence.frameBegins(beforeWrap + 98);
    EXPECT_TRUE(cadence.active(beforeWrap + 100)); // 0x54 after the wrap
    EXPECT_EQ(cadence.nextFrameDelay(beforeWrap + 100, false), int(kActive - 2));
    EXPECT_FALSE(cadence.active(beforeWrap + kSpan));
    // A frame that began before the wrap and is asked about after it is as old as it is.
    cadence.frameBegins(beforeWrap + 10);
    cadence.requestFrame();
    EXPECT_EQ(cadence.nextFrameDelay(beforeWrap + 20, false), int(kActive - 10));
}

} // namespace
