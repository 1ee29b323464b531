/*
 * Sweeps a polygon from top to bottom, keeping the edges that reach the current row, turning their
 * crossings into sorted, disjoint runs and the runs into rectangles. Slanted edges move the sweep
 * one row at a time; when the active edges are all upright it jumps to the next edge end. A 4 by 3
 * upright rectangle at the origin therefore takes one step: crossings 0 and 4, next stop row 3,
 * one rectangle.
 */
#include "platform/PolygonScan.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

namespace {

// One non-horizontal edge, from its upper end (smaller y) to its lower one.
struct Edge
{
    int top;
    int bottom; // exclusive
    std::int64_t x0;
    std::int64_t y0;
    std::int64_t dx;
    std::int64_t dy; // > 0
    int winding;     // +1 running down the ring, -1 up
};

// Division truncates toward zero, which is already the ceiling for a negative quotient: -7 / 2
// gives -3, while 7 / 2 gives 3 and needs the extra one.
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) // b > 0
{
    const std::int64_t q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

using Run = std::pair<int, int>; // [left, right)

} // namespace

std::vector<QRect> scanPolygon(const QPolygon& ring, Qt::FillRule rule)
{
    std::vector<Edge> edges;
    const int n = ring.size();
    edges.reserve(size_t(std::max(n, 0)));
    int top = INT_MAX;
    int bottom = INT_MIN;
    for (int i = 0; i < n; ++i) {
        const QPoint a = ring[i];
        const QPoint b = ring[(i + 1) % n];
        if (a.y() == b.y())
            continue;
        const bool down = a.y() < b.y();
        const QPoint upper = down ? a : b;
        const QPoint lower = down ? b : a;
        edges.push_back({upper.y(), lower.y(), upper.x(), upper.y(), std::int64_t(lower.x()) - upper.x(),
                         std::int64_t(lower.y()) - upper.y(), down ? 1 : -1});
        top = std::min(top, upper.y());
        bottom = std::max(bottom, lower.y());
    }
    std::vector<QRect> rects;
    if (edges.empty())
        return rects;
    // Edges by their top row, so each row only looks at those that reach it.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.top < b.top; });

    std::vector<const Edge*> active;
    std::vector<std::pair<std::int64_t, int>> crossings;
    std::vector<Run> runs;
    std::vector<Run> previous;
    int previousRow = INT_MIN;
    size_t next = 0;
    for (int y = top; y < bottom;) {
        // Once edges starting by row y are in and those ending by it are out, every remaining top
        // and bottom lies below y, so the jump computed further down always advances.
        while (next < edges.size() && edges[next].top <= y)
            active.push_back(&edges[next++]);
        active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->bottom <= y; }),
                     active.end());
        crossings.clear();
        // Rows down to the next edge's top or bottom cross the same edges; when those are
        // all upright, they cross them at the same places and the rows are alike.
        bool upright = true;
        for (const Edge* e : active) {
            // The exact crossing is x0 + (y - y0) * dx / dy, put over dy to stay in integers. An
            // edge from (0, 0) to (3, 2) crosses row 1 at 1.5, so its first cell is 2.
            crossings.emplace_back(ceilDiv(e->x0 * e->dy + (y - e->y0) * e->dx, e->dy), e->winding);
            upright = upright && e->dx == 0;
        }
        int below = y + 1;
        if (upright) {
            below = next < edges.size() ? std::min(bottom, edges[next].top) : bottom;
            for (const Edge* e : active)
                below = std::min(below, e->bottom);
        }
        // Equal x sorts -1 before +1, so under the winding rule a run may close and reopen at one
        // place; add joins the two pieces.
        std::sort(crossings.begin(), crossings.end());

        runs.clear();
        const auto add = [&runs](std::int64_t left, std::int64_t right) {
            if (right <= left)
                return;
            // Runs that touch or overlap are one.
            if (!runs.empty() && left <= runs.back().second)
                runs.back().second = std::max(runs.back().second, int(right));
            else
                runs.emplace_back(int(left), int(right));
        };
        if (rule == Qt::OddEvenFill) {
            // A closed ring crosses a row an even number of times, so the pairs leave no crossing
            // over.
            for (size_t i = 0; i + 1 < crossings.size(); i += 2)
                add(crossings[i].first, crossings[i + 1].first);
        } else {
            int winding = 0;
            std::int64_t start = 0;
            // A run lasts while the sum is not zero: windings +1, +1, -1, -1 at 0, 2, 5, 8 give
            // the single run 0 to 8, where odd-even would give 0 to 2 and 5 to 8.
            for (const auto& c : crossings) {
                const int after = winding + c.second;
                if (winding == 0 && after != 0)
                    start = c.first;
                else if (winding != 0 && after == 0)
                    add(start, c.first);
                winding = after;
            }
        }
        if (!runs.empty()) {
            // The last runs.size() rectangles are the band above, so they can simply be stretched.
            // previousRow stays behind on empty rows, which keeps equal runs on either side of a
            // gap apart.
            if (previousRow == y - 1 && runs == previous) {
                for (size_t i = rects.size() - runs.size(); i < rects.size(); ++i)
                    rects[i].setBottom(below - 1);
            } else {
                for (const Run& r : runs)
                    rects.emplace_back(r.first, y, r.second - r.first, below - y);
                previous = runs;
            }
            previousRow = below - 1;
        }
        y = below;
    }
    return rects;
}
