#pragma once
// A step of room detection, for rooms/RoomDetection.cpp only.
#include "rooms/DetectionKeys.h"
#include "rooms/StopCheck.h"

#include "Scene/House.h"
#include "Scene/Room.h"
#include "Scene/Wall.h"

#include <utility>
#include <vector>

namespace RoomDetection::detail {

// The rooms found with their edges measured and their floors and ceilings made, all from the
// copies of the walls and without the document lock. What is not handed over is freed.
class PreparedRooms
{
public:
    ~PreparedRooms()
    {
        for (auto& entry : m_fresh)
            CHouse::destroyFresh(entry.second);
        for (CRoom* room : m_rooms)
            delete room;
    }

    // False when a stop was requested.
    bool prepare(std::vector<CRoom*> rooms, const WallFaces& faces, const CHouse::SurfaceSnapshot& old,
                 StopCheck& stop)
    {
        m_rooms = std::move(rooms);
        const auto faceOf = [&faces](const CWall* wall, CHouse::WallFace* face) {
            const auto it = faces.find(wall);
            if (it == faces.end())
                return false;
            *face = it->second;
            return true;
        };
        for (CRoom* room : m_rooms) {
            if (stop.sometimes())
                return false;
            CHouse::measureEdges(*room, faceOf);
        }
        // Nothing to compare: the old surfaces need no index.
        if (m_rooms.empty())
            return true;
        return CHouse::makeComparedSurfaces(m_rooms, m_fresh, old, [&stop] { return stop.sometimes(); });
    }

    const std::vector<CRoom*>& rooms() const { return m_rooms; }
    std::vector<CRoom*> takeRooms() { return std::exchange(m_rooms, {}); }
    FreshSurfaceMap& fresh() { return m_fresh; }

private:
    std::vector<CRoom*> m_rooms;
    FreshSurfaceMap m_fresh;
};

} // namespace RoomDetection::detail
