/*
 * Applies one new property value to a wall of the house and reports what came of it. Each change
 * follows the same path under the document lock: check that the wall belongs to the house, turn
 * away values that are unchanged, too small or in conflict with openings or joints, then change
 * the wall and have the plan rebuilt. The checks come before the first modification, so a refused
 * change leaves every wall as it was.
 */
#include "view/WallPropertyChanges.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "Scene/WallOpening.h"
#include "rooms/PlanRebuild.h"
#include "walledit/WallSplitting.h"
#include "walledit/WallTrimming.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

bool inHouse(CWall* wall)
{
    // The list is searched by pointer value, so the wall itself is not read before it is known to
    // be in the house.
    return wall && g_house && g_house->walls.contains(wall);
}

// Another wall holds the point in its footprint or ends exactly there.
bool joinedAt(CWall* wall, const CPlanPoint& p)
{
    for (CWall* other : g_house->walls) {
        if (other == wall)
            continue;
        if (other->containsPoint(p.x, p.y) || other->startPoint == p || other->endPoint == p)
            return true;
    }
    return false;
}

// Whether the wall's doors and windows all fit below that height.
bool openingsFitBelow(const CWall* wall, int height)
{
    for (int i = 0; i < wall->openingCount(); ++i) {
        // Entries that are not a CWallOpening do not limit the height. An opening whose top equals
        // the height still fits.
        const auto* opening = dynamic_cast<const CWallOpening*>(wall->openingAt(i));
        if (opening && opening->getTop() > height)
            return false;
    }
    return true;
}

void squareCutsAndThickness(CWall* w, int width)
{
    // The cut is perpendicular to the wall: direction (1, 0) gives (0, -1), used at both ends. The
    // joints come last because they depend on the new thickness. The halving is in integers, so a
    // width of 25 gives a half thickness of 12.
    const double cut[2] = {w->direction[1], -w->direction[0]};
    w->setSideSlope(cut, 0);
    w->setSideSlope(cut, 1);
    w->setHalfThickness(width / 2);
    Utils::updateWallJoints(w);
}

} // namespace

WallPropertyChanges::WallPropertyChanges(std::function<void(CWall*)> refitPickBox)
    : m_refitPickBox(std::move(refitPickBox))
{
}

void WallPropertyChanges::refitIfSelected(CWall* wall)
{
    // Reads g_house unchecked: callers must have passed inHouse and still hold the lock.
    if (m_refitPickBox && g_house->selection == static_cast<CObject*>(wall))
        m_refitPickBox(wall);
}

WallChange WallPropertyChanges::changeWallLength(CWall* wall, int length)
{
    DocumentLock lock;
    if (!inHouse(wall))
        return WallChange::NotInHouse;
    // Compared as a whole number, the form the dialog shows: a wall 300.7 long confirmed at 300
    // stays untouched. Testing this before the minimum lets an already shorter wall be confirmed
    // without a refusal.
    if (length == int(wall->getLength()))
        return WallChange::AlreadySo;
    if (length < leastLength)
        return WallChange::BelowMinimum;
    const bool startJoined = joinedAt(wall, wall->startPoint);
    const bool endJoined = joinedAt(wall, wall->endPoint);
    if (startJoined && endJoined)
        return WallChange::BothEndsJoined;

    // With direction (1, 0) and length 350, a wall starting at (0, 0) gets its end at (350, 0). If
    // only its end is joined, say at (300, 0), the start moves to (-50, 0) instead. A wall with no
    // joined end moves its end.
    const double* d = wall->direction;
    CPlanPoint ends[2] = {wall->startPoint, wall->endPoint};
    int moved = 1;
    if (endJoined && !startJoined) {
        ends[0] = CPlanPoint(int(ends[1].x - length * d[0]), int(ends[1].y - length * d[1]));
        moved = 0;
    } else {
        ends[1] = CPlanPoint(int(ends[0].x + length * d[0]), int(ends[0].y + length * d[1]));
    }
    // A shorter wall would drop the doors and windows past its new end for good, and a
    // longer one ending in a door or window of another wall would split it there.
    const double newLength = std::hypot(double(ends[1].x - ends[0].x), double(ends[1].y - ends[0].y));
    // Uses the length between the whole-number end points, which can differ slightly from the one
    // asked for. The second argument tells that the start is the end that moves.
    if (wall->openingsLostToLength(newLength, moved == 0) > 0)
        return WallChange::OpeningsInTheWay;
    if (WallSplitting::newEndsWouldDropOpenings(wall, ends))
        return WallChange::EndsOnAnOpening;
    wall->setEndPoints(ends, moved);

    // Trimming and splitting work from the wall's new ends, so they follow setEndPoints, and the
    // plan is rebuilt once the walls have settled.
    WallTrimming::trimWallEnd(wall);
    WallTrimming::trimWallsAtWall(wall);
    WallSplitting::splitWallsAtEnds(wall, false);
    PlanRebuild::afterWallPlanChanged();
    if (m_refitPickBox)
        m_refitPickBox(wall);
    return WallChange::Made;
}

