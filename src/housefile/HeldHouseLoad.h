#pragma once
#include "housefile/HouseLoadSteps.h"

#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <map>
#include <mutex>

// Holds house loads at the steps it is given until they are released, for tests. While a
// HeldHouseLoad exists it is the installed HouseLoadSteps; destroying it releases every load it
// holds, waits until they have left it and reinstalls what was installed before. A load asked
// to stop leaves its step at once. A load held longer than the hold's budget goes on by itself
// (and the hold says so), so a test whose code under test never releases it fails instead of
// hanging. Any thread.
class HeldHouseLoad final : public HouseLoadSteps
{
public:
    explicit HeldHouseLoad(std::initializer_list<HouseLoadStep> held,
                           std::chrono::milliseconds budget = std::chrono::minutes(2));
    ~HeldHouseLoad() override;
    HeldHouseLoad(const HeldHouseLoad&) = delete;
    HeldHouseLoad& operator=(const HeldHouseLoad&) = delete;

    // Whether a load waits at step now.
    bool holding(HouseLoadStep step) const;
    // How many loads have reached step (held or not).
    int timesReached(HouseLoadStep step) const;
    // Blocks until a load waits at step, at most budget; whether one does.
    bool waitUntilHeld(HouseLoadStep step, std::chrono::milliseconds budget) const;
    // Lets the loads at step (and any that come to it later) go on.
    void release(HouseLoadStep step);
    void releaseAll();
    // Whether a load went on because it was held longer than the budget.
    bool outlasted() const;

    void reached(HouseLoadStep step, const std::atomic<bool>& stop) override;
    void stopRequested() override;

private:
    struct Point
    {
        bool held = false;
        int waiting = 0;
        int reached = 0;
    };

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::map<HouseLoadStep, Point> m_points;
    int m_inside = 0;
    bool m_outlasted = false;
    const std::chrono::milliseconds m_budget;
    HouseLoadSteps* m_previous = nullptr;
};
