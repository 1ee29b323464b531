// Splitting a wall where another one ends on its side: the host is replaced by its two
// parts at its place in the list, and its doors and windows go to the part they lie in.
#include "walledit/WallSplitting.h"

#include "Scene/Utils.h"

#include "texture/Texture.h"
#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "Scene/WallDoor.h"
#include "Scene/WallEditSteps.h"
#include "Scene/WallOpening.h"
#include "Scene/WallWindow.h"

#include <algorithm>
#include <cmath>
#include <list>

using namespace WallEdit;

namespace {

bool inDrawingList(const CObject* obj)
{
    CSceneMan* scene = g_sceneMan;
    if (!scene)
        return false;
    const std::list<CObject*> listed = scene->objects();
    return std::find(listed.begin(), listed.end(), obj) != listed.end();
}

// Takes obj out of the drawing list (every entry) and out of both selections.
void unlinkEverywhere(CObject* obj)
{
    if (g_house && g_house->selection == obj)
        g_house->selection = nullptr;
    CSceneMan* scene = g_sceneMan;
    if (!scene)
        return;
    while (inDrawingList(obj))
        scene->removeObject(obj, false);
    if (scene->getSelectedObject() == obj)
        scene->setSelectedObject(nullptr);
}

// Deletes an opening that a split takes off its wall: out of its rooms, the drawing
// list and the selections; with dropFromBill its catalogue items leave the model bill.
void retireOpening(CHomeObject* op, bool dropFromBill)
{
    if (g_house) {
        g_house->detachOpening(op);
        if (dropFromBill)
            g_house->modelBill.subtract(op->usageItems);
    }
    unlinkEverywhere(op);
    delete op;
}

// A new opening of the same class as source on part at pos, recorded in the house's
// rooms and drawn when the source was.
CWallOpening* recreateOpening(CWallOpening* source, CWall* part, double pos)
{
    CWallOpening* copy = nullptr;
    if (source->getKind() == KindDoor) {
        auto* door = new CWallDoor();
        const auto* old = static_cast<const CWallDoor*>(source);
        door->copyGeometry(*source);
        door->setWall(part);
        door->setPosition(pos);
        door->setHalfWidth(old->getHalfWidth());
        door->setHeight(old->getTop());
        door->setBottom(old->bottom);
        door->setFilePath(old->getFilePath());
        copy = door;
    } else {
        auto* window = new CWallWindow();
        const auto* old = static_cast<const CWallWindow*>(source);
        window->copyGeometry(*source);
        window->setWall(part);
        window->setHalfWidth(old->getHalfWidth());
        window->setTop(old->getTop());
        window->setBottom(old->getBottom());
        window->setPosition(pos);
        window->setFilePath(old->getFilePath());
        copy = window;
    }
    g_house->attachOpening(copy);
    const QString path = copy->getFilePath();
    // Without its model file the copy keeps the source's mesh, placed on the new wall.
    if (path.isEmpty() || !copy->loadModel(path))
        copy->updateTransform();
    if (inDrawingList(source) && !inDrawingList(copy))
        if (CSceneMan* scene = g_sceneMan)
            scene->addObject(copy);
    return copy;
}

// p moved straight across onto host's axis (truncated), unless it lies on it already.
CPlanPoint axisPointOf(const CWall* host, const CPlanPoint& p)
{
    const double* hd = host->direction;
    const double along = (double(p.x) - host->startPoint.x) * hd[0] + (double(p.y) - host->startPoint.y) * hd[1];
    const double across = (double(p.x) - host->startPoint.x) * hd[1] - (double(p.y) - host->startPoint.y) * hd[0];
    if (std::fabs(across) < 0.5)
        return p;
    const double foot[2] = {host->startPoint.x + along * hd[0], host->startPoint.y + along * hd[1]};
    CPlanPoint x;
    return toGrid(foot, &x) ? x : p;
}

// Where a wall whose end lies in host meets host's axis: the crossing of the line
// from + t·dir (the wall's own line, toward that end) with the axis, truncated; when the
// wall runs along the host, or the crossing lies outside the host, the end moved straight
// across onto the axis.
CPlanPoint axisMeeting(CWall* host, const CPlanPoint& from, const double dir[2], const CPlanPoint& end)
{
    CPlanPoint x;
    if (forwardCrossing(from, dir, host, &x) && holds(host, x))
        return x;
    return axisPointOf(host, end);
}

// Whether p lies on host's axis strictly between its ends (a point to split it at).
bool liesInside(const CWall* host, const CPlanPoint& p)
{
    if (p == host->startPoint || p == host->endPoint)
        return false;
    const double along = (double(p.x) - host->startPoint.x) * host->direction[0] +
                         (double(p.y) - host->startPoint.y) * host->direction[1];
    return along > 0 && along < host->getLength();
}

// Replaces host by two walls meeting at p.
void splitHost(CWall* host, const CPlanPoint& p)
{
    auto* first = new CWall();
    const CPlanPoint firstEnds[2] = {host->startPoint, p};
    first->setEndPoints(firstEnds, 2);
    first->createModel();
    auto* second = new CWall();
    const CPlanPoint secondEnds[2] = {p, host->endPoint};
    second->setEndPoints(secondEnds, 2);
    second->createModel();
    WallSplitting::moveOpeningsToSplitWalls(host, first, second);
}

// The walls a wall from s to e (direction d) ends on and where each is split, and the wall's
// ends (moved onto the hosts' axes with snap). The wall itself, `self`, is no host.
struct Splits
{
    CWall* startHost = nullptr;
    CWall* endHost = nullptr;
    CPlanPoint startSplit;
    CPlanPoint endSplit;
    CPlanPoint ends[2];
    // One wall's footprint holds both of w's ends: nothing is split.
    bool bothEndsInOneWall = false;
};

Splits findSplits(CPlanPoint s, CPlanPoint e, const double d[2], bool snap, const CWall* self)
{
    Splits found;
    for (CWall* o : houseWalls()) {
        if (o == self)
            continue;
        const bool hasStart = holds(o, s);
        const bool hasEnd = holds(o, e);
        if (hasStart && hasEnd) {
            found.bothEndsInOneWall = true;
            return found;
        }
        if (hasStart && s != o->startPoint && s != o->endPoint)
            found.startHost = o;
        else if (hasEnd && e != o->startPoint && e != o->endPoint)
            found.endHost = o;
    }

    const double back[2] = {-d[0], -d[1]};
    found.startSplit = s;
    found.endSplit = e;
    if (snap) {
        auto onAxis = [](const CPlanPoint& from, const double dir[2], const CWall* host,
                         CPlanPoint* p) {
            const double q[2] = {double(from.x), double(from.y)};
            const double axisStart[2] = {double(host->startPoint.x), double(host->startPoint.y)};
            double crossing[2];
            double t = 0.0;
            CPlanPoint x;
            if (Utils::intersectLines(q, dir, axisStart, host->direction, crossing, &t) &&
                toGrid(crossing, &x))
                *p = x;
        };
        if (found.startHost)
            onAxis(e, back, found.startHost, &s);
        if (found.endHost)
            onAxis(s, d, found.endHost, &e);
        found.startSplit = s;
        found.endSplit = e;
    } else {
        // The drawn wall stays as drawn; its host is split where the wall's line meets the
        // host's axis, so that the host's parts stay in line.
        if (found.startHost)
            found.startSplit = axisMeeting(found.startHost, e, back, s);
        if (found.endHost)
            found.endSplit = axisMeeting(found.endHost, s, d, e);
    }
    found.ends[0] = s;
    found.ends[1] = e;
    return found;
}

// Where a split of host at p, `cut` along it, puts the host's opening i: the part it goes to
// (0 the first, 1 the second), or -1 when the split takes it off. It goes when it lies across
// the split point, or when it would not fit its part, which holds held[part] openings already
// (possible only when p lies off the host's axis).
int partOfOpening(const CWall* host, int i, const CPlanPoint& p, double cut, const double partLength[2],
                  const int held[2])
{
    CHomeObject* op = host->openingAt(i);
    const double s = host->openingBounds[2 * i + 1];
    const double e = host->openingBounds[2 * i + 2];
    const int part = s < cut ? 0 : 1;
    const double shift = part == 0 ? 0.0 : cut;
    const bool fits = s - shift >= 0 && e - shift <= partLength[part] && held[part] < CWall::maxOpenings;
    if (!CWallOpening::from(op) || op->containsPoint(p.x, p.y) || !fits)
        return -1;
    return part;
}

// Whether splitting host at p takes one of its openings off (moveOpeningsToSplitWalls's
// rules, counted rather than applied).
bool splitDropsAnOpening(const CWall* host, const CPlanPoint& p)
{
    const double partLength[2] = {
        std::hypot(double(p.x - host->startPoint.x), double(p.y - host->startPoint.y)),
        std::hypot(double(host->endPoint.x - p.x), double(host->endPoint.y - p.y))};
    const double cut = static_cast<int>(partLength[0]);
    int held[2] = {0, 0};
    for (int i = 0; i < host->openingCount(); ++i) {
        const int part = partOfOpening(host, i, p, cut, partLength, held);
        if (part < 0)
            return true;
        ++held[part];
    }
    return false;
}

} // namespace

