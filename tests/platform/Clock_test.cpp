/*
 * Checks which clock Clock::now() reads: the system one by default, a ManualClock while it exists,
 * or the one last given to Clock::install(). The tests share that one current clock, so each must
 * leave it as it found it.
 */
#include "platform/Clock.h"
#include "platform/ManualClock.h"
#include "platform/SystemClock.h"

#include <gtest/gtest.h>

TEST(Clock, SystemClockIsTheDefaultAndNeverGoesBack)
{
    EXPECT_EQ(&Clock::current(), &SystemClock::instance());
    std::uint32_t previous = Clock::now();
    for (int i = 0; i < 1000; ++i) {
        const std::uint32_t now = Clock::now();
        // Later minus earlier, wrap-safe: never "negative".
        EXPECT_LT(now - previous, 0x80000000u);
        previous = now;
    }
}

TEST(Clock, ManualClockDrivesTimeWhileItExists)
{
    {
        ManualClock clock(1000);
        EXPECT_EQ(&Clock::current(), &clock);
        EXPECT_EQ(Clock::now(), 1000u);
        clock.advance(16);
        EXPECT_EQ(Clock::now(), 1016u);
        clock.set(5);
        EXPECT_EQ(Clock::now(), 5u);
        {
            ManualClock inner(42);
            EXPECT_EQ(Clock::now(), 42u);
        }
        // Destroying inner makes the clock it displaced current again, with its own reading of 5
        // untouched.
        EXPECT_EQ(&Clock::current(), &clock);
        EXPECT_EQ(Clock::now(), 5u);
    }
    EXPECT_EQ(&Clock::current(), &SystemClock::instance());
}

TEST(Clock, ReadingsWrapLikeATickCounter)
{
    ManualClock clock(0xFFFFFFF0u);
    const std::uint32_t start = Clock::now();
    // 0xFFFFFFF0 + 0x20 passes 2^32 and lands on 0x10, yet the unsigned difference is still 0x20.
    clock.advance(0x20);
    EXPECT_EQ(Clock::now(), 0x10u);
    EXPECT_EQ(Clock::now() - start, 0x20u);
}

TEST(Clock, InstallReturnsThePreviousClock)
{
    ManualClock a(1);
    ManualClock b(2);
    EXPECT_EQ(Clock::install(&a), &b);
    EXPECT_EQ(Clock::now(), 1u);
    // Restores the order of construction before b, then a, are destroyed.
    EXPECT_EQ(Clock::install(&b), &a);
    EXPECT_EQ(Clock::now(), 2u);
}
