/*
 * Blocks loader threads at chosen steps, with one mutex and one condition variable shared by the
 * loads and the threads watching them. reached() counts a load in, waits until its step is
 * released, its stop flag is set or the budget runs out, then counts it out. Changes are
 * broadcast, because loads and watchers wait on the same variable for different conditions.
 */
#include "housefile/HeldHouseLoad.h"

HeldHouseLoad::HeldHouseLoad(std::initializer_list<HouseLoadStep> held, std::chrono::milliseconds budget)
    : m_budget(budget)
{
    for (HouseLoadStep step : held)
        m_points[step].held = true;
    // Installed once fully constructed, so a loader never sees a half-built hold.
    m_previous = install(this);
}

HeldHouseLoad::~HeldHouseLoad()
{
    // The previous steps go back before the release, so that new loads are not sent here. The wait
    // for m_inside to reach 0 keeps the mutex and the points alive until the last held load has
    // left.
    install(m_previous);
    releaseAll();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_inside == 0; });
}

bool HeldHouseLoad::holding(HouseLoadStep step) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_points.find(step);
    return it != m_points.end() && it->second.waiting > 0;
}

int HeldHouseLoad::timesReached(HouseLoadStep step) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_points.find(step);
    return it == m_points.end() ? 0 : it->second.reached;
}

bool HeldHouseLoad::waitUntilHeld(HouseLoadStep step, std::chrono::milliseconds budget) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, budget, [&] {
        const auto it = m_points.find(step);
        return it != m_points.end() && it->second.waiting > 0;
    });
}

bool HeldHouseLoad::outlasted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_outlasted;
}

void HeldHouseLoad::release(HouseLoadStep step)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_points[step].held = false;
    m_changed.notify_all();
}

void HeldHouseLoad::releaseAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& point : m_points)
        point.second.held = false;
    m_changed.notify_all();
}

void HeldHouseLoad::reached(HouseLoadStep step, const std::atomic<bool>& stop)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A std::map reference stays valid while other steps are inserted, so it can be kept across
    // the wait, which lets go of the mutex. A step the constructor was not given starts with held
    // false and does not block.
    Point& point = m_points[step];
    ++point.reached;
    ++point.waiting;
    ++m_inside;
    m_changed.notify_all();
    // At the timeout wait_for returns the predicate's value, so a release that comes just in time
    // does not count as outlasted.
    if (!m_changed.wait_for(lock, m_budget, [&] { return !point.held || stop.load(); }))
        m_outlasted = true;
    --point.waiting;
    --m_inside;
    m_changed.notify_all();
}

void HeldHouseLoad::stopRequested()
{
    // Under the mutex: a load that has just found its stop flag clear is waiting by now.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed.notify_all();
}