bool WallSplitting::splitWallsAtEnds(CWall* w, bool snap)
{
    if (!w)
        return false;
    DocumentLock lock;
    const Splits found = findSplits(w->startPoint, w->endPoint, w->direction, snap, w);
    if (found.bothEndsInOneWall)
        return false;
    if (snap)
        w->setEndPoints(found.ends, 2);
    if (found.startHost && liesInside(found.startHost, found.startSplit))
        splitHost(found.startHost, found.startSplit);
    if (found.endHost && liesInside(found.endHost, found.endSplit))
        splitHost(found.endHost, found.endSplit);
    return true;
}

namespace {

bool splitsDropOpenings(const Splits& found)
{
    if (found.bothEndsInOneWall)
        return false;
    return (found.startHost && liesInside(found.startHost, found.startSplit) &&
            splitDropsAnOpening(found.startHost, found.startSplit)) ||
           (found.endHost && liesInside(found.endHost, found.endSplit) &&
            splitDropsAnOpening(found.endHost, found.endSplit));
}

} // namespace

bool WallSplitting::splitWouldDropOpenings(const CWall* w, bool snap)
{
    if (!w)
        return false;
    DocumentLock lock;
    return splitsDropOpenings(findSplits(w->startPoint, w->endPoint, w->direction, snap, w));
}

