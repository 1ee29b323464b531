// Keeping the wall network tidy while walls are drawn and edited: trimming short
// overshoots where walls cross and cutting a wall at the first wall it meets. Joints are
// in Scene/UtilsWallJoints.cpp, splitting in WallSplitting.cpp.
//
// Everything works on the house's wall list in list order under the document lock;
// distances compared with thresholds are Utils::distance floats and crossings become
// plan points by truncation toward zero, except the corners of joints, which are computed
// from the face lines and rounded to the nearest point. Room detection is the caller's.
#include "walledit/WallTrimming.h"

#include "Scene/Utils.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/Wall.h"
#include "Scene/WallEditSteps.h"

#include <cmath>

using namespace WallEdit;

namespace {

// How far an overshooting end may lie from the wall it crosses and still be pulled onto it.
const float kTrimReach = 110.0f;
// How far beyond a wall's end the probe for a continuing wall lies.
const double kProbeStep = 4.0;
// Start values of the searches for the nearest and the farthest crossing.
const float kNoNearest = 2e7f;
const float kNoFarthest = -2e7f;

// Moves one end of a wall (which 0 start, 1 end), cutting that end square.
void moveEnd(CWall* wall, int which, const CPlanPoint& p)
{
    CPlanPoint ends[2] = {wall->startPoint, wall->endPoint};
    ends[which] = p;
    wall->setEndPoints(ends, which);
}

} // namespace

void WallTrimming::trimWallsAtWall(CWall* w)
{
    if (!w)
        return;
    DocumentLock lock;
    const QVector<CWall*> walls = houseWalls();
    const CPlanPoint ws = w->startPoint;
    const CPlanPoint we = w->endPoint;
    CPlanSegment along;
    Utils::makeSegment(ws.x, ws.y, we.x, we.y, &along);

    for (CWall* o : walls) {
        if (o == w)
            continue;
        const CPlanPoint os = o->startPoint;
        const CPlanPoint oe = o->endPoint;
        if (holds(w, os) || holds(w, oe))
            continue;

        // The crossing first: only a wall that w crosses needs the probes of its ends
        // against every other wall (a pass over the whole list for each wall would make
        // one stroke quadratic in the house's size).
        CPlanSegment other;
        Utils::makeSegment(os.x, os.y, oe.x, oe.y, &other);
        double crossing[2] = {0.0, 0.0};
        double ta = -2.0;
        double tb = -2.0;
        Utils::intersectSegments(along, other, crossing, &ta, &tb);
        if (ta < 0 || ta > 1 || tb < 0 || tb > 1)
            continue;
        CPlanPoint x;
        if (!toGrid(crossing, &x))
            continue;

        const float toStart = distanceOf(x, os);
        const float toEnd = distanceOf(x, oe);
        const double oLength = o->getLength();
        const double wLength = w->getLength();
        if (toStart > oLength || toEnd > oLength || distanceOf(x, ws) > wLength ||
            distanceOf(x, we) > wLength)
            continue;

        const double* d = o->direction;
        const CPlanPoint ps(static_cast<int>(os.x - kProbeStep * d[0]),
                            static_cast<int>(os.y - kProbeStep * d[1]));
        const CPlanPoint pe(static_cast<int>(oe.x + kProbeStep * d[0]),
                            static_cast<int>(oe.y + kProbeStep * d[1]));
        bool startCovered = false;
        bool endCovered = false;
        for (CWall* third : walls) {
            if (third == o || third == w)
                continue;
            startCovered = startCovered || holds(third, ps);
            endCovered = endCovered || holds(third, pe);
        }
        if (startCovered && endCovered)
            continue;

        // An overshoot holding a door or window stays: the trim would delete it.
        if (!startCovered && toStart <= kTrimReach) {
            if (o->openingsLostToLength(toEnd, true) == 0) {
                moveEnd(o, 0, x);
                rebuild(o);
            }
        } else if (!endCovered && toEnd <= kTrimReach) {
            if (o->openingsLostToLength(toStart, false) == 0) {
                moveEnd(o, 1, x);
                rebuild(o);
            }
        }
    }
}

void WallTrimming::trimWallStart(CWall* w)
{
    if (!w)
        return;
    DocumentLock lock;
    const CPlanPoint s = w->startPoint;
    const CPlanPoint e = w->endPoint;
    float best = kNoNearest;
    bool found = false;
    CPlanPoint candidate;
    for (CWall* o : houseWalls()) {
        if (o == w)
            continue;
        if (holds(o, s))
            return;
        // A wall that ends on o, or whose part beyond o is the shorter, meets o with its
        // end: the start was not an overshoot and stays where it was drawn.
        if (holds(o, e))
            continue;
        CPlanPoint x;
        if (!forwardCrossing(s, w->direction, o, &x))
            continue;
        const float reach = distanceOf(x, s);
        if (!(distanceOf(x, e) > reach))
            continue;
        if (holds(o, x) && holds(w, x) && reach <= kTrimReach && reach < best) {
            best = reach;
            candidate = x;
            found = true;
        }
    }
    if (found)
        moveEnd(w, 0, candidate);
}

void WallTrimming::trimWallEnd(CWall* w)
{
    if (!w)
        return;
    DocumentLock lock;
    const CPlanPoint s = w->startPoint;
    const CPlanPoint e = w->endPoint;
    const double back[2] = {-w->direction[0], -w->direction[1]};
    const double wLength = w->getLength();
    const int half = w->getHalfThickness();
    float best = kNoFarthest;
    bool found = false;
    CPlanPoint candidate;
    for (CWall* o : houseWalls()) {
        if (o == w || holds(o, e))
            continue;
        CPlanPoint x;
        if (!forwardCrossing(e, back, o, &x))
            continue;
        const CPlanPoint os = o->startPoint;
        const CPlanPoint oe = o->endPoint;
        const double oLength = o->getLength();
        const float toStart = distanceOf(x, os);
        const float toEnd = distanceOf(x, oe);
        const float fromEnd = distanceOf(x, e);
        const float fromStart = distanceOf(x, s);
        if (toStart > oLength || toEnd > oLength || fromEnd > wLength || fromStart > wLength)
            continue;
        if (!holds(o, x) || !holds(w, x) || !(fromEnd > best) || fromStart < 2.0f * half)
            continue;
        best = fromEnd;
        if (toStart < half)
            moveEnd(o, 0, x);
        else if (toEnd < half)
            moveEnd(o, 1, x);
        candidate = x;
        found = true;
    }
    if (found)
        moveEnd(w, 1, candidate);
}
