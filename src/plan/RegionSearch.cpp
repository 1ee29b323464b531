#include "plan/RegionSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double kPi = 3.1415926536;
const double kTwoPi = 6.2831853072;
// Result of a step that finds no way on.
const double kNoTurn = 100000.0;

// The position's hash, mixed so that every bit of x and y reaches the low bits the table
// looks at first.
std::uint64_t pointHash(int x, int y)
{
    std::uint64_t h = (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}

} // namespace

std::uint64_t RegionSearch::keyHash(const std::vector<int>& sorted)
{
    std::uint64_t h = 1469598103934665603ull;
    for (int i : sorted) {
        h ^= std::uint32_t(i);
        h *= 1099511628211ull;
    }
    return h ^ (h >> 29);
}

RegionSearch::RegionSearch() = default;

void RegionSearch::regionSearchReset()
{
    m_points.clear();
    m_edges.clear();
    m_cycles.clear();
    m_sizeCounts.clear();
    m_edgesLeft = 0;
    m_pointIndex.clear();
    m_links.clear();
    m_firstLink.clear();
    m_lastLink.clear();
    m_angleAB.clear();
    m_angleBA.clear();
    m_visitedOpen.clear();
    m_visitedUsed.clear();
    m_distinctCycles.clear();
    m_distinctPoints.clear();
    m_rounds.clear();
    m_roundEdges.clear();
    m_roundOf.clear();
}

void RegionSearch::regionSearchReserve(int points, int edges)
{
    m_points.reserve(std::size_t(std::max(points, 0)));
    m_firstLink.reserve(std::size_t(std::max(points, 0)));
    m_lastLink.reserve(std::size_t(std::max(points, 0)));
    m_links.reserve(2 * std::size_t(std::max(edges, 0)));
    m_pointIndex.reserve(std::size_t(std::max(points, 0)));
    // About a room for every two points.
    m_cycles.reserve(std::size_t(std::max(points, 0)) / 2, 2 * std::size_t(std::max(points, 0)));
    m_distinctPoints.reserve(std::size_t(std::max(points, 0)) / 2, 2 * std::size_t(std::max(points, 0)));
    m_distinctCycles.reserve(std::size_t(std::max(points, 0)) / 2);
    m_edges.reserve(std::size_t(std::max(edges, 0)));
}

int RegionSearch::regionSearchAddPoint(int x, int y)
{
    const std::uint64_t h = pointHash(x, y);
    const int found = m_pointIndex.find(h, [&](int i) {
        const Point& p = m_points[std::size_t(i)];
        return p.x == x && p.y == y;
    });
    if (found >= 0)
        return found;
    const int index = int(m_points.size());
    m_points.push_back({x, y, 0});
    m_firstLink.push_back(-1);
    m_lastLink.push_back(-1);
    m_pointIndex.insert(h, index);
    return index;
}

int RegionSearch::regionSearchAddEdge(int a, int b)
{
    const int n = int(m_points.size());
    if (a < 0 || a >= n || b < 0 || b >= n)
        return -1;
    const int index = int(m_edges.size());
    m_edges.push_back({a, b, 0, 0});
    linkEdge(a, index);
    if (b != a)
        linkEdge(b, index);
    return index + 1;
}

void RegionSearch::linkEdge(int point, int edge)
{
    const int link = int(m_links.size());
    m_links.push_back({edge, -1});
    if (m_lastLink[point] >= 0)
        m_links[std::size_t(m_lastLink[point])].next = link;
    else
        m_firstLink[point] = link;
    m_lastLink[point] = link;
}

