/*
 * Builds and copies walls and keeps their plan footprint in step with the end points, thickness
 * and end cuts. Changing the end points updates the length first, then the openings, the direction
 * and the requested cuts, and finally places the remaining openings on the moved wall. The cut
 * setters store a direction per end and derive two corners from it, and picking and wall sections
 * read those corners. Openings are tied to the wall through their list and a parallel array of
 * distances, so the two must always change together.
 */
#include "Scene/Wall.h"

#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/Utils.h"
#include "Scene/WallMaths.h"
#include "Scene/WallOpening.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Single-precision constants of the angle arithmetic.
constexpr double twoPiF = 6.2831854820251465;
// Exactly an eighth of twoPiF, so eight turns bring a texture angle of 0 back to 0.
constexpr double quarterPiF = 0.7853981852531433;
// A cut within about 1.25 degrees of the wall direction is ignored.
constexpr double minCutCross = 0.021816616877913475;
// Texture ids a wall keeps room for (faces, skirting and cornice bands).
constexpr int wallTextureSlots = 20;

// Truncates toward zero rather than rounding: 14.9 becomes 14 and -14.9 becomes -14.
CPlanPoint pointAt(double x, double y)
{
    return CPlanPoint(truncToInt(x), truncToInt(y));
}

} // namespace

// ---- Construction ----

CWall::CWall()
{
    setCategory(CategoryBuildingElement);
    setKind(KindWall);
    baseMaterial.setName("walldefmat");
    region.createRectRgn(0, 0, 0, 0);
    textureIds = CTextureIdTable(wallTextureSlots);
    textureCount = 0;
    materialApplied = false;
    if (g_house)
        id = g_house->wallIdCounter++;
    // The length is still 0 here, so a new wall starts with the bounds [0, 0] and no area until
    // its end points are set.
    openingBounds[0] = 0.0;
    openingBounds[1] = length;
    area = height * length;
}

CWall::CWall(const CWall& w, int mode)
{
    setCategory(CategoryBuildingElement);
    setKind(KindWall);
    textureIds = CTextureIdTable(wallTextureSlots);
    textureCount = 0;
    materialApplied = false;
    region.createRectRgn(0, 0, 0, 0);
    region.copyRgn(&w.region);
    // Must run before the bounds below read length, and before openings are cloned onto this wall,
    // which needs its geometry in place.
    copyFields(w);

    if (mode == 1)
        id = w.id;
    else if (g_house)
        id = g_house->wallIdCounter++;

    openingBounds[0] = 0.0;
    openingBounds[1] = length;
    if (mode != 0) {
        // Each opening belongs to one wall, which deletes it: the copy gets openings of
        // its own.
        for (int i = 0; i < w.openingCount(); ++i) {
            CHomeObject* copy = cloneOpening(w.openings[i], this);
            if (copy)
                openings.append(copy);
        }
        // Bounds are matched to openings by index, so one opening that could not be cloned would
        // shift the pairs of those after it. The copy therefore takes either all the openings with
        // their bounds or none.
        if (openings.size() == w.openings.size())
            std::copy(w.openingBounds, w.openingBounds + w.usedBounds(), openingBounds);
        else
            deleteAllOpenings();
    }
}

// Copies plain values only. The number, the openings and their bounds are left to the constructor,
// because they depend on the copy mode.
void CWall::copyFields(const CWall& w)
{
    startPoint = w.startPoint;
    endPoint = w.endPoint;
    length = w.length;
    halfThickness = w.halfThickness;
    std::copy(w.cornerPoints, w.cornerPoints + 5, cornerPoints);
    height = w.height;
    direction[0] = w.direction[0];
    direction[1] = w.direction[1];
    for (int e = 0; e < 2; ++e) {
        sideSlope[e][0] = w.sideSlope[e][0];
        sideSlope[e][1] = w.sideSlope[e][1];
    }
    baseMaterial = w.baseMaterial;
    baseMaterial.setName("walldefmat");
    tag = w.tag;
    area = w.area;
    for (int f = 0; f < 2; ++f) {
        texWidth[f] = w.texWidth[f];
        texHeight[f] = w.texHeight[f];
        texOffset[f] = w.texOffset[f];
        texOffsetAux[f] = w.texOffsetAux[f];
        textureAngle[f] = w.textureAngle[f];
        tileCount[f] = w.tileCount[f];
        skirtingHeight[f] = w.skirtingHeight[f];
        corniceHeight[f] = w.corniceHeight[f];
        skirtingTexWidth[f] = w.skirtingTexWidth[f];
        skirtingTexHeight[f] = w.skirtingTexHeight[f];
        corniceTexWidth[f] = w.corniceTexWidth[f];
        corniceTexHeight[f] = w.corniceTexHeight[f];
    }
    isMainWall = w.isMainWall;
}

