#include "platform/SystemClock.h"

#include <chrono>

std::uint32_t SystemClock::milliseconds() const
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // Keep the low 32 bits: the reading wraps like a tick counter.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

const SystemClock& SystemClock::instance()
{
    static const SystemClock clock;
    return clock;
}