void RegionSearch::regionSearchRun()
{
    m_edgesLeft = int(m_edges.size());
    m_rounds.clear();
    m_roundEdges.clear();
    m_roundOf.assign(2 * m_edges.size(), -1);
    m_stepStamp.assign(2 * m_edges.size(), 0);
    m_walkStamp = 0;
    m_angleAB.resize(m_edges.size());
    m_angleBA.resize(m_edges.size());
    for (std::size_t e = 0; e < m_edges.size(); ++e) {
        const Point& pa = m_points[m_edges[e].a];
        const Point& pb = m_points[m_edges[e].b];
        m_angleAB[e] = directionAngle(double(pb.x) - pa.x, double(pb.y) - pa.y);
        m_angleBA[e] = directionAngle(double(pa.x) - pb.x, double(pa.y) - pb.y);
    }
    m_flagsDue.clear();
    regionSearchTraceAll();
    for (const int round : m_flagsDue) {
        const Round& r = m_rounds[std::size_t(round)];
        for (int k = 0; k < r.count; ++k)
            markVisited(m_roundEdges[r.edgesAt + std::size_t(k)]);
    }
    m_flagsDue.clear();
    regionSearchSortSizeCounts();
}

int RegionSearch::regionSearchCycleCount() const
{
    return int(m_cycles.size());
}

std::vector<int> RegionSearch::cycleIndices(int i) const
{
    if (i < 0 || i >= int(m_cycles.size()))
        return {};
    return std::vector<int>(m_cycles.begin(std::size_t(i)), m_cycles.end(std::size_t(i)));
}

int RegionSearch::regionSearchGetCycle(int i, std::vector<CPlanPoint>& out) const
{
    out.clear();
    if (i < 0 || i >= int(m_cycles.size()))
        return 0;
    for (auto it = m_cycles.begin(std::size_t(i)); it != m_cycles.end(std::size_t(i)); ++it) {
        const Point& p = m_points[std::size_t(*it)];
        out.push_back(CPlanPoint(p.x, p.y));
    }
    return int(out.size());
}

