// The openings of a wall: the ordered list, the bounds along the wall, placement,
// insertion, dragging, resizing, removal, pick names and the length-change rules.
#include "Scene/Wall.h"

#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/WallDoor.h"
#include "Scene/WallWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <list>

namespace {

// Clearance between two openings and between an opening and a wall end.
constexpr double clearance = 10.0;
// Door height as a share of the wall height (0.7 in single precision).
constexpr double doorHeightShare = 0.699999988079071;
// Window head and sill as shares of the wall height (0.82 and 0.32 in single precision).
constexpr double windowTopShare = 0.8199999928474426;
constexpr double windowBottomShare = 0.3199999928474426;
// Sill of a French window.
constexpr double frenchWindowBottom = 1.0;

} // namespace

// Distance from the start point to the foot of the point on the wall line: the squared distance
// less the square of the offset q across the wall, so direction must be a unit vector. With start
// (0, 0) and direction (1, 0), the point (30, 40) gives sqrt(2500 - 1600) = 30. The root drops the
// sign, so forwardOnly returns -1 for a point behind the start.
double CWall::projectPoint(int x, int y, bool forwardOnly) const
{
    const std::int64_t a = static_cast<std::int64_t>(x) - startPoint.x;
    const std::int64_t b = static_cast<std::int64_t>(y) - startPoint.y;
    const std::int64_t squared = a * a + b * b;
    const double c = direction[0];
    const double s = direction[1];
    if (forwardOnly && !(a * c + b * s > 0))
        return -1.0;
    const double q = a * s - b * c;
    return std::sqrt(std::max(0.0, static_cast<double>(squared) - q * q));
}

int CWall::indexOfOpening(const CHomeObject* op) const
{
    for (int i = 0; i < openingCount(); ++i)
        if (openings[i] == op)
            return i;
    return -1;
}

// The bounds alternate: 0, then start and end of each opening in order, then the wall length. The
// first bound above d therefore has an odd index when d lies in a gap, an even one when it lies in
// an opening or past the wall. With bounds 0, 60, 140, 300 and half width 40, d = 150 finds index
// 3 and moves to 140 + 10 + 40 = 190. On false, *pos holds the plain projection.
bool CWall::canPlaceOpening(int x, int y, double halfWidth, double* pos) const
{
    const double d = projectPoint(x, y, false);
    *pos = d;
    const int used = usedBounds();
    int i = used;
    for (int b = 0; b < used; ++b) {
        if (openingBounds[b] > d) {
            i = b;
            break;
        }
    }
    if (i % 2 == 0 || i > used - 1)
        return false;
    const double lo = openingBounds[i - 1];
    const double hi = openingBounds[i];
    if (hi - lo < 2 * (halfWidth + clearance))
        return false;
    // The gap is wide enough here, so backing off the nearer side cannot reach the other.
    if (d < (lo + hi) / 2)
        *pos = std::max(d, lo + clearance + halfWidth);
    else
        *pos = std::min(d, hi - clearance - halfWidth);
    return true;
}

// pos must lie in a gap: k, the last bound below it, is then even and k / 2 is the list index that
// keeps the openings in order along the wall. Putting 220 with half width 30 into 0, 60, 140, 300
// gives k = 2, bounds 0, 60, 140, 190, 250, 300 and list index 1.
void CWall::insertOpening(CHomeObject* op, double pos, double w)
{
    const int used = usedBounds();
    int k = 0;
    for (int b = 0; b < used; ++b)
        if (openingBounds[b] < pos)
            k = b;
    // From the top down, since each bound moves two slots up and would otherwise overwrite one not
    // yet moved.
    for (int b = used - 1; b >= k + 1; --b)
        openingBounds[b + 2] = openingBounds[b];
    openingBounds[k + 1] = pos - w;
    openingBounds[k + 2] = pos + w;
    openings.insert(k / 2, op);
}

CWallDoor* CWall::addDoor(double pos, double halfWidth)
{
    // Written as a negated range so that a NaN position is refused too.
    if (openingCount() >= maxOpenings || !(pos > 0 && pos < length))
        return nullptr;
    auto* door = new CWallDoor();
    door->setPosition(pos);
    door->setHalfWidth(halfWidth);
    door->setWall(this);
    door->setHeight(height * doorHeightShare);
    door->updatePlacement();
    insertOpening(door, pos, halfWidth);
    return door;
}

