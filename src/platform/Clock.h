#pragma once
#include <cstdint>

// The program's monotonic millisecond clock.
//
// Cameras, the scene manager and the mini-map read time through Clock::now(), never from
// the system directly, so that tests can install a clock they drive by hand (ManualClock).
// Readings are 32-bit milliseconds that wrap around like a tick counter: measure spans
// with unsigned subtraction (later - earlier).
class Clock
{
public:
    virtual ~Clock();

    // Milliseconds on this clock.
    virtual std::uint32_t milliseconds() const = 0;

    // The clock in use: the installed one, else the system clock.
    static const Clock& current();
    // current().milliseconds().
    static std::uint32_t now() { return current().milliseconds(); }
    // Installs clock (not owned) as the clock in use; null goes back to the system clock.
    // Returns the clock that was installed before (null for the system clock).
    static const Clock* install(const Clock* clock);
};
