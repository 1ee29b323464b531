#include "housefile/MaterialEventRelay.h"

#include <QCoreApplication>

MaterialEventRelay* MaterialEventRelay::instance()
{
    static MaterialEventRelay* const s_relay = [] {
        auto* relay = new MaterialEventRelay;
        if (QCoreApplication* app = QCoreApplication::instance())
            relay->moveToThread(app->thread());
        return relay;
    }();
    return s_relay;
}

void MaterialEventRelay::setWallReceiver(WallReceiver receiver)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_wall = std::move(receiver);
}

void MaterialEventRelay::setFloorReceiver(RoomReceiver receiver)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_floor = std::move(receiver);
}

void MaterialEventRelay::setRoomWallReceiver(RoomReceiver receiver)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roomWall = std::move(receiver);
}

void MaterialEventRelay::OnWallPaperLoadFinished(WallEventPtr* pair)
{
    WallReceiver receiver;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        receiver = m_wall;
    }
    if (receiver)
        receiver(pair);
    else
        WallEvent::release(pair);
}

void MaterialEventRelay::OnFloorLoadFinished(RoomEvent* event)
{
    RoomReceiver receiver;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        receiver = m_floor;
    }
    if (receiver)
        receiver(event);
    else
        delete event;
}

void MaterialEventRelay::OnRoomWallPaperLoadFinished(RoomEvent* event)
{
    RoomReceiver receiver;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        receiver = m_roomWall;
    }
    if (receiver)
        receiver(event);
    else
        delete event;
}