CWall::~CWall()
{
    deleteAllOpenings();
    region.deleteObject();
}

CHomeObject* CWall::cloneOpening(const CHomeObject* op, CWall* host)
{
    const CWallOpening* source = CWallOpening::from(op);
    return source ? source->clone(host) : nullptr;
}

// ---- Geometry ----

void CWall::setEndCorners(int end, double k)
{
    // The cut direction points from the axis toward face 1, so face 1 corners add k times it and
    // face 2 corners subtract it. For a wall from (0, 0) to (100, 0) with cut (0, -1) and k = 15,
    // c0 is (0, -15), c1 (0, 15), c2 (100, 15) and c3 (100, -15).
    const double* s = sideSlope[end];
    if (end == 0) {
        cornerPoints[0] = pointAt(startPoint.x + k * s[0], startPoint.y + k * s[1]);
        cornerPoints[1] = pointAt(startPoint.x - k * s[0], startPoint.y - k * s[1]);
        cornerPoints[4] = cornerPoints[0];
    } else {
        cornerPoints[2] = pointAt(endPoint.x - k * s[0], endPoint.y - k * s[1]);
        cornerPoints[3] = pointAt(endPoint.x + k * s[0], endPoint.y + k * s[1]);
    }
}

// Uses dir as given, without normalising it: the corners lie halfThickness times its length from
// the end point.
void CWall::setSideSlope(const double dir[2], int end)
{
    if (end != 0 && end != 1)
        return;
    sideSlope[end][0] = dir[0];
    sideSlope[end][1] = dir[1];
    setEndCorners(end, halfThickness);
}

void CWall::setSideSlopeOffset(const double dir[2], double offset, int end)
{
    if (end != 0 && end != 1)
        return;
    sideSlope[end][0] = dir[0];
    sideSlope[end][1] = dir[1];
    // The offset loses its fraction before it is multiplied by the direction, so 21.9 places the
    // corners as 21 does.
    setEndCorners(end, truncToInt(offset));
}

// Takes a cut direction of any length and sense. Needs the wall direction to be up to date, since
// both the sense and the corner distance are worked out against it.
void CWall::setMitreSlope(double dx, double dy, int end)
{
    if (end != 0 && end != 1)
        return;
    const double norm = std::sqrt(dx * dx + dy * dy);
    if (norm == 0.0)
        return;
    dx /= norm;
    dy /= norm;
    // With both vectors of unit length this is the sine of the angle between cut and wall,
    // positive when the cut points toward face 1.
    const double cross = dx * direction[1] - dy * direction[0];
    // The corner distance grows as the cut nears the wall direction; at this limit a half
    // thickness of 15 already gives about 688. Flatter cuts leave the previous cut and corners in
    // place.
    if (std::fabs(cross) < minCutCross)
        return;
    // Flipping the cut keeps c0 and c3 on face 1 whichever way the caller's vector pointed.
    if (cross < 0) {
        sideSlope[end][0] = -dx;
        sideSlope[end][1] = -dy;
    } else {
        sideSlope[end][0] = dx;
        sideSlope[end][1] = dy;
    }
    // Dividing by the sine keeps the faces at halfThickness from the axis: a 45 degree cut with 15
    // puts the corners about 21.2 along the cut.
    setEndCorners(end, halfThickness / std::fabs(cross));
}