CWallWindow* CWall::addWindow(double pos, double halfWidth, bool french)
{
    if (openingCount() >= maxOpenings || !(pos > 0 && pos < length))
        return nullptr;
    auto* window = new CWallWindow();
    window->setPosition(pos);
    window->setHalfWidth(halfWidth);
    window->setWall(this);
    if (french) {
        window->setTop(g_house ? g_house->frenchWindowHeight : 0.0);
        window->setBottom(frenchWindowBottom);
    } else {
        window->setTop(height * windowTopShare);
        window->setBottom(height * windowBottomShare);
    }
    window->updatePlacement();
    insertOpening(window, pos, halfWidth);
    return window;
}

bool CWall::insertDoor(double pos, CWallDoor* door)
{
    if (!door || openingCount() >= maxOpenings || !(pos > 0 && pos < length) ||
        indexOfOpening(door) >= 0)
        return false;
    door->setPosition(pos);
    door->setWall(this);
    door->updatePlacement();
    insertOpening(door, pos, door->getHalfWidth());
    return true;
}

bool CWall::insertWindow(double pos, CWallWindow* window)
{
    if (!window || openingCount() >= maxOpenings || !(pos > 0 && pos < length) ||
        indexOfOpening(window) >= 0)
        return false;
    window->setPosition(pos);
    window->setWall(this);
    window->updatePlacement();
    insertOpening(window, pos, window->getHalfWidth());
    return true;
}

// The opening slides between the end of the previous one, bound 2i, and the start of the next,
// bound 2i + 3. With bounds 0, 60, 140, 300 its centre stays within 50 and 250, so a point at 280
// gives 250 and bounds 210 and 290.
void CWall::moveOpening(CWallOpening* op, int x, int y)
{
    const int i = indexOfOpening(op);
    if (i < 0)
        return;
    // Forward only: a point behind the start gives -1 and stops the opening at lo, where the
    // unsigned distance would send it back up the wall.
    const double d = projectPoint(x, y, true);
    const double w = op->getHalfWidth();
    const double lo = openingBounds[2 * i] + clearance + w;
    const double hi = openingBounds[2 * i + 3] - clearance - w;
    double pos = d;
    if (lo > d)
        pos = lo;
    else if (hi < d)
        pos = hi;
    openingBounds[2 * i + 1] = pos - w;
    openingBounds[2 * i + 2] = pos + w;
    op->setPosition(pos);
    op->updateTransform();
}

void CWall::moveDoor(CWallDoor* door, int x, int y)
{
    moveOpening(door, x, y);
}

void CWall::moveWindow(CWallWindow* window, int x, int y)
{
    moveOpening(window, x, y);
}

// The centre p stays and both edges move, so the nearer neighbour limits both sides. With bounds
// 0, 60, 140, 300 and p = 100 there is room for 190 ahead and 90 behind, so l is 90 unless highest
// is less; a point at 130 gives half width 30.
void CWall::resizeOpening(CWallOpening* op, int x, int y, double lowest, double highest)
{
    const int i = indexOfOpening(op);
    if (i < 0)
        return;
    const double d = projectPoint(x, y, true);
    const double p = op->getPosition();
    const double lo = openingBounds[2 * i] + clearance;
    const double hi = openingBounds[2 * i + 3] - clearance;
    const double l = std::min(std::min(hi - p, p - lo), highest);
    double w = (d < lo || d > hi) ? l : std::fabs(d - p);
    w = std::min(w, l);
    w = std::max(w, lowest);
    openingBounds[2 * i + 1] = p - w;
    openingBounds[2 * i + 2] = p + w;
    op->setHalfWidth(w);
    op->updateTransform();
}

void CWall::resizeDoor(CWallDoor* door, int x, int y)
{
    resizeOpening(door, x, y, CWallDoor::minHalfWidth, CWallDoor::maxHalfWidth);
}

void CWall::resizeWindow(CWallWindow* window, int x, int y)
{
    resizeOpening(window, x, y, CWallWindow::minHalfWidth, CWallWindow::maxHalfWidth);
}

// The opening's two bounds go and the later ones move two slots down: taking opening 0 out of 0,
// 60, 140, 190, 250, 300 leaves 0, 190, 250, 300. Without deleteIt the object stays alive for the
// caller and its rooms are not touched.
void CWall::removeOpening(CHomeObject* op, bool deleteIt)
{
    const int i = indexOfOpening(op);
    if (i < 0)
        return;
    const int n = openingCount();
    for (int j = 2 * i + 1; j <= 2 * n - 1; ++j)
        openingBounds[j] = openingBounds[j + 2];
    openings.remove(i);
    if (deleteIt) {
        // Deleted here rather than by the scene manager, so that an opening that never
        // reached the drawing list (its model did not load) is not leaked; and taken out
        // of its rooms too, in case the caller has not done so.
        discardOpening(op);
        return;
    }
    if (g_house)
        g_house->modelBill.subtract(op->usageItems);
    unlinkFromScene(op);
}

