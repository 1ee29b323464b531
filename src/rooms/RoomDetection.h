#pragma once
#include <functional>

namespace RoomDetection {

// Rebuilds the house's rooms (g_house) from its walls: the closed regions of the
// wall graph become rooms; a room whose region did not change keeps its identity
// (name, materials, floor and ceiling) and takes the new nodes, walls, inner outline
// and floor area; rooms that vanished are deleted. Free-standing and dangling walls
// take no part, a wall that runs past its last junction counts only up to it, and a
// wall that ends inside another wall off its axis (at its face) counts as meeting
// that axis along its own line; the walls are not changed. Ends with
// CHouse::updateRooms.
//
// Threads: the search runs on a copy of the walls' geometry without the document
// lock, which it takes only to copy the walls and to put the new rooms in place (when
// the walls changed meanwhile it searches again). A caller that holds the lock keeps
// it throughout, of course. stopRequested is asked, only while the lock is not held
// by detection, every few hundred walls or rooms; when it answers true, detection ends
// at once, returns false and leaves the house's rooms as they were.
void detectRooms();
bool detectRooms(const std::function<bool()>& stopRequested);

} // namespace RoomDetection