double RegionSearch::directionAngle(double dx, double dy)
{
    const double l = std::sqrt(dx * dx + dy * dy);
    if (l == 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    double theta = std::asin(dy / l);
    if (dx < 0)
        theta = kPi - theta;
    if (theta < 0)
        theta += kTwoPi;
    return theta;
}

double RegionSearch::turnBetween(double theta1, double theta2)
{
    double turn = kPi - (theta2 - theta1);
    if (turn > kTwoPi)
        turn -= kTwoPi;
    if (turn < 0)
        turn += kTwoPi;
    return turn;
}

double RegionSearch::regionSearchTurnAngle(int p0, int p1, int p2) const
{
    const Point& a = m_points[p0];
    const Point& b = m_points[p1];
    const Point& c = m_points[p2];
    return turnBetween(directionAngle(double(b.x) - a.x, double(b.y) - a.y),
                       directionAngle(double(c.x) - b.x, double(c.y) - b.y));
}

double RegionSearch::edgeAngleFrom(int edge, int at) const
{
    return m_edges[edge].a == at ? m_angleAB[edge] : m_angleBA[edge];
}

void RegionSearch::markVisited(int edge)
{
    Edge& e = m_edges[edge];
    if (e.visited)
        return;
    e.visited = 1;
    (e.used ? m_visitedUsed : m_visitedOpen).push_back(edge);
}

void RegionSearch::clearVisited()
{
    m_flagsDue.clear();
    for (int e : m_visitedOpen)
        m_edges[e].visited = 0;
    for (int e : m_visitedUsed)
        m_edges[e].visited = 0;
    m_visitedOpen.clear();
    m_visitedUsed.clear();
}

void RegionSearch::consumeVisited()
{
    for (int index : m_visitedOpen) {
        Edge& e = m_edges[index];
        if (!e.visited)
            continue;
        if (e.used) {
            m_visitedUsed.push_back(index);
            continue;
        }
        e.used = 1;
        e.visited = 0;
        --m_edgesLeft;
    }
    m_visitedOpen.clear();
}

double RegionSearch::regionSearchNextEdge(int from, int at, int arrival, int* next, int* taken)
{
    // The heading of the step from `from` to `at`: the arrival edge's direction angle, the
    // same number as computed from the two points.
    const double theta1 = edgeAngleFrom(arrival, from);
    double best = kNoTurn;
    int choice = -1;
    int choiceEdge = -1;
    for (int link = m_firstLink[at]; link >= 0; link = m_links[std::size_t(link)].next) {
        const int index = m_links[std::size_t(link)].edge;
        const Edge& e = m_edges[index];
        int candidate;
        if (e.a == at && e.b != from)
            candidate = e.b;
        else if (e.b == at && e.a != from)
            candidate = e.a;
        else
            continue;
        const double turn = turnBetween(theta1, edgeAngleFrom(index, at));
        if (turn < best) { // never true for NaN
            best = turn;
            choice = candidate;
            choiceEdge = index;
        }
    }
    if (choiceEdge >= 0)
        markVisited(choiceEdge);
    *next = choice;
    *taken = choiceEdge;
    return best;
}

bool RegionSearch::isDuplicate(const std::vector<int>& walk, int size)
{
    m_sorted.assign(walk.begin(), walk.begin() + size);
    std::sort(m_sorted.begin(), m_sorted.end());
    if (std::adjacent_find(m_sorted.begin(), m_sorted.end()) == m_sorted.end())
        return m_distinctCycles.find(keyHash(m_sorted), [this](int k) {
            return std::equal(m_distinctPoints.begin(std::size_t(k)), m_distinctPoints.end(std::size_t(k)),
                              m_sorted.begin(), m_sorted.end());
        }) >= 0;
    // A walk through a point twice: compare with every stored cycle of its size.
    for (std::size_t c = 0; c < m_cycles.size(); ++c) {
        const auto first = m_cycles.begin(c);
        const auto last = m_cycles.end(c);
        if (last - first != size)
            continue;
        bool all = true;
        for (int k = 0; k < size && all; ++k)
            all = std::find(first, last, walk[k]) != last;
        if (all)
            return true;
    }
    return false;
}

int RegionSearch::regionSearchTraceCycle(int a, int b, int edge)
{
    // A step of a round already walked: the walk would go that round again, from here.
    const int round = m_roundOf[stepKey(edge, a)];
    if (round >= 0) {
        replayRound(round);
        return -1;
    }
    std::vector<int>& walk = m_walk;
    walk.clear();
    walk.push_back(a);
    walk.push_back(b);
    m_walkEdges.clear();
    m_walkEdges.push_back(edge);
    // A walk is fixed by its last step: once a step comes again before the walk has closed,
    // it goes round for ever through points that are not its start. Walking on to the bound
    // of 2·edges steps, as the walk once did, only set flags that are set already, but cost
    // a walk as many steps as the graph has on plans of crossing walls, where many walks
    // never close.
    if (++m_walkStamp == 0) {
        std::fill(m_stepStamp.begin(), m_stepStamp.end(), 0);
        m_walkStamp = 1;
    }
    int previous = a;
    int current = b;
    int arrival = edge;
    for (;;) {
        std::uint32_t& seen = m_stepStamp[stepKey(arrival, previous)];
        if (seen == m_walkStamp)
            return -1;
        seen = m_walkStamp;
        int c;
        int taken;
        regionSearchNextEdge(previous, current, arrival, &c, &taken);
        if (c < 0)
            return -1;
        walk.push_back(c);
        m_walkEdges.push_back(taken);
        if (c == a) {
            arrival = taken;
            break;
        }
        previous = current;
        current = c;
        arrival = taken;
    }
    // Flags the edge that leaves the first point.
    int unused;
    int unusedEdge;
    regionSearchNextEdge(current, a, arrival, &unused, &unusedEdge);
    // Going on along the first step: the walk is a closed round.
    const bool closedRound = unusedEdge == edge && unused == b;

    // Twice the signed area; positive for a counter-clockwise walk.
    const std::size_t m = walk.size();
    double area = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        const Point& p = m_points[walk[i]];
        const Point& q = m_points[walk[(i + 1) % m]];
        area += double((std::int64_t(p.y) + q.y) * (std::int64_t(p.x) - q.x));
    }
    if (area < 0) {
        clearVisited();
        if (closedRound) {
            m_sorted.assign(walk.begin(), walk.end() - 1);
            std::sort(m_sorted.begin(), m_sorted.end());
            keepRound(true);
        }
        return -1;
    }
    consumeVisited();

    const int size = int(m) - 1;
    const bool duplicate = isDuplicate(walk, size);
    // isDuplicate left the walk's points sorted in m_sorted.
    if (closedRound)
        keepRound(false);
    if (duplicate)
        return -1;

    m_cycles.append(walk.begin(), walk.begin() + size);
    if (std::adjacent_find(m_sorted.begin(), m_sorted.end()) == m_sorted.end()) {
        m_distinctPoints.append(m_sorted.begin(), m_sorted.end());
        m_distinctCycles.insert(keyHash(m_sorted), int(m_distinctPoints.size()) - 1);
    }

    auto entry = std::find_if(m_sizeCounts.begin(), m_sizeCounts.end(),
                              [size](const SizeCount& s) { return s.size == size; });
    if (entry != m_sizeCounts.end())
        ++entry->count;
    else
        m_sizeCounts.push_back({size, 1});
    return 1;
}

