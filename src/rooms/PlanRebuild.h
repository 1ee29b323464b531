#pragma once

class CWall;

// What the plan needs again after its walls change, one operation for every road of the open
// design that changes them: the drawing tool, the wall property changes, the opening tool's
// drags, deleting in the house editor, doors and windows set into walls
// (document/OpeningPlacement). Each variant names the change it follows; each takes the
// document lock (recursive: a caller that holds it keeps it) and works on g_house, skipping
// empty places in its lists; without a house it does nothing. The house-file reader is the
// one road outside: its walls are built as they are read, and it finds the rooms itself once
// all walls are in (RoomDetection::detectRooms with its loader's stop request).
//
// "Every room's mesh" below is CRoom::buildMesh called on each room, which makes nothing: a
// room's floor and ceiling are made by detection and built on their first use. Only the
// walls' meshes are built here.
namespace PlanRebuild {

// The walls' faces changed but not the plan (a thickness, what was deleted beside them, or
// a delete that took only furniture): every wall's mesh again.
void afterWallFacesChanged();

// An opening moved along its wall or onto another (the opening tool's drag, which builds the
// meshes of the walls it touched itself): every room's mesh again.
void afterRoomOutlinesChanged();

// An opening came into a wall: the wall's faces and the rooms' outlines on both sides
// change, so every wall's and every room's mesh again.
void afterOpeningChanged();

// The walls' plan changed (a wall drawn, removed, lengthened; a wall, door or window
// deleted): the rooms are found again (RoomDetection::detectRooms), then every wall's and
// every room's mesh is built again.
void afterWallPlanChanged();

// A wall changed in place, its plan kept: its height (the rooms' ceilings take their tallest
// wall's) or its load-bearing flag (with the doors and windows it may lose). Its mesh is built
// again, then the rooms are found again; the other walls' meshes are left as they are. A
// wall that is not the house's is not built, but the rooms are still found again.
void afterWallChangedInPlace(CWall& wall);

// Every wall changed in place (all heights at once): every wall's mesh is built again, then
// the rooms are found again.
void afterEveryWallChangedInPlace();

} // namespace PlanRebuild
