#include <GL/glew.h>

#include "rooms/RoomDetection.h"

#include "rooms/DetectionKeys.h"
#include "rooms/HouseRoomsState.h"
#include "rooms/PreparedRooms.h"
#include "rooms/RoomDetectionSlices.h"
#include "rooms/RoomReplacement.h"
#include "rooms/RoomSearch.h"
#include "rooms/StopCheck.h"
#include "rooms/WallShape.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/Wall.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

// Room detection: the walls become a plan graph (wall ends and the points where one wall
// ends on another), the region search finds its closed regions, and the regions become
// the house's rooms, keeping the rooms whose region did not change. A region is compared
// with the house's rooms before a room is made of it: one whose room would be the same as
// the house room of its region leaves that room as it is, so only new or changed regions
// cost a room.
//
// Detection reads a copy of the walls' plan geometry, taken in short holds of the document
// lock, and works on it without the lock: dangling walls are set aside, ends that lie
// inside another wall off its axis move onto that axis and free ends are trimmed back to
// their last junction, all on the copy. Then, under the lock again, the new rooms replace
// the old ones, provided the walls are still those that were copied (otherwise detection
// starts again on the walls as they now are). A stop request, asked whenever detection
// does not hold the lock, ends it with the house's rooms untouched.
//
// Walls and their ends are found through a grid of the walls' boxes, in the walls' order,
// so every "first wall that ..." is the one a scan of the list would find.

namespace RoomDetection {

using namespace detail;

namespace {

// Walls or rooms copied under one hold of the document lock. A paint waits for one slice
// at most, never for the copy of a whole large house.
constexpr size_t kCopySlice = 128;

// The house's walls' geometry, in the list's order, and their faces, copied a slice at a
// time with the lock given back between slices. The slices may see the house at different
// moments; the check before the swap compares the whole copy with the house as it is then,
// so a change between slices only makes detection search again. False without a house.
bool copyWalls(std::vector<WallShape>& shapes, WallFaces& faces)
{
    shapes.clear();
    faces.clear();
    for (size_t next = 0;;) {
        {
            DocumentLock lock;
            if (!g_house)
                return false;
            const QVector<CWall*>& walls = g_house->walls;
            const size_t total = size_t(walls.size());
            if (next == 0) {
                shapes.reserve(total);
                faces.reserve(total);
            }
            for (const size_t end = std::min(total, next + kCopySlice); next < end; ++next) {
                CWall* w = walls[int(next)];
                shapes.push_back(WallShape::of(w));
                if (w)
                    faces.emplace(w, CHouse::faceOf(*w));
            }
            if (next >= total)
                return true;
        }
        RoomDetectionSlices::notifyBetweenSlices();
    }
}

// What detection compares of the house's rooms, copied a slice at a time as the walls are.
// False without a house.
bool copyRooms(HouseRoomsState& rooms)
{
    for (size_t next = 0;;) {
        {
            DocumentLock lock;
            if (!g_house)
                return false;
            if (rooms.takeSlice(*g_house, next, kCopySlice))
                return true;
        }
        RoomDetectionSlices::notifyBetweenSlices();
    }
}

bool wallsUnchanged(const CHouse& house, const std::vector<WallShape>& shapes, const WallFaces& faces)
{
    if (size_t(house.walls.size()) != shapes.size())
        return false;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const CWall* w = house.walls[int(i)];
        if (!shapes[i].sameAs(house.walls[int(i)]))
            return false;
        // The heights too: the ceilings were made from them.
        if (w) {
            const auto it = faces.find(w);
            if (it == faces.end() || !sameFace(it->second, CHouse::faceOf(*w)))
                return false;
        }
    }
    return true;
}

} // namespace

void detectRooms()
{
    detectRooms(std::function<bool()>());
}

bool detectRooms(const std::function<bool()>& stopRequested)
{
    StopCheck stop(stopRequested);
    for (;;) {
        if (stop.now())
            return false;
        std::vector<WallShape> shapes;
        WallFaces faces;
        CHouse::SurfaceSnapshot surfaces;
        HouseRoomsState roomsBefore;
        if (!copyWalls(shapes, faces))
            return true;
        {
            DocumentLock lock;
            if (!g_house)
                return true;
            surfaces = g_house->snapshotSurfaces();
        }
        if (!copyRooms(roomsBefore))
            return true;
        RoomSearch search(shapes, stop);
        if (!search.run())
            return false;
        const CHouse::SurfaceComparer comparer(surfaces);
        if (!search.settle(roomsBefore, comparer, faces))
            return false;
        // The new rooms are finished before the lock is taken again; under it they are only
        // swapped in.
        const std::vector<int> firstHouseRoom = search.takeFirstHouseRooms();
        const std::vector<char> staying = search.takeHouseRoomsStaying();
        PreparedRooms prepared;
        if (!prepared.prepare(search.takeRooms(), faces, surfaces, stop) || stop.now())
            return false;
        // The rooms left as they are join the fresh surfaces' map under the lock: room for
        // them is made now.
        std::vector<KeptRoom> kept = search.takeKept();
        prepared.fresh().reserve(prepared.fresh().size() + kept.size());
        std::vector<CObject*> discarded;
        const std::vector<int> firstSame = RoomReplacement::firstOfSameRegion(prepared.rooms());
        {
            DocumentLock lock;
            if (!g_house)
                return true;
            // Walls changed meanwhile: the rooms found are not theirs.
            if (!wallsUnchanged(*g_house, shapes, faces))
                continue;
            // Rooms changed meanwhile: those left as they are may no longer be.
            if (!roomsBefore.unchangedIn(*g_house))
                continue;
            RoomReplacement(*g_house).run(prepared.takeRooms(), firstSame, firstHouseRoom, staying, std::move(kept),
                                          prepared.fresh(), surfaces, discarded);
        }
        // Rooms and surfaces that the house already had are deleted with the lock given back.
        for (CObject* object : discarded)
            delete object;
        return true;
    }
}

} // namespace RoomDetection