void RegionSearch::keepRound(bool clockwise)
{
    if (std::adjacent_find(m_sorted.begin(), m_sorted.end()) != m_sorted.end())
        return; // through a point twice: another start may close sooner
    // Walked from another point, the area's terms are added in another order; the sum is the
    // same only when every partial sum is exact.
    const std::size_t m = m_walk.size();
    double bound = 0.0;
    for (std::size_t i = 0; i + 1 < m; ++i) {
        const Point& p = m_points[m_walk[i]];
        const Point& q = m_points[m_walk[i + 1]];
        bound += std::fabs((double(p.y) + q.y) * (double(p.x) - q.x));
    }
    if (!(bound < 1125899906842624.0)) // 2^50
        return;
    const int index = int(m_rounds.size());
    m_rounds.push_back({m_roundEdges.size(), int(m_walkEdges.size()), clockwise});
    for (std::size_t k = 0; k < m_walkEdges.size(); ++k) {
        const int e = m_walkEdges[k];
        m_roundEdges.push_back(e);
        m_roundOf[stepKey(e, m_walk[k])] = index;
    }
}

void RegionSearch::replayRound(int round)
{
    // The walk would flag every edge of the round as visited; a clockwise round then clears
    // every flag, another consumes what earlier walks left. A clockwise round's own flags go
    // with the rest. Every edge of a counter-clockwise round is used already (the walk that
    // kept it consumed them, and its first edge was used when its trace began), and a used
    // edge's flag changes nothing until the flags are cleared: the round's flags are set
    // only if no clear comes before the run ends.
    if (m_rounds[std::size_t(round)].clockwise) {
        clearVisited();
    } else {
        consumeVisited();
        m_flagsDue.push_back(round);
    }
}

void RegionSearch::regionSearchTraceEdge(int edge)
{
    const int a = m_edges[edge].a;
    const int b = m_edges[edge].b;
    regionSearchTraceCycle(a, b, edge);
    regionSearchTraceCycle(b, a, edge);
}

void RegionSearch::regionSearchTraceAll()
{
    std::vector<int> degree(m_points.size(), 0);
    for (const Edge& e : m_edges) {
        ++degree[e.a];
        ++degree[e.b];
    }
    for (std::size_t i = 0; i < m_edges.size(); ++i) {
        Edge& e = m_edges[i];
        e.used = 1;
        markVisited(int(i));
        if (degree[e.a] < 2 || degree[e.b] < 2) {
            --m_edgesLeft;
            continue;
        }
        regionSearchTraceEdge(int(i));
    }
}

void RegionSearch::regionSearchSortSizeCounts()
{
    for (std::size_t i = 0; i < m_sizeCounts.size(); ++i) {
        for (std::size_t j = i + 1; j < m_sizeCounts.size(); ++j) {
            if (m_sizeCounts[i].size > m_sizeCounts[j].size)
                std::swap(m_sizeCounts[i], m_sizeCounts[j]);
        }
    }
}
