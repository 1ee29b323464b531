#pragma once

#include "housefile/RoomEvent.h"
#include "housefile/WallEvent.h"

#include <QObject>

#include <functional>
#include <mutex>

// Where the house-file readers send stored materials: one object of the GUI thread whose
// slots the readers' signals reach by queued delivery, and which hands each event to the
// receiver installed for its kind (the 3D view installs its own; tests install theirs).
// Without a receiver an event is released unused. A receiver owns the events it is given.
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

public slots:
    // The stored materials of the two faces of one wall.
    void OnWallPaperLoadFinished(WallEventPtr* pair);
    // The stored floor material of one room.
    void OnFloorLoadFinished(RoomEvent* event);
    // A room's wall material (nothing sends it).
    void OnRoomWallPaperLoadFinished(RoomEvent* event);

private:
    MaterialEventRelay() = default;

    std::mutex m_mutex;
    WallReceiver m_wall;
    RoomReceiver m_floor;
    RoomReceiver m_roomWall;
};
