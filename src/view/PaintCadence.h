#pragma once
#include <cstdint>

// When the 3D view paints its next frame, if at all.
//
// A frame is due when something on screen changed (requestFrame: a loader thread inserted an
// object, a download or a material arrived, a setting changed), while something moves on its
// own (a walk-through camera with a movement key held, the mini-map's pulse), while a person
// works (input anywhere in the program) and for a moment after, and while the program is
// busy on the design (a design loading). Frames then follow one another at up to 60 a second.
// Otherwise no frame is due: a picture that stands still is not painted again.
//
// Times are Clock milliseconds (32-bit, wrapping); spans are unsigned differences.
//
//     PaintCadence cadence;
//     cadence.noteActivity(Clock::now());                       // on input
//     cadence.requestFrame();                                   // on a change without input
//     cadence.frameBegins(Clock::now());                        // a frame shows both
//     const int wait = cadence.nextFrameDelay(Clock::now(), moving); // after it
class PaintCadence
{
public:
    // Frame interval while frames are due (about 60 frames a second).
    static constexpr std::uint32_t kActiveIntervalMs = 16;
    // How long after the last input the view keeps painting.
    static constexpr std::uint32_t kActiveSpanMs = 1500;
    // nextFrameDelay's answer when no frame is due.
    static constexpr int kNoFrame = -1;

    // Input (or another reason to follow changes closely) at nowMs.
    void noteActivity(std::uint32_t nowMs);
    // Busy: frames keep coming until set back.
    void setBusy(bool busy) { m_busy = busy; }
    // Something shown changed: one frame is due.
    void requestFrame() { m_requested = true; }
    // A frame begins at nowMs: it shows every change requested before it.
    void frameBegins(std::uint32_t nowMs);

    // Whether input or work on the design keeps frames coming at nowMs.
    bool active(std::uint32_t nowMs) const;
    // Whether a frame is due: a change waits, something moves, or the view is active.
    bool frameDue(std::uint32_t nowMs, bool moving) const;
    // Milliseconds from nowMs to the next frame, kNoFrame when none is due. The interval counts
    // from the last frame's start, so a slow frame is followed at once. `moving`: something on
    // screen moves on its own.
    int nextFrameDelay(std::uint32_t nowMs, bool moving) const;

private:
    std::uint32_t m_lastActivity = 0;
    std::uint32_t m_frameStart = 0;
    bool m_anyActivity = false;
    bool m_anyFrame = false;
    bool m_busy = false;
    bool m_requested = false;
};
