#include "view/PaintCadence.h"

void PaintCadence::noteActivity(std::uint32_t nowMs)
{
    m_lastActivity = nowMs;
    m_anyActivity = true;
}

bool PaintCadence::active(std::uint32_t nowMs) const
{
    return m_busy || (m_anyActivity && nowMs - m_lastActivity < kActiveSpanMs);
}

int PaintCadence::delayAfterFrame(std::uint32_t frameStartMs, std::uint32_t nowMs) const
{
    const std::uint32_t interval = active(nowMs) ? kActiveIntervalMs : kIdleIntervalMs;
    const std::uint32_t spent = nowMs - frameStartMs;
    return spent >= interval ? 0 : int(interval - spent);
}
