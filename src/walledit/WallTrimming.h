#pragma once

class CWall;

// Trimming a drawn wall against the walls it meets: overshoots pulled back, a wall cut at
// the first wall it crosses.
//
// These work on the house's wall list in list order (nothing without a house) and take the
// document lock. "o contains P" is CWall::containsPoint (the footprint with its
// half-centimetre tolerance, doors not excluded). End flags: 0 a wall's start, 1 its end.
// Room detection is left to the caller.
namespace WallTrimming {

// Pulls onto w the free ends of the walls that cross w and overshoot it by at most
// 110 cm (an end that continues into a third wall stays); their meshes are rebuilt.
void trimWallsAtWall(CWall* w);
// Moves w's start forward onto the nearest wall it crosses within 110 cm, unless the
// start already lies on a wall. A wall that ends on the wall it crosses, or whose part
// beyond it is the shorter, meets that wall with its end: its start stays as drawn.
void trimWallStart(CWall* w);
// Cuts w back to the first wall it crosses counted from its start, at least one wall
// thickness from the start; a crossed wall whose end lies within w's half thickness
// of the crossing has that end moved onto it (its mesh is not rebuilt).
void trimWallEnd(CWall* w);

} // namespace WallTrimming
