#pragma once
#include <cstdint>

// When the 3D view paints its next frame.
//
// While a person works (input anywhere in the program) and for a moment after, and while the
// program is busy on the design (a design loading), frames follow one another at up to 60 a
// second. Otherwise the view paints ten times a second: enough to
// show what changes without input (a design loading on its thread, a finished download, the
// mini-map's pulse), without keeping a processor core busy for a picture that stands still.
//
// Times are Clock milliseconds (32-bit, wrapping); spans are unsigned differences.
//
//     PaintCadence cadence;
//     cadence.noteActivity(Clock::now());                 // on input
//     const int wait = cadence.delayAfterFrame(start, Clock::now()); // after a frame
class PaintCadence
{
public:
    // Frame interval while active (about 60 frames a second).
    static constexpr std::uint32_t kActiveIntervalMs = 16;
    // Frame interval when nothing happens.
    static constexpr std::uint32_t kIdleIntervalMs = 100;
    // How long after the last input the view stays active.
    static constexpr std::uint32_t kActiveSpanMs = 1500;

    // Input (or another reason to follow changes closely) at nowMs.
    void noteActivity(std::uint32_t nowMs);
    // Busy: the quick pace until set back.
    void setBusy(bool busy) { m_busy = busy; }
    // Whether the view is active at nowMs.
    bool active(std::uint32_t nowMs) const;
    // Milliseconds from nowMs to the next frame, for a frame begun at frameStartMs: the
    // interval counts from the frame's start, so a slow frame is followed at once.
    int delayAfterFrame(std::uint32_t frameStartMs, std::uint32_t nowMs) const;

private:
    std::uint32_t m_lastActivity = 0;
    bool m_anyActivity = false;
    bool m_busy = false;
};
