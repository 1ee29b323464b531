/*
 * Carries stored-material events from the threads that send them to the GUI thread. Each enqueue
 * function wraps its event and appends it to one shared queue. A queued call to deliverPending
 * then empties that queue in order, handing each event to the receiver of its kind or freeing it.
 * One mutex guards the queue, the delivery flag and the three receivers, and it is not held while
 * a receiver runs.
 */
#include "housefile/MaterialEventRelay.h"

#include "platform/FrameRequests.h"

#include <QCoreApplication>

MaterialEventRelay* MaterialEventRelay::instance()
{
    // The language makes this initialisation run once even when two threads arrive together. With
    // no application object yet, the relay stays on the thread that made it.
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

void MaterialEventRelay::enqueue(const Pending& item)
{
    bool ask = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.push_back(item);
        // Only the event that finds no delivery asked for posts a call. Three events queued before
        // the GUI thread gets to run cost one call, whose loop takes all three.
        ask = !m_deliveryAsked;
        m_deliveryAsked = true;
    }
    if (ask)
        QMetaObject::invokeMethod(this, "deliverPending", Qt::QueuedConnection);
}

void MaterialEventRelay::enqueueWallPaper(WallEventPtr* pair)
{
    enqueue(Pending{pair, nullptr, nullptr});
}

void MaterialEventRelay::enqueueFloor(RoomEvent* event)
{
    enqueue(Pending{nullptr, event, nullptr});
}

void MaterialEventRelay::enqueueRoomWallPaper(RoomEvent* event)
{
    enqueue(Pending{nullptr, nullptr, event});
}

void MaterialEventRelay::deliverPending()
{
    for (;;) {
        Pending item;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_pending.empty()) {
                // Cleared under the same lock that found the queue empty, so an event queued just
                // afterwards posts a new call and is not left waiting.
                m_deliveryAsked = false;
                return;
            }
            item = m_pending.front();
            m_pending.pop_front();
        }
        if (item.wall)
            OnWallPaperLoadFinished(item.wall);
        else if (item.floor)
            OnFloorLoadFinished(item.floor);
        else if (item.roomWall)
            OnRoomWallPaperLoadFinished(item.roomWall);
    }
}

void MaterialEventRelay::OnWallPaperLoadFinished(WallEventPtr* pair)
{
    WallReceiver receiver;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied so that the call below runs without the mutex, which is not recursive: a receiver
        // that set receivers or queued events would otherwise deadlock.
        receiver = m_wall;
    }
    if (receiver) {
        receiver(pair);
        // The surface shows its material from the next frame on.
        FrameRequests::request();
    } else {
        WallEvent::release(pair);
    }
}

void MaterialEventRelay::OnFloorLoadFinished(RoomEvent* event)
{
    RoomReceiver receiver;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        receiver = m_floor;
    }
    if (receiver) {
        receiver(event);
        // The surface shows its material from the next frame on.
        FrameRequests::request();
    } else {
        delete event;
    }
}

void MaterialEventRelay::OnRoomWallPaperLoadFinished(RoomEvent* event)
{
    RoomReceiver receiver;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        receiver = m_roomWall;
    }
    if (receiver) {
        receiver(event);
        // The surface shows its material from the next frame on.
        FrameRequests::request();
    } else {
        delete event;
    }
}
