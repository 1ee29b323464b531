/*
 * Saves a wall to a binary file and loads it back: a geometry block of fixed size, the number of
 * openings, then a kind and a record for each opening. Reading takes the block into a local struct
 * and checks it, then puts the geometry on the wall, because the openings are placed on it while
 * they are read. If an opening fails, the former state is put back, so a failed read leaves the
 * wall as it was. Both directions must keep the same field order.
 */
#include "Scene/Wall.h"

#include "Scene/ElementRecord.h"
#include "Scene/ObjectType.h"
#include "Scene/WallDoor.h"
#include "Scene/WallOpening.h"
#include "Scene/WallWindow.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

// A wall's element record: its fixed geometry block and its doors and windows.

namespace {

// Filled one value at a time, so its layout in memory has no bearing on the file; only the order
// of the reads does.
struct FixedRecord
{
    std::int32_t ends[4];
    std::int32_t corners[10];
    double direction[2];
    double slopes[4];
    double length;
    std::int32_t halfThickness;
    std::int32_t height;
    double bounds[CWall::boundCount];
};

bool isFinite(double v)
{
    return std::isfinite(v);
}

} // namespace

// Stops at the first write that fails; the file then holds part of a record.
bool CWall::writeRecord(FILE* file) const
{
    using namespace ElementRecord;
    if (!file)
        return false;
    bool ok = writeInt32(file, startPoint.x) && writeInt32(file, startPoint.y) &&
              writeInt32(file, endPoint.x) && writeInt32(file, endPoint.y);
    for (int i = 0; ok && i < 5; ++i)
        ok = writeInt32(file, cornerPoints[i].x) && writeInt32(file, cornerPoints[i].y);
    ok = ok && writeDouble(file, direction[0]) && writeDouble(file, direction[1]);
    for (int e = 0; ok && e < 2; ++e)
        ok = writeDouble(file, sideSlope[e][0]) && writeDouble(file, sideSlope[e][1]);
    ok = ok && writeDouble(file, length) && writeInt32(file, halfThickness) &&
         writeInt32(file, height);
    // Every slot is written, used or not, so the count that follows sits at the same offset in
    // each record.
    for (int i = 0; ok && i < boundCount; ++i)
        ok = writeDouble(file, openingBounds[i]);
    ok = ok && writeInt32(file, openingCount());
    for (int i = 0; ok && i < openingCount(); ++i) {
        const CWallOpening* o = CWallOpening::from(openings[i]);
        if (!o)
            return false;
        ok = writeInt32(file, o->getKind()) && o->writeRecord(file);
    }
    return ok;
}

