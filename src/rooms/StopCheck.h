#pragma once
// A step of room detection, for rooms/RoomDetection.cpp only.
#include <functional>

namespace RoomDetection::detail {

// Walls handled between two looks at the stop request.
constexpr int kStopCheckInterval = 512;

// Looks at the stop request (at most once every few calls) and remembers a yes.
class StopCheck
{
public:
    explicit StopCheck(const std::function<bool()>& request) : m_request(request) {}

    bool now()
    {
        m_countdown = kStopCheckInterval;
        if (!m_stopped && m_request)
            m_stopped = m_request();
        return m_stopped;
    }
    bool sometimes() { return --m_countdown <= 0 ? now() : m_stopped; }

private:
    const std::function<bool()>& m_request;
    int m_countdown = kStopCheckInterval;
    bool m_stopped = false;
};

} // namespace RoomDetection::detail
