#pragma once

#include <limits>

class CCeiling;
class CFloor;
class CObject;
class CRoom;
class CWall;

// An axis-aligned box in scene coordinates; empty until a point is added.
struct PickBox
{
    double lo[3] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::infinity()};
    double hi[3] = {-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                    -std::numeric_limits<double>::infinity()};

    void add(double x, double y, double z);
    bool empty() const { return !(lo[0] <= hi[0] && lo[1] <= hi[1] && lo[2] <= hi[2]); }
};

// The clip volume of a pick region (projection with the pick matrix in it, times the model
// view, both as GL keeps them). A pick draws only what can reach it: an element whose box
// lies wholly outside one of the six clip planes draws no primitive that survives
// clipping, so it can add no selection record and is skipped. The test is conservative
// (the box is grown by a centimetre against rounding), so the records stay those of the
// full draw.
class PickVolume
{
public:
    PickVolume(const float projection[16], const float modelView[16]);

    bool mayReach(const PickBox& box) const;

private:
    double m_clip[16];  // column-major, clip = m_clip * (x, y, z, 1)
};

// Boxes holding everything the editor's pick draws for an element, with the same calls:
// CWall::draw and drawPickBlock; CRoom::draw (its floor triangles and its edges' face
// strips); CFloor and CCeiling drawTriangles; drawObjectTriangles of a piece of furniture.
namespace PickExtent {
PickBox wall(const CWall& wall);
// One face strip of a wall between two distances along it (CWall::drawFaceStrip).
void addFaceStrip(const CWall& wall, int side, double from, double to, PickBox& box);
PickBox room(const CRoom& room);
PickBox floorTriangles(const CFloor& floor);
PickBox ceilingTriangles(const CCeiling& ceiling);
PickBox furniture(const CObject& piece);
} // namespace PickExtent