// On success the former openings are destroyed, on failure the new ones; the file position is not
// put back.
bool CWall::readRecord(FILE* file)
{
    using namespace ElementRecord;
    if (!file)
        return false;

    FixedRecord r{};
    bool ok = true;
    for (int i = 0; ok && i < 4; ++i)
        ok = readInt32(file, &r.ends[i]);
    for (int i = 0; ok && i < 10; ++i)
        ok = readInt32(file, &r.corners[i]);
    ok = ok && readDouble(file, &r.direction[0]) && readDouble(file, &r.direction[1]);
    for (int i = 0; ok && i < 4; ++i)
        ok = readDouble(file, &r.slopes[i]);
    ok = ok && readDouble(file, &r.length) && readInt32(file, &r.halfThickness) &&
         readInt32(file, &r.height);
    for (int i = 0; ok && i < boundCount; ++i)
        ok = readDouble(file, &r.bounds[i]);
    std::int32_t count = 0;
    ok = ok && readInt32(file, &count);
    // Checked before count is used to index the bounds below.
    if (!ok || count < 0 || count > maxOpenings)
        return false;

    // Plausible values only: finite numbers, a length that fits, bounds that run from 0
    // to the length without going back.
    const double values[] = {r.direction[0], r.direction[1], r.slopes[0], r.slopes[1],
                             r.slopes[2],    r.slopes[3],    r.length};
    // NaN makes every ordered comparison false, so a NaN length would slip through the range test
    // below if it were not caught here.
    for (double v : values)
        if (!isFinite(v))
            return false;
    if (r.length < 0 || r.length > 4.0 * coordinateLimit || r.halfThickness < 0 || r.height < 0)
        return false;
    // One opening uses four bounds: with length 300, the values 0, 60, 140, 300 pass, while 0, 60,
    // 140, 299 or 0, 140, 60, 300 do not.
    const int used = 2 * count + 2;
    if (r.bounds[0] != 0.0)
        return false;
    for (int i = 0; i < used; ++i) {
        if (!isFinite(r.bounds[i]) || r.bounds[i] < 0 || r.bounds[i] > r.length + 1e-6)
            return false;
        if (i > 0 && r.bounds[i] < r.bounds[i - 1])
            return false;
    }
    if (std::fabs(r.bounds[used - 1] - r.length) > 1e-6)
        return false;

    // The openings are placed on the new geometry; keep the old state to put back when
    // one of them does not read.
    struct Saved
    {
        CPlanPoint start, end, corners[5];
        double direction[2], slopes[2][2], length, bounds[boundCount];
        int halfThickness, height;
    } saved{};
    saved.start = startPoint;
    saved.end = endPoint;
    std::copy(cornerPoints, cornerPoints + 5, saved.corners);
    std::copy(direction, direction + 2, saved.direction);
    for (int e = 0; e < 2; ++e)
        std::copy(sideSlope[e], sideSlope[e] + 2, saved.slopes[e]);
    saved.length = length;
    std::copy(openingBounds, openingBounds + boundCount, saved.bounds);
    saved.halfThickness = halfThickness;
    saved.height = height;
    QVector<CHomeObject*> oldOpenings;
    // Leaves the wall's list empty for the new openings and keeps the old ones alive until the
    // outcome is known.
    oldOpenings.swap(openings);

    startPoint = CPlanPoint(r.ends[0], r.ends[1]);
    endPoint = CPlanPoint(r.ends[2], r.ends[3]);
    for (int i = 0; i < 5; ++i)
        cornerPoints[i] = CPlanPoint(r.corners[2 * i], r.corners[2 * i + 1]);
    direction[0] = r.direction[0];
    direction[1] = r.direction[1];
    sideSlope[0][0] = r.slopes[0];
    sideSlope[0][1] = r.slopes[1];
    sideSlope[1][0] = r.slopes[2];
    sideSlope[1][1] = r.slopes[3];
    length = r.length;
    halfThickness = r.halfThickness;
    height = r.height;
    std::copy(r.bounds, r.bounds + boundCount, openingBounds);

    bool openingsOk = true;
    for (int i = 0; i < count && openingsOk; ++i) {
        std::int32_t kind = 0;
        if (!readInt32(file, &kind) || (kind != KindDoor && kind != KindWindow)) {
            openingsOk = false;
            break;
        }
        std::unique_ptr<CWallOpening> op;
        if (kind == KindDoor)
            op = std::make_unique<CWallDoor>();
        else
            op = std::make_unique<CWallWindow>();
        // Needs the new geometry in place, as it takes direction and normals from the wall;
        // readRecord then needs the host to place the opening.
        op->setWall(this);
        if (!op->readRecord(file)) {
            // The model may already have gone into the drawing list.
            discardOpening(op.release());
            openingsOk = false;
            break;
        }
        // The list holds plain pointers, so the wall owns the opening from here on.
        openings.append(op.release());
    }

    if (!openingsOk) {
        // The new openings go before the swap, which would otherwise move them into oldOpenings
        // with nothing left to delete them.
        while (!openings.isEmpty())
            discardOpening(openings.takeLast());
        openings.swap(oldOpenings);
        startPoint = saved.start;
        endPoint = saved.end;
        std::copy(saved.corners, saved.corners + 5, cornerPoints);
        std::copy(saved.direction, saved.direction + 2, direction);
        for (int e = 0; e < 2; ++e)
            std::copy(saved.slopes[e], saved.slopes[e] + 2, sideSlope[e]);
        length = saved.length;
        std::copy(saved.bounds, saved.bounds + boundCount, openingBounds);
        halfThickness = saved.halfThickness;
        height = saved.height;
        return false;
    }
    // No step can fail any more, so the former openings can go.
    while (!oldOpenings.isEmpty())
        discardOpening(oldOpenings.takeLast());
    return true;
}