void CWall::removeAllOpenings()
{
    for (int i = openingCount() - 1; i >= 0; --i) {
        CHomeObject* op = openings[i];
        if (g_house)
            g_house->detachOpening(op);
        removeOpening(op, true);
    }
    openings.clear();
    openingBounds[0] = 0.0;
    openingBounds[1] = length;
}

void CWall::unlinkFromScene(CHomeObject* op)
{
    CSceneMan* scene = g_sceneMan;
    if (!scene)
        return;
    // Every entry, should the opening have been listed twice.
    for (;;) {
        const std::list<CObject*> listed = scene->objects();
        if (std::find(listed.begin(), listed.end(), op) == listed.end())
            break;
        scene->removeObject(op, false);
    }
    if (scene->getSelectedObject() == op)
        scene->setSelectedObject(nullptr);
}

// Takes the opening out of the rooms, the bill, the selections and the drawing list, then deletes
// it. The wall's own list and bounds are left to the caller.
void CWall::discardOpening(CHomeObject* op)
{
    if (!op)
        return;
    if (g_house) {
        g_house->detachOpening(op);
        g_house->modelBill.subtract(op->usageItems);
        if (g_house->selection == op)
            g_house->selection = nullptr;
    }
    unlinkFromScene(op);
    delete op;
}

void CWall::deleteAllOpenings()
{
    while (!openings.isEmpty())
        discardOpening(openings.takeLast());
    openingBounds[0] = 0.0;
    openingBounds[1] = length;
}

int CWall::openingsLostToLength(double newLength, bool startMoves) const
{
    return openingsLost(length, newLength, startMoves);
}

// Counts without changing anything. With bounds 0, 60, 140, 190, 250, 300 and a cut from 300 to
// 245, a moved end loses the second opening (250 > 235) and a moved start the first (60 - 55 <
// 10).
int CWall::openingsLost(double fromLength, double toLength, bool startMoves) const
{
    const int n = openingCount();
    if (toLength >= fromLength)
        return 0;
    if (!startMoves) {
        // Those from the first that reaches within `clearance` of the new end.
        for (int k = 0; k < n; ++k) {
            if (openingBounds[2 * k + 2] > toLength - clearance)
                return n - k;
        }
        return 0;
    }
    // The bounds move with the start: those up to the last that starts within `clearance` of it.
    const double shift = toLength - fromLength;
    for (int k = n - 1; k >= 0; --k) {
        if (openingBounds[2 * k + 1] + shift < clearance)
            return k + 1;
    }
    return 0;
}

// length must already hold the new value while the bounds still hold the old ones.
void CWall::adjustOpeningsForLength(double oldLength, bool onlyStartMoved)
{
    const int n = openingCount();
    const double newLength = length;
    const int lost = openingsLost(oldLength, newLength, onlyStartMoved);
    if (!onlyStartMoved) {
        const int kept = n - lost;
        openingBounds[2 * kept + 1] = newLength;
        // Openings past the new end go for good: out of the rooms, the bill and the
        // drawing list.
        while (openingCount() > kept)
            discardOpening(openings.takeLast());
        return;
    }

    // Distances count from the start point, so moving it shifts each bound but bound 0; the last
    // one lands on the new length.
    const double shift = newLength - oldLength;
    for (int b = 1; b <= 2 * n + 1; ++b)
        openingBounds[b] += shift;
    if (lost == 0)
        return;
    // Closes the hole at the front: after a cut from 300 to 245, the bounds 0, 5, 85, 135, 195,
    // 245 become 0, 135, 195, 245.
    for (int j = 0; j + lost < n; ++j) {
        openingBounds[2 * j + 1] = openingBounds[2 * (j + lost) + 1];
        openingBounds[2 * j + 2] = openingBounds[2 * (j + lost) + 2];
    }
    openingBounds[2 * (n - lost) + 1] = newLength;
    QVector<CHomeObject*> gone = openings.mid(0, lost);
    openings.remove(0, lost);
    for (int k = gone.size() - 1; k >= 0; --k)
        discardOpening(gone[k]);
}

