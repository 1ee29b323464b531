#include "platform/ManualClock.h"

ManualClock::ManualClock(std::uint32_t start)
    : m_now(start), m_previous(nullptr)
{
    // Installed once fully constructed, so a reader never sees a half-built clock.
    m_previous = Clock::install(this);
}

ManualClock::~ManualClock()
{
    Clock::install(m_previous);
}

std::uint32_t ManualClock::milliseconds() const
{
    return m_now.load(std::memory_order_relaxed);
}

void ManualClock::set(std::uint32_t ms)
{
    m_now.store(ms, std::memory_order_relaxed);
}

void ManualClock::advance(std::uint32_t ms)
{
    m_now.fetch_add(ms, std::memory_order_relaxed);
}
