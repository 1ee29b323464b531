/*
 * Turns the noted times and flags into a wait: frameDue settles whether a frame comes,
 * nextFrameDelay when.
 */
#include "view/PaintCadence.h"

void PaintCadence::noteActivity(std::uint32_t nowMs)
{
    m_lastActivity = nowMs;
    m_anyActivity = true;
}

// The request is cleared at the start, so one made during painting earns another frame.
void PaintCadence::frameBegins(std::uint32_t nowMs)
{
    m_frameStart = nowMs;
    m_anyFrame = true;
    m_requested = false;
}

bool PaintCadence::active(std::uint32_t nowMs) const
{
    return m_busy || (m_anyActivity && nowMs - m_lastActivity < kActiveSpanMs);
}

bool PaintCadence::frameDue(std::uint32_t nowMs, bool moving) const
{
    return m_requested || moving || active(nowMs);
}

int PaintCadence::nextFrameDelay(std::uint32_t nowMs, bool moving) const
{
    if (!frameDue(nowMs, moving))
        return kNoFrame;
    if (!m_anyFrame)
        return 0;
    const std::uint32_t spent = nowMs - m_frameStart;
    // Begun 5 ms ago gives 11; from 16 on, subtracting would wrap, hence 0.
    return spent >= kActiveIntervalMs ? 0 : int(kActiveIntervalMs - spent);
}
