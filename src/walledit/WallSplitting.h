#pragma once

class CWall;
class CPlanPoint;

// Splitting the walls that a drawn wall ends on, with their doors and windows.
//
// These work on the house's wall list in list order (nothing without a house) and take the
// document lock. "o contains P" is CWall::containsPoint (the footprint with its
// half-centimetre tolerance, doors not excluded). End flags: 0 a wall's start, 1 its end.
// Room detection is left to the caller.
namespace WallSplitting {

// Splits each wall whose side w starts or ends on (the end inside its footprint but
// not one of its ends) into two walls where w's line meets the host's axis (straight
// across when w runs along the host), so that the parts stay in line; with snap w's
// end first moves there, without it w stays as drawn. False, changing nothing, when
// one wall's footprint holds both of w's ends. w is not added to the house.
bool splitWallsAtEnds(CWall* w, bool snap);
// Whether splitWallsAtEnds(w, snap) would take a door or window off the wall it splits
// (one across the split point, or one its part could not hold). Changes nothing.
bool splitWouldDropOpenings(const CWall* w, bool snap);
// The same for a wall of the house given two new ends (ends[0], ends[1]), split without
// snap: whether a split at them would take a door or window off another wall. Changes nothing.
bool newEndsWouldDropOpenings(const CWall* wall, const CPlanPoint* ends);
// Replaces old in the house by first (old's start to the split point) and second
// (split point to old's end): old's doors and windows are recreated on the part they
// lie in (one across the split point is dropped, with its bill items), the parts take
// over old's thickness, height, face materials, products and tiling, the joints are
// cut, the parts rebuilt and drawn, and old is deleted. A house selection naming old
// or one of its openings is cleared.
void moveOpeningsToSplitWalls(CWall* old, CWall* first, CWall* second);

} // namespace WallSplitting