void CWall::setCutCorners(int end, const double face1[2], const double face2[2])
{
    if (end != 0 && end != 1)
        return;
    const double dx = face1[0] - face2[0];
    const double dy = face1[1] - face2[1];
    const double gap = std::hypot(dx, dy);
    const double limit = 2.0 * coordinateLimit + 1.0;
    // The comparisons are negated so that NaN, which fails every comparison, is refused too. The
    // limit also keeps the rounded values below well within int.
    if (!(gap > 0) || !std::isfinite(gap) || !(std::fabs(face1[0]) < limit) ||
        !(std::fabs(face1[1]) < limit) || !(std::fabs(face2[0]) < limit) || !(std::fabs(face2[1]) < limit))
        return;
    sideSlope[end][0] = dx / gap;
    sideSlope[end][1] = dy / gap;
    // The corners are stored directly, not through setEndCorners, which can only place them
    // symmetrically about the end point. A later setHalfThickness replaces them with symmetric
    // ones.
    const CPlanPoint onFace1(int(std::lround(face1[0])), int(std::lround(face1[1])));
    const CPlanPoint onFace2(int(std::lround(face2[0])), int(std::lround(face2[1])));
    if (end == 0) {
        cornerPoints[0] = onFace1;
        cornerPoints[1] = onFace2;
        cornerPoints[4] = onFace1;
    } else {
        cornerPoints[3] = onFace1;
        cornerPoints[2] = onFace2;
    }
}

void CWall::setHalfThickness(int h)
{
    halfThickness = h;
    setEndCorners(0, h);
    setEndCorners(1, h);
    // Runs after both ends have their new corners, so the openings are placed on a wall that
    // already has its new thickness.
    for (CHomeObject* op : openings)
        if (CWallOpening* o = CWallOpening::from(op))
            o->updatePlacement();
}

void CWall::setEndPoints(const CPlanPoint pts[2], int which)
{
    // Both flags compare with the old points and so must be taken before these are overwritten.
    // onlyStartMoved is false when both ends move.
    const bool startUnchanged = pts[0] == startPoint;
    const bool onlyStartMoved = !startUnchanged && pts[1] == endPoint;

    const double oldLength = length;
    startPoint = pts[0];
    endPoint = pts[1];
    // Widened to double before subtracting, so distant points cannot overflow int.
    const double dx = static_cast<double>(startPoint.x) - endPoint.x;
    const double dy = static_cast<double>(startPoint.y) - endPoint.y;
    length = std::sqrt(dx * dx + dy * dy);

    // A wall without length has no direction to divide out. It loses its openings, while the
    // direction, cuts and corners keep their previous values.
    if (length <= 0) {
        deleteAllOpenings();
        return;
    }

    // Needs the new length already stored and the old one passed in. It can discard openings, so
    // the loop at the end counts them afresh.
    adjustOpeningsForLength(oldLength, onlyStartMoved);

    direction[0] = (endPoint.x - startPoint.x) / length;
    direction[1] = (endPoint.y - startPoint.y) / length;

    // (s, -c) is the outward normal of face 1. Its cross product with the direction is 1, so the
    // mitre code yields a square cut at exactly halfThickness.
    const double c = direction[0];
    const double s = direction[1];
    if (which == 2 || which == 0)
        setMitreSlope(s, -c, 0);
    if (which == 2 || which == 1)
        setMitreSlope(s, -c, 1);

    for (int i = 0; i < openingCount(); ++i) {
        CWallOpening* o = CWallOpening::from(openings[i]);
        if (!o)
            continue;
        // Opening i lies between bounds 2i + 1 and 2i + 2, and its position is their middle:
        // bounds [0, 100, 180, 400] put opening 0 at 140.
        o->setPosition((openingBounds[2 * i + 1] + openingBounds[2 * i + 2]) / 2);
        o->updateTransform();
    }
}

bool CWall::isValid() const
{
    const int coords[4] = {startPoint.x, startPoint.y, endPoint.x, endPoint.y};
    for (int v : coords)
        if (v > coordinateLimit || v < -coordinateLimit)
            return false;
    // The wall must be at least one and a half times as long as it is thick: a half thickness of
    // 15 needs a length of 45.
    return 3.0 * halfThickness <= length;
}

void CWall::getEndPoint(int which, CPlanPoint* out) const
{
    if (which == 0)
        *out = startPoint;
    else if (which == 1)
        *out = endPoint;
}

void CWall::getEnd(int which, CPlanPoint* out) const
{
    getEndPoint(which, out);
}

void CWall::getEndXY(int which, int out[2]) const
{
    if (which != 0 && which != 1)
        return;
    const CPlanPoint& p = which == 0 ? startPoint : endPoint;
    out[0] = p.x;
    out[1] = p.y;
}

CPlanPoint* CWall::getCorners(CPlanPoint out[4]) const
{
    std::copy(cornerPoints, cornerPoints + 4, out);
    return out;
}

void CWall::getDirection(double out[2]) const
{
    out[0] = direction[0];
    out[1] = direction[1];
}

