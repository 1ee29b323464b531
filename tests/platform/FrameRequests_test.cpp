// Frame requests reach the receiver installed by the view, from any thread, and never a
// receiver that has gone.
#include "platform/FrameRequests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(FrameRequests, ReachTheInstalledReceiverAndAreCountedWithoutOne)
{
    const std::uint64_t before = FrameRequests::count();
    FrameRequests::request();
    EXPECT_EQ(FrameRequests::count(), before + 1) << "counted with no receiver";

    int outer = 0;
    int inner = 0;
    {
        FrameRequests::Scope first([&] { ++outer; });
        FrameRequests::request();
        {
            FrameRequests::Scope second([&] { ++inner; });
            FrameRequests::request();
            FrameRequests::request();
        }
        FrameRequests::request();
    }
    FrameRequests::request();
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 2);
    EXPECT_EQ(FrameRequests::count(), before + 6);
}

TEST(FrameRequests, OtherThreadsCallTheReceiverOnTheirOwnThread)
{
    std::atomic<int> calls{0};
    std::atomic<int> onOtherThreads{0};
    const std::thread::id gui = std::this_thread::get_id();
    {
        FrameRequests::Scope receiver([&] {
            ++calls;
            if (std::this_thread::get_id() != gui)
                ++onOtherThreads;
        });
        std::vector<std::thread> loaders;
        for (int t = 0; t < 4; ++t)
            loaders.emplace_back([] {
                for (int i = 0; i < 250; ++i)
                    FrameRequests::request();
            });
        for (std::thread& loader : loaders)
            loader.join();
    }
    EXPECT_EQ(calls.load(), 1000);
    EXPECT_EQ(onOtherThreads.load(), 1000);
}

// A view going while a loader thread still asks: once its scope has gone, its receiver is
// never called again, even by a request that was on its way.
TEST(FrameRequests, AReceiverIsNotCalledAfterItsScopeHasGone)
{
    std::atomic<bool> stop{false};
    std::thread loader([&] {
        while (!stop.load())
            FrameRequests::request();
    });
    for (int round = 0; round < 200; ++round) {
        std::atomic<bool> alive{true};
        std::atomic<int> lateCalls{0};
        {
            FrameRequests::Scope receiver([&] {
                if (!alive.load())
                    ++lateCalls;
            });
        }
        alive.store(false);
        EXPECT_EQ(lateCalls.load(), 0);
    }
    stop.store(true);
    loader.join();
}
