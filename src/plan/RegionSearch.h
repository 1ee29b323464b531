#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plan/FlatIndexTable.h"
#include "plan/PlanPoint.h"

// Finds the closed regions (rooms) of a plan graph. Points lie on the integer
// grid; edges join two points. Every edge is walked in both directions, always
// taking the sharpest left turn, and each closed walk that runs counter-clockwise
// (x to the right, y upward) around a region is kept once.
//
// Use: regionSearchReset; regionSearchAddPoint / regionSearchAddEdge for the
// graph; regionSearchRun; then regionSearchCycleCount and regionSearchGetCycle.
//
// Each search object owns its tables, so two searches may run on two threads.
// Storage grows as needed; a walk stops when it takes a step it has taken before
// (it can then never close).
//
// Choices at a point follow the order in which the edges were added (the first
// edge wins a tie); each point keeps its edges in that order, so a step costs
// the number of edges at the point, not the number of edges in the plan.
class RegionSearch
{
public:
    struct Point
    {
        int x;
        int y;
        int flag;
    };
    struct Edge
    {
        int a;
        int b;
        int used;
        int visited;
    };
    struct SizeCount
    {
        int size;
        int count;
    };

    RegionSearch();

    // Forgets the points, edges and cycles of the previous search.
    void regionSearchReset();
    // Room for about this many points and edges, so that adding them does not grow the
    // tables step by step (a plan graph has about two points and three edges a wall).
    void regionSearchReserve(int points, int edges);
    // Index of the point (x, y), added when new.
    int regionSearchAddPoint(int x, int y);
    // Adds the edge between points a and b and returns the number of edges;
    // -1 (and nothing added) when a or b is not a point of this search.
    int regionSearchAddEdge(int a, int b);
    // Traces every edge and stores the cycles found.
    void regionSearchRun();

    int regionSearchCycleCount() const;
    // Fills out with the points of cycle i in walk order (the first point is not
    // repeated) and returns their number; 0 and an empty list for a bad index.
    int regionSearchGetCycle(int i, std::vector<CPlanPoint>& out) const;
    // The point indices of cycle i (empty for a bad index).
    std::vector<int> cycleIndices(int i) const;

    // Turn at p1 from p0-p1 to p1-p2 in [0, 2 pi]: pi straight on, less for a
    // left (counter-clockwise) turn, more for a right turn; NaN when one of the
    // two edges has zero length.
    double regionSearchTurnAngle(int p0, int p1, int p2) const;

    // Bookkeeping of the last run, for inspection.
    int regionEdgesLeft() const { return m_edgesLeft; }
    const std::vector<Point>& regionPoints() const { return m_points; }
    const std::vector<Edge>& regionEdges() const { return m_edges; }
    const std::vector<SizeCount>& regionSizeCounts() const { return m_sizeCounts; }

    // Direction angle in [0, 2 pi) of the vector (dx, dy); NaN for (0, 0).
    static double directionAngle(double dx, double dy);
    // Turn between two direction angles, as regionSearchTurnAngle.
    static double turnBetween(double theta1, double theta2);

private:
    void regionSearchTraceAll();
    void regionSearchTraceEdge(int edge);
    // The walk from a through b, which it reaches along edge.
    int regionSearchTraceCycle(int a, int b, int edge);
    // The sharpest left turn at `at`, reached from `from` along the edge `arrival`: the next
    // point into next and the edge taken into taken (-1 for none).
    double regionSearchNextEdge(int from, int at, int arrival, int* next, int* taken);
    void regionSearchSortSizeCounts();

    // A walk's closed round (see regionSearchTraceCycle): its edges and whether it runs clockwise.
    struct Round
    {
        std::size_t edgesAt;
        int count;
        bool clockwise;
    };
    // Index of the step from `from` along edge in m_roundOf.
    std::size_t stepKey(int edge, int from) const { return 2 * std::size_t(edge) + (m_edges[edge].a == from ? 0 : 1); }
    // Keeps the walk in m_walk (taken along m_walkEdges), which has just closed at its start
    // and would go on along its first step, when its points are distinct and its area sum is
    // exact in any order.
    void keepRound(bool clockwise);
    // What walking a kept round again from another of its steps does to the flags.
    void replayRound(int round);

    void markVisited(int edge);
    void clearVisited();
    void consumeVisited();
    bool isDuplicate(const std::vector<int>& walk, int size);
    double edgeAngleFrom(int edge, int at) const;

    std::vector<Point> m_points;
    std::vector<Edge> m_edges;
    // Lists of numbers kept one after another in one list (a list each was a third of the
    // run's allocations on a plan of small rooms); list i runs from begin(i) to end(i).
    struct FlatLists
    {
        std::vector<int> items;
        std::vector<std::size_t> starts{0};

        void clear()
        {
            items.clear();
            starts.assign(1, 0);
        }
        void reserve(std::size_t lists, std::size_t numbers)
        {
            items.reserve(numbers);
            starts.reserve(lists + 1);
        }
        template <class It>
        void append(It first, It last)
        {
            items.insert(items.end(), first, last);
            starts.push_back(items.size());
        }
        std::size_t size() const { return starts.size() - 1; }
        std::vector<int>::const_iterator begin(std::size_t i) const
        {
            return items.begin() + std::ptrdiff_t(starts[i]);
        }
        std::vector<int>::const_iterator end(std::size_t i) const
        {
            return items.begin() + std::ptrdiff_t(starts[i + 1]);
        }
    };
    // The cycles' point indices.
    FlatLists m_cycles;
    std::vector<SizeCount> m_sizeCounts;
    int m_edgesLeft = 0;

    // Lookup of points by position (numbers in m_points).
    FlatIndexTable m_pointIndex;
    // Edges at each point, in the order they were added: a chain of links through one list
    // (a list of its own for every point was two thirds of the search's allocations).
    struct Link {
        int edge;
        int next; // -1 at the chain's end
    };
    std::vector<Link> m_links;
    // Each point's first and last link (-1 for none).
    std::vector<int> m_firstLink;
    std::vector<int> m_lastLink;
    void linkEdge(int point, int edge);
    // Direction angle of each edge from a to b and from b to a (filled by the run).
    std::vector<double> m_angleAB;
    std::vector<double> m_angleBA;

    // Edges whose visited flag is set, split by their used flag at the time they
    // were recorded (an entry is re-checked when it is read).
    std::vector<int> m_visitedOpen;
    std::vector<int> m_visitedUsed;

    // Stored cycles whose points are all distinct, by their sorted points (m_distinctPoints),
    // found through m_distinctCycles by their hash.
    static std::uint64_t keyHash(const std::vector<int>& sorted);
    FlatLists m_distinctPoints;
    FlatIndexTable m_distinctCycles;

    // Closed rounds met so far: a walk that starts on one of their steps goes the same round
    // from another point, so it is not walked again (m_roundOf: round per step, -1 for none).
    std::vector<Round> m_rounds;
    std::vector<int> m_roundEdges;
    std::vector<int> m_roundOf;
    // Counter-clockwise rounds walked again since the flags were last cleared, whose edges'
    // flags are set when the run ends (see replayRound).
    std::vector<int> m_flagsDue;

    // The walk that last took each step (index as m_roundOf), by a number each walk draws.
    std::vector<std::uint32_t> m_stepStamp;
    std::uint32_t m_walkStamp = 0;

    // Scratch lists of a walk.
    std::vector<int> m_walk;
    std::vector<int> m_walkEdges;
    std::vector<int> m_sorted;
};
