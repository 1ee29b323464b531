/*
 * Repeats one pattern unit across its image by growing outwards from it, then cuts the results to
 * the image. build walks a list that lengthens while it is read: for each copy, translations
 * yields the steps to its neighbours and addNeighbourCopies keeps those that fit. The covered
 * region is shared by the whole walk and stops a place from being filled twice. Clipping waits
 * until the walk has ended, because it overwrites the corners from which some kinds derive their
 * steps.
 */
#include "Scene/PatternCopies.h"

#include "plan/Rgn.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

std::vector<CPlanPoint> movedOutline(const SpliceShape& copy)
{
    std::vector<CPlanPoint> points;
    for (int i = 0; i < copy.outlineCount(); ++i)
        points.push_back(copy.outlinePoint(i) + copy.offset());
    return points;
}

// Adds the copy's neighbours that overlap nothing laid yet to the covered region, and to the
// list when their centre lies within the grown image.
void addNeighbourCopies(const SpliceShape& copy, CRgn& covered, int W, int H,
                        QList<SpliceShape>& copies)
{
    const int m = std::max(copy.width(), copy.height());
    for (const CPlanPoint& t : PatternCopies::translations(copy)) {
        SpliceShape candidate = copy;
        candidate.setOffset(copy.offset() + t);
        const std::vector<CPlanPoint> polygon = movedOutline(candidate);
        CRgn cell;
        if (!cell.createPolygonRgn(polygon.data(), static_cast<int>(polygon.size()), WINDING))
            continue;
        CRgn overlap;
        overlap.createRectRgn(0, 0, 0, 0);
        if (overlap.combineRgn(&cell, &covered, RGN_AND) == NULLREGION) {
            // The covered region grows even when the centre test below drops the candidate, so a
            // later candidate for that place is found to overlap. Dropped candidates are not
            // expanded either, which lets the walk end.
            covered.combineRgn(&covered, &cell, RGN_OR);
            const CPlanPoint c = candidate.centre() + candidate.offset();
            if (c.x >= -m && c.x <= W + m && c.y >= -m && c.y <= H + m)
                copies.append(candidate);
        }
        overlap.deleteObject();
        cell.deleteObject();
    }
}

}  // namespace

QList<CPlanPoint> PatternCopies::translations(const SpliceShape& copy)
{
    auto o = [&](int k) { return copy.outlinePoint(k); };
    QList<CPlanPoint> t;
    switch (copy.type()) {
    case 1: case 2: case 6: case 8: case 12: case 13: case 14: case 15: case 17: case 18: case 19:
        // Vector k joins corner k to the one opposite, so for matching sides k and k + 3 give the
        // same step in opposite directions.
        for (int k = 0; k < 6; ++k)
            t.append(o(k) - o((k + 3) % 6));
        break;
    case 3: case 4: case 5: case 9: case 11:
        t = {o(0) - o(3), o(1) - o(0), o(2) - o(1), o(3) - o(2)};
        break;
    case 7: case 10: case 20: case 21: {
        int shear = 0;
        const int run = std::abs(copy.point(7).x - copy.point(4).x);
        switch (copy.type()) {
        case 7: shear = run; break;
        // The built-in shears of kinds 10 and 20 (75 and 200 units on units 525 and 550
        // wide) follow the unit when it is scaled.
        case 10: shear = static_cast<int>(75LL * copy.width() / 525); break;
        // Scaled to 1100 wide, kind 20 shifts by 200 * 1100 / 550 = 400; the 64-bit product keeps
        // large widths from overflowing.
        case 20: shear = static_cast<int>(200LL * copy.width() / 550); break;
        default: shear = run / 4; break;
        }
        const CPlanPoint s(shear, 0);
        t = {o(0) - o(3), o(1) - o(0) + s, o(2) - o(1), o(3) - o(2) + s};
        break;
    }
    case 16:
        t = {o(0) - o(1), o(1) - o(6), o(2) - o(9), o(3) - o(8), o(4) - o(7),
             o(5) - o(0), o(6) - o(1), o(7) - o(4), o(8) - o(3), o(9) - o(2)};
        break;
    default:
        break;
    }
    return t;
}

QList<SpliceShape> PatternCopies::build(const SpliceShape& pattern)
{
    const int W = pattern.textureWidth();
    const int H = pattern.textureHeight();
    QList<SpliceShape> copies;
    copies.append(pattern);
    const std::vector<CPlanPoint> outline = movedOutline(pattern);
    CRgn covered;
    if (covered.createPolygonRgn(outline.data(), static_cast<int>(outline.size()), WINDING)) {
        for (int i = 0; i < copies.size(); ++i) {
            // Taken by value: appending neighbours may move the list's storage and leave a
            // reference dangling.
            const SpliceShape copy = copies[i];
            addNeighbourCopies(copy, covered, W, H, copies);
        }
        covered.deleteObject();
    }
    for (SpliceShape& copy : copies)
        clip(copy, W, H);
    return copies;
}

void PatternCopies::clip(SpliceShape& copy, int W, int H)
{
    for (int r = 0; r < copy.regionCount(); ++r) {
        CPlanPoint c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = copy.point(4 * r + k) + copy.offset();
        // The full size is measured before the corners are moved, since the texture fractions
        // refer to the uncut tile.
        const double w = std::abs(c[2].x - c[0].x);
        const double h = std::abs(c[2].y - c[0].y);
        const bool outside = c[0].x > W || c[1].y < 0 || c[2].x < 0 || c[3].y > H;
        if (copy.rotation() != 0) {
            for (CPlanPoint& p : c) {
                p = outside ? CPlanPoint(0, 0)
                            : CPlanPoint(std::clamp(p.x, 0, W), std::clamp(p.y, 0, H));
            }
        } else if (outside) {
            for (CPlanPoint& p : c)
                p = CPlanPoint(0, 0);
        } else {
            const int base = 4 * r;
            auto fraction = [](double part, double whole) {
                return whole > 0 ? static_cast<float>(part / whole) : 0.f;
            };
            // Corners 0 and 1 are the low x side, 0 and 3 the low y side. A left corner at -30 on
            // a tile 120 wide gets U 0.25 and x 0; a right corner at 1040 with W 1000 and width
            // 100 gets U 0.6 and x 1000.
            if (c[0].x < 0) { copy.setTexCoordU(base + 0, fraction(-c[0].x, w)); c[0].x = 0; }
            if (c[1].x < 0) { copy.setTexCoordU(base + 1, fraction(-c[1].x, w)); c[1].x = 0; }
            if (c[2].x > W) { copy.setTexCoordU(base + 2, fraction(w - (c[2].x - W), w)); c[2].x = W; }
            if (c[3].x > W) { copy.setTexCoordU(base + 3, fraction(w - (c[3].x - W), w)); c[3].x = W; }
            if (c[0].y < 0) { copy.setTexCoordV(base + 0, fraction(-c[0].y, h)); c[0].y = 0; }
            if (c[1].y > H) { copy.setTexCoordV(base + 1, fraction(h - (c[1].y - H), h)); c[1].y = H; }
            if (c[2].y > H) { copy.setTexCoordV(base + 2, fraction(h - (c[2].y - H), h)); c[2].y = H; }
            if (c[3].y < 0) { copy.setTexCoordV(base + 3, fraction(-c[3].y, h)); c[3].y = 0; }
        }
        // The stored corners now include the offset, so clipping the same copy a second time would
        // add it twice.
        for (int k = 0; k < 4; ++k)
            copy.setPoint(4 * r + k, c[k]);
    }
}
