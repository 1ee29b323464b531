#pragma once

#include "housefile/RoomEvent.h"
#include "housefile/WallEvent.h"

#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

// Where the house-file readers send stored materials: one object of the GUI thread that hands
// each event to the receiver installed for its kind (the 3D view installs its own; tests install
// theirs). Without a receiver an event is released unused. A receiver owns the events it is
// given.
//
// The readers' signals are connected directly to the enqueue functions, which run on the
// reader's thread: they put the event into the relay's own queue (under its mutex) and ask the
// GUI thread, by a queued call, to deliver what is queued. Events are delivered on the GUI
// thread in the order they were sent.
class MaterialEventRelay : public QObject
{
    Q_OBJECT

public:
    using WallReceiver = std::function<void(WallEventPtr*)>;
    using RoomReceiver = std::function<void(RoomEvent*)>;

    // The one relay, made on first use (from any thread) and moved to the GUI thread.
    static MaterialEventRelay* instance();

    // An empty function removes the receiver. Call on the GUI thread.
    void setWallReceiver(WallReceiver receiver);
    void setFloorReceiver(RoomReceiver receiver);
    void setRoomWallReceiver(RoomReceiver receiver);

    // Any thread: queue an event for delivery on the GUI thread.
    void enqueueWallPaper(WallEventPtr* pair);
    void enqueueFloor(RoomEvent* event);
    void enqueueRoomWallPaper(RoomEvent* event);

public slots:
    // On the GUI thread: the stored materials of the two faces of one wall.
    void OnWallPaperLoadFinished(WallEventPtr* pair);
    // On the GUI thread: the stored floor material of one room.
    void OnFloorLoadFinished(RoomEvent* event);
    // On the GUI thread: a room's wall material (nothing sends it).
    void OnRoomWallPaperLoadFinished(RoomEvent* event);

private slots:
    // Delivers every queued event (GUI thread).
    void deliverPending();

private:
    MaterialEventRelay() = default;

    struct Pending
    {
        WallEventPtr* wall = nullptr;
        RoomEvent* floor = nullptr;
        RoomEvent* roomWall = nullptr;
    };
    void enqueue(const Pending& item);

    std::mutex m_mutex;
    WallReceiver m_wall;
    RoomReceiver m_floor;
    RoomReceiver m_roomWall;
    std::deque<Pending> m_pending;
    bool m_deliveryAsked = false;
};