WallChange WallPropertyChanges::changeWallWidth(CWall* wall, int width, bool allWalls)
{
    DocumentLock lock;
    if (!inHouse(wall))
        return WallChange::NotInHouse;
    // With allWalls an equal width is no reason to stop, since other walls may have a different
    // one.
    if (!allWalls && width == 2 * wall->getHalfThickness())
        return WallChange::AlreadySo;
    if (width < leastWidth)
        return WallChange::BelowMinimum;
    if (allWalls) {
        for (CWall* w : g_house->walls)
            squareCutsAndThickness(w, width);
        // One rebuild after the loop serves all the walls.
        PlanRebuild::afterWallFacesChanged();
        refitIfSelected(wall);
        return WallChange::Made;
    }
    squareCutsAndThickness(wall, width);
    refitIfSelected(wall);
    PlanRebuild::afterWallFacesChanged();
    return WallChange::Made;
}

WallChange WallPropertyChanges::changeWallHeight(CWall* wall, int height, bool allWalls)
{
    DocumentLock lock;
    if (!inHouse(wall))
        return WallChange::NotInHouse;
    if (!allWalls && height == wall->getHeight())
        return WallChange::AlreadySo;
    if (height < leastHeight)
        return WallChange::BelowMinimum;
    if (allWalls) {
        const auto& walls = g_house->walls;
        // Every wall is tested before the first is changed, so one opening that is too tall
        // refuses the height for the whole house.
        if (!std::all_of(walls.begin(), walls.end(), [height](const CWall* w) { return openingsFitBelow(w, height); }))
            return WallChange::OpeningsInTheWay;
        for (CWall* w : g_house->walls)
            w->setHeight(height);
        PlanRebuild::afterEveryWallChangedInPlace();
        refitIfSelected(wall);
        return WallChange::Made;
    }
    if (!openingsFitBelow(wall, height))
        return WallChange::OpeningsInTheWay;
    wall->setHeight(height);
    PlanRebuild::afterWallChangedInPlace(*wall);
    refitIfSelected(wall);
    return WallChange::Made;
}

WallChange WallPropertyChanges::changeWallFlag(CWall* wall, bool loadBearing)
{
    DocumentLock lock;
    if (!inHouse(wall))
        return WallChange::NotInHouse;
    // Read before setMainWall overwrites it; otherwise a wall turning load-bearing could not be
    // told from one that already was, and the openings would stay.
    const bool wasLoadBearing = wall->isMainWall;
    const bool turnsOn = loadBearing && !wasLoadBearing;
    wall->setMainWall(loadBearing);
    // A load-bearing wall takes no doors or windows.
    if (turnsOn)
        wall->removeAllOpenings();
    PlanRebuild::afterWallChangedInPlace(*wall);
    return loadBearing != wasLoadBearing ? WallChange::Made : WallChange::AlreadySo;
}
