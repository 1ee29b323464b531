/*
 * Finds closed rings in a graph of points and edges by walking edges in both directions and
 * leaving each point by the candidate with the smallest turn angle. Points are added first, then
 * edges by the indexes addPoint returned, then run is called; reset comes before another plan.
 * Each walk that closes is filtered by signed area and by point set, and what remains lands in
 * cycles, cycleSizes and sizeCount. Results mean something only while overflow is false.
 */
#pragma once

// A word-for-word version of the closed-region search over fixed tables, as the
// search was first written: every step scans the whole edge table, every point
// lookup scans the point table. It serves as the oracle that the adjacency
// search in plan/RegionSearch must match exactly. Where the fixed tables would
// overflow, it sets `overflow` and stops instead of writing past them; such
// plans lie outside what this version supports and are not compared.

#include <cmath>
#include <cstdint>

namespace literal {

const int kMaxPoints = 1000;
const int kMaxEdges = 1000;
const int kMaxCycles = 100;
const int kMaxCyclePoints = 100;
const int kMaxSizes = 1000;
const int kWalkCapacity = 256;

struct Search
{
    int pointX[kMaxPoints], pointY[kMaxPoints], pointFlag[kMaxPoints];
    int edgeA[kMaxEdges], edgeB[kMaxEdges], edgeUsed[kMaxEdges], edgeVisited[kMaxEdges];
    int cycles[kMaxCycles][kMaxCyclePoints];
    int cycleSizes[kMaxCycles];
    // Each row is a ring size and how many stored rings have it; run leaves the rows in ascending
    // size.
    int sizeCount[kMaxSizes][2];
    int pointCount = 0, edgeCount = 0, cycleCount = 0, sizeCountCount = 0, edgesLeft = 0;
    bool overflow = false;

    // Only the counters are cleared, because each row is written afresh when a counter reaches it
    // again.
    void reset()
    {
        pointCount = edgeCount = cycleCount = sizeCountCount = edgesLeft = 0;
        overflow = false;
    }

    // Returns the index of an existing point with exactly these coordinates, so edges that share
    // an end share an index. When the table is full it returns 0, which keeps the result usable as
    // an index while overflow marks the plan as unsupported.
    int addPoint(int x, int y)
    {
        for (int i = 0; i < pointCount; ++i) {
            if (pointX[i] == x && pointY[i] == y)
                return i;
        }
        if (pointCount >= kMaxPoints) {
            overflow = true;
            return 0;
        }
        pointX[pointCount] = x;
        pointY[pointCount] = y;
        pointFlag[pointCount] = 0;
        return pointCount++;
    }

    // Both ends must be indexes from addPoint, since they later index the point and degree tables
    // unchecked. The result is the new edge count, not the edge's index.
    int addEdge(int a, int b)
    {
        if (edgeCount >= kMaxEdges) {
            overflow = true;
            return edgeCount;
        }
        edgeA[edgeCount] = a;
        edgeB[edgeCount] = b;
        edgeUsed[edgeCount] = 0;
        edgeVisited[edgeCount] = 0; // the tables of a fresh process are zero
        return ++edgeCount;
    }

    void run()
    {
        edgesLeft = edgeCount;
        traceAll();
        sortSizeCounts();
    }

    // Gives the angle at p1 between the way back to p0 and the way on to p2, in 0 to two pi. For
    // (0,0), (10,0), (10,10) the directions are 0 and pi/2, so the turn is pi/2; straight on gives
    // pi and a right-angle turn the other way 3pi/2. The rounded constants take part in the
    // comparison of turns, so changing their digits could change which of two nearly equal turns
    // wins.
    double turnAngle(int p0, int p1, int p2) const
    {
        const int pts[3] = {p0, p1, p2};
        double theta[2];
        for (int k = 0; k < 2; ++k) {
            const double dx = double(pointX[pts[k + 1]]) - pointX[pts[k]];
            const double dy = double(pointY[pts[k + 1]]) - pointY[pts[k]];
            const double l = std::sqrt(dx * dx + dy * dy);
            // A zero-length leg gives NaN, which passes through the range checks below and fails
            // the comparison in nextEdge, so such a candidate is never chosen.
            double t = l == 0.0 ? NAN : std::asin(dy / l);
            // The arcsine covers only the right half-plane, so leftward directions are mirrored:
            // (-10, 0) goes from 0 to pi.
            if (dx < 0)
                t = 3.1415926536 - t;
            if (t < 0)
                t += 6.2831853072;
            theta[k] = t;
        }
        double turn = 3.1415926536 - (theta[1] - theta[0]);
        if (turn > 6.2831853072)
            turn -= 6.2831853072;
        if (turn < 0)
            turn += 6.2831853072;
        return turn;
    }