bool WallSplitting::newEndsWouldDropOpenings(const CWall* wall, const CPlanPoint* ends)
{
    if (!wall || !ends)
        return false;
    const double dx = double(ends[1].x) - ends[0].x;
    const double dy = double(ends[1].y) - ends[0].y;
    const double length = std::hypot(dx, dy);
    if (length <= 0)
        return false;
    const double d[2] = {dx / length, dy / length};
    DocumentLock lock;
    return splitsDropOpenings(findSplits(ends[0], ends[1], d, false, wall));
}

void WallSplitting::moveOpeningsToSplitWalls(CWall* old, CWall* first, CWall* second)
{
    if (!old || !first || !second || !g_house)
        return;
    DocumentLock lock;
    CHouse* house = g_house;
    const int q = house->walls.indexOf(old);
    const double cut = static_cast<int>(first->getLength());
    const CPlanPoint split = first->endPoint;

    // The parts carry the host's thickness and height before openings are placed on them,
    // so that a door keeps its height and each opening its depth.
    for (CWall* part : {first, second}) {
        part->setHalfThickness(old->getHalfThickness());
        part->setHeight(old->getHeight());
    }

    const QVector<CHomeObject*> openings = old->openings;
    const double partLength[2] = {first->getLength(), second->getLength()};
    for (int i = 0; i < openings.size(); ++i) {
        CHomeObject* op = openings[i];
        const int held[2] = {first->openingCount(), second->openingCount()};
        const int placed = partOfOpening(old, i, split, cut, partLength, held);
        if (placed < 0) {
            retireOpening(op, true);
            continue;
        }
        CWallOpening* opening = CWallOpening::from(op);
        CWall* part = placed == 0 ? first : second;
        const double shift = placed == 0 ? 0.0 : cut;
        const double s = old->openingBounds[2 * i + 1];
        const double e = old->openingBounds[2 * i + 2];
        const int k = part->openingCount();
        part->openingBounds[2 * k + 1] = s - shift;
        part->openingBounds[2 * k + 2] = e - shift;
        CWallOpening* copy = recreateOpening(opening, part, opening->getPosition() - shift);
        retireOpening(op, false);
        part->openings.append(copy);
    }
    old->openings.clear();
    old->openingBounds[0] = 0.0;
    old->openingBounds[1] = old->getLength();

    for (CWall* part : {first, second}) {
        part->openingBounds[0] = 0.0;
        part->openingBounds[2 * part->openingCount() + 1] = part->getLength();
        part->baseMaterial = old->baseMaterial;
        part->stripMaterial = old->stripMaterial;
        part->usageItems = old->usageItems;
        part->materialApplied = old->materialApplied;
        part->textureCount = old->textureCount;
        for (int f = 0; f < 2; ++f) {
            part->faceMaterial[f] = old->faceMaterial[f];
            part->faceProducts[f] = old->faceProducts[f];
            part->texWidth[f] = old->texWidth[f];
            part->texHeight[f] = old->texHeight[f];
            part->texOffset[f] = old->texOffset[f];
            part->texOffsetAux[f] = old->texOffsetAux[f];
            part->textureAngle[f] = old->textureAngle[f];
        }
    }

    // The host goes: out of the list (the parts take its place), the drawing list and
    // the selections (its openings have left the selections as they were retired).
    if (q >= 0) {
        house->walls[q] = first;
        house->walls.insert(q + 1, second);
    } else {
        house->walls.append(first);
        house->walls.append(second);
    }
    unlinkEverywhere(old);
    delete old;

    // A face laid with one product shows that product's picture on both parts.
    for (int f = 0; f < 2; ++f) {
        if (first->faceProducts[f].size() != 1)
            continue;
        const MaterialInfo& product = first->faceProducts[f].first();
        house->setGroundTexture(product.filePath, &product);
        CTexture* texture = house->workTexture;
        if (!texture || texture->getTextureId() == CTexture::kNoId)
            continue;
        for (CWall* part : {first, second})
            if (part->textureIds.size() > f)
                part->textureIds[f] = texture->getTextureId();
    }

    Utils::updateWallJoints(first);
    Utils::updateWallJoints(second);
    CSceneMan* scene = g_sceneMan;
    for (CWall* part : {first, second}) {
        rebuild(part);
        if (scene)
            scene->addObject(part);
    }
}
