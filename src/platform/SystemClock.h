#pragma once
#include "platform/Clock.h"

// The system's monotonic clock (time since an arbitrary fixed point, never set back).
class SystemClock : public Clock
{
public:
    std::uint32_t milliseconds() const override;

    // The one system clock.
    static const SystemClock& instance();
};