    // Picks the edge out of `at` with the smallest turn and marks it visited. Edges back to `from`
    // are skipped by point index, and a dead end sets *next to -1. The strict comparison lets the
    // lowest-numbered edge win a tie, so the result depends on the order edges were added.
    double nextEdge(int from, int at, int* next)
    {
        double best = 100000;
        int choice = -1, choiceEdge = -1;
        for (int i = 0; i < edgeCount; ++i) {
            int candidate;
            if (edgeA[i] == at && edgeB[i] != from)
                candidate = edgeB[i];
            else if (edgeB[i] == at && edgeA[i] != from)
                candidate = edgeA[i];
            else
                continue;
            const double turn = turnAngle(from, at, candidate);
            if (turn < best) {
                best = turn;
                choice = candidate;
                choiceEdge = i;
            }
        }
        if (choiceEdge >= 0)
            edgeVisited[choiceEdge] = 1;
        *next = choice;
        return best;
    }

    // Walks from a through b until it returns to a, and returns 1 only if a new ring was stored. A
    // walk that circles without meeting a again ends when the walk table is full.
    int traceCycle(int a, int b)
    {
        int walk[kWalkCapacity];
        int m = 0;
        walk[m++] = a;
        walk[m++] = b;
        int previous = a, current = b;
        for (;;) {
            int c;
            nextEdge(previous, current, &c);
            if (c == -1)
                return -1;
            if (m >= kWalkCapacity) {
                overflow = true;
                return -1;
            }
            walk[m++] = c;
            if (c == a)
                break;
            previous = current;
            current = c;
        }
        int unused;
        // Called only for its mark on the edge chosen when leaving a; the point it finds is not
        // used.
        nextEdge(current, a, &unused);

        // The sum is twice the signed area: (0,0), (10,0), (10,10), (0,10) gives 200, and the
        // reverse order -200. Negative walks, such as the one round the outside, are dropped. The
        // closing copy of a adds nothing, as its wrap-around pair has no width. Widening to 64
        // bits keeps large coordinates from overflowing the products.
        double s = 0;
        for (int i = 0; i < m; ++i) {
            const int j = (i + 1) % m;
            s += double((std::int64_t(pointY[walk[i]]) + pointY[walk[j]]) *
                        (std::int64_t(pointX[walk[i]]) - pointX[walk[j]]));
        }
        if (s < 0) {
            for (int i = 0; i < edgeCount; ++i)
                edgeVisited[i] = 0;
            return -1;
        }
        for (int i = 0; i < edgeCount; ++i) {
            if (edgeVisited[i] && !edgeUsed[i]) {
                edgeUsed[i] = 1;
                edgeVisited[i] = 0;
                --edgesLeft;
            }
        }
        // The last entry of the walk repeats a, so it is not counted.
        const int size = m - 1;
        // Rings of equal size count as the same when every walked point occurs in the stored one,
        // whatever the start: 2,3,0,1 matches 0,1,2,3. This is needed because a ring is met again
        // from each of its edges.
        for (int c = 0; c < cycleCount; ++c) {
            if (cycleSizes[c] != size)
                continue;
            bool all = true;
            for (int k = 0; k < size && all; ++k) {
                bool found = false;
                for (int q = 0; q < size; ++q)
                    found = found || cycles[c][q] == walk[k];
                all = found;
            }
            if (all)
                return -1;
        }
        if (cycleCount >= kMaxCycles || size > kMaxCyclePoints) {
            overflow = true;
            return -1;
        }
        for (int k = 0; k < size; ++k)
            cycles[cycleCount][k] = walk[k];
        cycleSizes[cycleCount++] = size;
        for (int k = 0; k < sizeCountCount; ++k) {
            if (sizeCount[k][0] == size) {
                ++sizeCount[k][1];
                return 1;
            }
        }
        sizeCount[sizeCountCount][0] = size;
        sizeCount[sizeCountCount][1] = 1;
        ++sizeCountCount;
        return 1;
    }

    void traceEdge(int e)
    {
        traceCycle(edgeA[e], edgeB[e]);
        traceCycle(edgeB[e], edgeA[e]);
    }

    void traceAll()
    {
        // Degrees are counted once and not lowered as loose edges are set aside. In a chain
        // 0-1-2-3 the middle edge is therefore still traced, and its walks stop at the dead ends.
        int degree[kMaxPoints] = {};
        for (int i = 0; i < edgeCount; ++i) {
            ++degree[edgeA[i]];
            ++degree[edgeB[i]];
        }
        for (int i = 0; i < edgeCount && !overflow; ++i) {
            if (degree[edgeA[i]] < 2 || degree[edgeB[i]] < 2) {
                edgeUsed[i] = edgeVisited[i] = 1;
                --edgesLeft;
            } else {
                // An edge already used by an earlier ring is traced all the same, since its other
                // side may border a different ring.
                edgeUsed[i] = edgeVisited[i] = 1;
                traceEdge(i);
            }
        }
    }

    void sortSizeCounts()
    {
        // Both columns are swapped together so a count stays with its size. Sizes are distinct, as
        // traceCycle keeps one row for each, so no order among equals is needed.
        for (int i = 0; i < sizeCountCount; ++i) {
            for (int j = i + 1; j < sizeCountCount; ++j) {
                if (sizeCount[i][0] > sizeCount[j][0]) {
                    for (int k = 0; k < 2; ++k) {
                        const int t = sizeCount[i][k];
                        sizeCount[i][k] = sizeCount[j][k];
                        sizeCount[j][k] = t;
                    }
                }
            }
        }
    }
};

} // namespace literal
