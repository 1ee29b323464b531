#pragma once
#include "platform/Clock.h"

#include <atomic>

// A clock that only moves when told to, for tests. While a ManualClock exists it is the
// clock in use (Clock::now() reads it); destroying it reinstalls the clock that was in
// use before. Create and destroy manual clocks in nested order.
class ManualClock : public Clock
{
public:
    explicit ManualClock(std::uint32_t start = 0);
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    std::uint32_t milliseconds() const override;
    // Sets the reading.
    void set(std::uint32_t ms);
    // Moves the reading forward by ms (wrapping like the real tick counter).
    void advance(std::uint32_t ms);

private:
    std::atomic<std::uint32_t> m_now;
    const Clock* m_previous;
};