// The name pushed is the index among all openings, not among doors, so openingAt can turn it back
// into the object. The count returned includes windows.
int CWall::drawDoorPickNames()
{
    for (int i = 0; i < openingCount(); ++i) {
        CHomeObject* op = openings[i];
        if (op->getKind() != KindDoor)
            continue;
        glPushName(static_cast<GLuint>(i));
        op->draw();
        glPopName();
    }
    return openingCount();
}

int CWall::drawWindowPickNames()
{
    for (int i = 0; i < openingCount(); ++i) {
        CHomeObject* op = openings[i];
        if (op->getKind() != KindWindow)
            continue;
        glPushName(static_cast<GLuint>(i));
        op->draw();
        glPopName();
    }
    return openingCount();
}

CHomeObject* CWall::openingAt(int index) const
{
    return openings.value(index, nullptr);
}

CHomeObject* CWall::openingAtPoint(int x, int y) const
{
    for (CHomeObject* op : openings)
        if (op->containsPoint(x, y))
            return op;
    return nullptr;
}

// All or nothing: if one clone fails, the wall ends up with no openings. The bounds are copied
// with the wall length in them, so both walls must be equally long.
void CWall::copyOpenings(const CWall& other)
{
    if (&other == this)
        return;
    deleteAllOpenings();
    for (CHomeObject* op : other.openings) {
        CHomeObject* copy = cloneOpening(op, this);
        if (copy)
            openings.append(copy);
    }
    if (openings.size() != other.openings.size()) {
        deleteAllOpenings();
        return;
    }
    std::copy(other.openingBounds, other.openingBounds + other.usedBounds(), openingBounds);
}

void CWall::subtractOpeningFootprints(CRgn& region) const
{
    for (CHomeObject* op : openings)
        if (CWallOpening* o = CWallOpening::from(op))
            o->subtractFootprintFrom(region);
}

// Puts the point nearer to cornerPoints[1] first. The distances are signed, unlike those of
// projectPoint, and a span that starts or stops within five half thicknesses of a wall end is
// taken to reach it: with half thickness 10, a start at 45 becomes 0.
void CWall::projectSpan(int x1, int y1, int x2, int y2, double* from, double* to) const
{
    auto squared = [](std::int64_t dx, std::int64_t dy) { return dx * dx + dy * dy; };
    const CPlanPoint& c1 = cornerPoints[1];
    if (squared(x2 - c1.x, y2 - c1.y) < squared(x1 - c1.x, y1 - c1.y)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const double c = direction[0];
    const double s = direction[1];
    *from = (x1 - startPoint.x) * c + (y1 - startPoint.y) * s;
    *to = (x2 - startPoint.x) * c + (y2 - startPoint.y) * s;
    if (*from < 5.0 * halfThickness)
        *from = 0.0;
    if (*to > length - 5.0 * halfThickness)
        *to = openingBounds[usedBounds() - 1];
}

// Finds the last bound not above from, and one past the last bound below to. In 0, 60, 140, 190,
// 250, 300 the span 0 to 170 gives 0 and 3. A start at 100, inside an opening, gives 1, so that
// opening still counts.
void CWall::boundsBetween(double from, double to, int* first, int* end) const
{
    const int used = usedBounds();
    int j = used - 1;
    for (int b = 0; b < used; ++b) {
        if (from < openingBounds[b]) {
            j = b - 1;
            break;
        }
    }
    *first = std::max(j, 0);
    *end = 0;
    for (int b = used - 1; b >= 0; --b) {
        if (openingBounds[b] < to) {
            *end = b + 1;
            break;
        }
    }
}

void CWall::collectOpeningsBetween(CRoom* room, int side, int x1, int y1, int x2, int y2)
{
    if (!room || (side != 0 && side != 1))
        return;
    double from = 0.0;
    double to = 0.0;
    projectSpan(x1, y1, x2, y2, &from, &to);
    int j = 0;
    int k = 0;
    boundsBetween(from, to, &j, &k);
    for (int m = j; m < k; ++m) {
        // Odd bounds are opening starts, so an opening counts once. The wall end is odd as well,
        // but m / 2 is then past the list and value gives null.
        if (m % 2 == 0)
            continue;
        CHomeObject* op = openings.value(m / 2, nullptr);
        if (!op)
            continue;
        if (CWallOpening* o = CWallOpening::from(op))
            o->rooms[side] = room;
        room->openings.append(op);
    }
}
