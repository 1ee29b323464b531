/*
 * Keeps the installed clock in one atomic pointer, so any thread can read the time without a lock
 * while another swaps clocks.
 */
#include "platform/Clock.h"

#include "platform/SystemClock.h"

#include <atomic>

namespace {
std::atomic<const Clock*> g_installed{nullptr};
} // namespace

Clock::~Clock() = default;

const Clock& Clock::current()
{
    if (const Clock* c = g_installed.load(std::memory_order_acquire))
        return *c;
    return SystemClock::instance();
}

const Clock* Clock::install(const Clock* clock)
{
    return g_installed.exchange(clock, std::memory_order_acq_rel);
}