void CWall::resetFootprint()
{
    length = 0.0;
    region.deleteObject();
    region.createRectRgn(0, 0, 0, 0);
}

// Keeps the distance from `from`, apart from truncation, and changes only the angle. A target
// straight above or below, or a step count of 0, leaves `to` unchanged.
void CWall::snapAngle(const CPlanPoint& from, CPlanPoint& to, int steps)
{
    const int dx = to.x - from.x;
    if (dx == 0 || steps == 0)
        return;
    // The y difference is reversed here and again when `to` is written, so the angle is measured
    // with y pointing the other way from the plan.
    const int dy = from.y - to.y;
    const double r = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    if (a < 0)
        a += twoPiF;
    // The angle in units of one step, rounded to nearest below: 50 degrees with 8 steps gives
    // 1.11, so n = 1 and the result is 45 degrees. Rounding up to n = steps is a full turn, the
    // same direction as 0.
    const double q = steps * a / 2 / piF;
    int n = truncToInt(q);
    if (q - n >= 0.5)
        ++n;
    const double snapped = n * 2 * piF / steps;
    to.x = from.x + truncToInt(r * std::cos(snapped));
    to.y = from.y - truncToInt(r * std::sin(snapped));
}

void CWall::getSectionCorners(double from, double to, int out[8]) const
{
    const double h = halfThickness;
    const double c = direction[0];
    const double s = direction[1];
    // Unit normal of face 1; adding h times it reaches face 1, subtracting it reaches face 2.
    const double nx = s;
    const double ny = -c;
    const double sx = startPoint.x;
    const double sy = startPoint.y;

    // At the wall's own ends the section follows the end cuts: the corners themselves,
    // wherever a joint has put them.
    if (std::fabs(from) < nearZero) {
        out[0] = cornerPoints[0].x;
        out[1] = cornerPoints[0].y;
        out[2] = cornerPoints[1].x;
        out[3] = cornerPoints[1].y;
    } else {
        out[0] = truncToInt(sx + from * c + h * nx);
        out[1] = truncToInt(sy + from * s + h * ny);
        out[2] = truncToInt(sx + from * c - h * nx);
        out[3] = truncToInt(sy + from * s - h * ny);
    }

    if (std::fabs(to - length) < nearZero) {
        out[4] = cornerPoints[2].x;
        out[5] = cornerPoints[2].y;
        out[6] = cornerPoints[3].x;
        out[7] = cornerPoints[3].y;
    } else {
        // Face 2 comes first here, the reverse of the start pair, so the four points run round the
        // outline without crossing.
        out[4] = truncToInt(sx + to * c - h * nx);
        out[5] = truncToInt(sy + to * s - h * ny);
        out[6] = truncToInt(sx + to * c + h * nx);
        out[7] = truncToInt(sy + to * s + h * ny);
    }
}

void CWall::updateTransform()
{
    // The corners are absolute plan coordinates, so the wall's own transform stays neutral.
    m_position = VECTOR3D(0.0f, 0.0f, 0.0f);
    m_rotation = VECTOR3D(0.0f, 0.0f, 0.0f);
    m_scale = VECTOR3D(1.0f, 1.0f, 1.0f);
    for (CHomeObject* op : openings)
        op->updateTransform();
}

bool CWall::planCornerPoints(float out[8]) const
{
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = static_cast<float>(cornerPoints[i].x);
        out[2 * i + 1] = static_cast<float>(cornerPoints[i].y);
    }
    return true;
}

// ---- Picking ----

bool CWall::hitTest(int x, int y)
{
    // Only doors mask the wall; a point on a window still hits it.
    for (CHomeObject* op : openings)
        if (op->getKind() == KindDoor && op->containsPoint(x, y))
            return false;
    return Utils::pointInPolygon(x, y, cornerPoints, 4) != 0;
}

bool CWall::containsPoint(int x, int y)
{
    return Utils::pointInPolygon(x, y, cornerPoints, 4) != 0;
}

// ---- Textures ----

void CWall::turnSide1Texture()
{
    textureAngle[0] += quarterPiF;
    // One subtraction is enough, because a turn adds less than a full circle to an angle already
    // below it.
    if (textureAngle[0] >= twoPiF)
        textureAngle[0] -= twoPiF;
}

void CWall::turnSide2Texture()
{
    textureAngle[1] += quarterPiF;
    if (textureAngle[1] >= twoPiF)
        textureAngle[1] -= twoPiF;
}

