#pragma once
#include <QVector>

class CWall;

// Straight runs of walls: the walls that continue a picked wall in a straight line, end to
// end, each with the face on the same side of the run (the 3D view extends a wall covering
// along them), and the fusing of a wall into the parallel walls that hold its ends.
namespace WallChains {

// Sides: 1 is face 1 of a wall, 0 face 2. The chains hold pointers into the house's
// wall list, for immediate use; callers hold the document lock.

// Both walls lie within about 18 degrees of the line through a's start and b's
// start (or b's end when the starts are equal); false when that line has no length.
bool areWallsCollinear(CWall* a, CWall* b);
// Some room of the house has `side` of w as the side of one of its edges.
bool isWallSideInAnyRoom(CWall* w, int side);
// The walls of room roomIndex that continue the wall of edge edgeIndex in a straight
// line, end to end, with their room sides; the picked wall first. Bad indices leave
// the lists as they are.
void collectRoomSideWalls(QVector<CWall*>& walls, QVector<int>& sides, int roomIndex, int edgeIndex);
// The house's walls that continue wall wallIndex in a straight line, end to end,
// with the side continuing its face `face` (1 or 2); sides that face a room stop the
// run. The picked wall first. A bad index leaves the lists as they are.
void collectCollinearWalls(QVector<CWall*>& walls, QVector<int>& sides, int wallIndex, int face);
// Moves the candidates that continue w at its end `end` (0 start, 1 end) into the
// chain, and on from each.
void chainRoomWalls(CWall* w, int end, QVector<CWall*>& chainWalls, QVector<int>& chainSides,
                    QVector<CWall*>& candidateWalls, QVector<int>& candidateSides);
void chainCollinearWalls(CWall* w, int side, int end, QVector<CWall*>& chainWalls,
                         QVector<int>& chainSides, QVector<CWall*>& candidateWalls,
                         QVector<int>& candidateSides);
// Fuses w into the parallel walls that hold its ends (walls lying wholly inside w are
// removed first). *result is the wall that now covers w's span, or null. True when no
// parallel wall held either end; false otherwise (also when one wall held both).
bool mergeCollinearWall(CWall* w, CWall** result);

} // namespace WallChains
