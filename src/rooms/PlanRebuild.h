#pragma once

// What the plan needs again after its walls change, one operation for every road that
// changes them (the drawing tool, the property changes, the opening tools, deleting, doors
// and windows set into walls). Each names the change it follows; each takes the document
// lock (recursive: a caller that holds it keeps it) and works on g_house, skipping empty
// places in its lists; without a house it does nothing.
namespace PlanRebuild {

// The walls' faces changed but not the plan (a thickness, what was deleted beside them):
// every wall's mesh again.
void afterWallFacesChanged();

// An opening moved inside the rooms' walls: every room's mesh again.
void afterRoomOutlinesChanged();

// An opening came into or left a wall: the wall's faces and the rooms' outlines on both
// sides change, so every wall's and every room's mesh again.
void afterOpeningChanged();

// The walls' plan changed (a wall added, removed, lengthened): the rooms are found again
// (RoomDetection::detectRooms), then every wall's and every room's mesh is built again.
void afterWallPlanChanged();

} // namespace PlanRebuild
