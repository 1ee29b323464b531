#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// A uniform grid over numbered boxes of the plan (inclusive integer bounds), so that the
// boxes near a point or a box are found without looking at every box.
//
// Each cell lists, in ascending order and once, the numbers of the boxes that overlap it;
// a box may be added again with new bounds (its old cells keep listing it, so callers test
// the bounds themselves). Queries hand the numbers of one cell in ascending order, which
// keeps "the first box that ..." the same as a scan in number order.
class PlanBoxGrid
{
public:
    struct Box
    {
        int minX = 0, minY = 0, maxX = -1, maxY = -1;
        bool empty() const { return maxX < minX || maxY < minY; }
        // Whether the two share a cell (never for an empty one).
        bool overlaps(const Box& o) const
        {
            return !empty() && !o.empty() && minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
        }
        friend bool operator==(const Box& a, const Box& b)
        {
            return a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
        }
    };

    // Cells sized for the boxes given (a box's longer side a cell, the mean one's or the
    // median one's, whichever is shorter: a few long boxes, such as a partition's first walls,
    // make the mean cells that list many short boxes, and a few short ones, such as the cut
    // ends of long crossing walls, make the median cells too large), at most about four
    // cells a box.
    void build(const std::vector<Box>& boxes)
    {
        m_cells.clear();
        m_boxCount = 0;
        m_minX = m_minY = 0;
        m_columns = m_rows = 0;
        m_cellSize = 1;
        std::int64_t minX = 0, minY = 0, maxX = -1, maxY = -1;
        std::vector<std::int64_t> extents;
        extents.reserve(boxes.size());
        double extentSum = 0.0;
        int counted = 0;
        for (const Box& b : boxes) {
            if (b.empty())
                continue;
            if (counted == 0) {
                minX = b.minX, minY = b.minY, maxX = b.maxX, maxY = b.maxY;
            } else {
                minX = std::min<std::int64_t>(minX, b.minX);
                minY = std::min<std::int64_t>(minY, b.minY);
                maxX = std::max<std::int64_t>(maxX, b.maxX);
                maxY = std::max<std::int64_t>(maxY, b.maxY);
            }
            extents.push_back(std::max(std::int64_t(b.maxX) - b.minX, std::int64_t(b.maxY) - b.minY) + 1);
            extentSum += double(extents.back());
            ++counted;
        }
        if (counted == 0)
            return;
        const double width = double(maxX - minX + 1);
        const double height = double(maxY - minY + 1);
        std::nth_element(extents.begin(), extents.begin() + std::ptrdiff_t(extents.size() / 2), extents.end());
        double size = std::max(1.0, std::min(extentSum / counted, double(extents[extents.size() / 2])));
        // No more than about four cells a box, however the boxes are spread.
        const double cellLimit = 4.0 * counted + 16.0;
        while ((width / size) * (height / size) > cellLimit)
            size *= 1.5;
        m_cellSize = std::int64_t(std::ceil(size));
        m_minX = minX;
        m_minY = minY;
        m_columns = int((maxX - minX) / m_cellSize + 1);
        m_rows = int((maxY - minY) / m_cellSize + 1);
        m_cells.assign(size_t(m_columns) * size_t(m_rows), {});
        // Each cell's list is made at its size at once rather than grown box by box.
        std::vector<int> counts(m_cells.size(), 0);
        for (const Box& b : boxes) {
            if (b.empty())
                continue;
            int c0, r0, c1, r1;
            cellRange(b, &c0, &r0, &c1, &r1);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    ++counts[size_t(r) * size_t(m_columns) + size_t(c)];
        }
        for (size_t k = 0; k < m_cells.size(); ++k)
            if (counts[k] > 0)
                m_cells[k].reserve(size_t(counts[k]));
        for (size_t i = 0; i < boxes.size(); ++i)
            add(int(i), boxes[i]);
    }

    // Lists box `id` in every cell its bounds overlap (within the grid), keeping each
    // cell's order.
    void add(int id, const Box& b)
    {
        if (b.empty() || m_cells.empty())
            return;
        m_boxCount = std::max(m_boxCount, size_t(id) + 1);
        int c0, r0, c1, r1;
        cellRange(b, &c0, &r0, &c1, &r1);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                std::vector<int>& cell = m_cells[size_t(r) * size_t(m_columns) + size_t(c)];
                if (cell.empty() || cell.back() < id) {
                    cell.push_back(id);
                    continue;
                }
                const auto at = std::lower_bound(cell.begin(), cell.end(), id);
                if (at == cell.end() || *at != id)
                    cell.insert(at, id);
            }
        }
    }

    // The numbers listed in the cell of (x, y), ascending. A point outside the grid takes
    // the nearest border cell, which lists every box reaching out past that border.
    const std::vector<int>& at(int x, int y) const
    {
        static const std::vector<int> none;
        if (m_cells.empty())
            return none;
        return m_cells[size_t(row(y)) * size_t(m_columns) + size_t(column(x))];
    }

    // Scratch of near(): which boxes a query has listed already, so that a box listed in
    // several of the cells is taken once instead of sorting all the cells' lists together
    // (a long wall's box lies in many cells). One per caller and thread.
    class Marks
    {
    public:
        // Starts a query over boxes numbered below count.
        void start(std::size_t count)
        {
            if (m_seen.size() < count)
                m_seen.resize(count, 0);
            if (++m_round == 0) {
                std::fill(m_seen.begin(), m_seen.end(), 0);
                m_round = 1;
            }
        }
        // True the first time a query meets box id.
        bool first(int id)
        {
            std::uint32_t& seen = m_seen[std::size_t(id)];
            if (seen == m_round)
                return false;
            seen = m_round;
            return true;
        }

    private:
        std::vector<std::uint32_t> m_seen;
        std::uint32_t m_round = 0;
    };

    // The numbers listed in the cells a box overlaps, ascending and once each, into out.
    void near(const Box& b, std::vector<int>& out, Marks& marks) const
    {
        out.clear();
        if (b.empty() || m_cells.empty())
            return;
        int c0, r0, c1, r1;
        cellRange(b, &c0, &r0, &c1, &r1);
        if (c0 == c1 && r0 == r1) {
            const std::vector<int>& cell = m_cells[size_t(r0) * size_t(m_columns) + size_t(c0)];
            out.assign(cell.begin(), cell.end());
            return;
        }
        marks.start(m_boxCount);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                for (int id : m_cells[size_t(r) * size_t(m_columns) + size_t(c)])
                    if (marks.first(id))
                        out.push_back(id);
        std::sort(out.begin(), out.end());
    }

    // The same without marks of the caller's: the cells' lists sorted together.
    void near(const Box& b, std::vector<int>& out) const
    {
        out.clear();
        if (b.empty() || m_cells.empty())
            return;
        int c0, r0, c1, r1;
        cellRange(b, &c0, &r0, &c1, &r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const std::vector<int>& cell = m_cells[size_t(r) * size_t(m_columns) + size_t(c)];
                out.insert(out.end(), cell.begin(), cell.end());
            }
        if (c0 != c1 || r0 != r1) {
            std::sort(out.begin(), out.end());
            out.erase(std::unique(out.begin(), out.end()), out.end());
        }
    }

private:
    int column(std::int64_t x) const
    {
        return int(std::clamp<std::int64_t>(x < m_minX ? 0 : (x - m_minX) / m_cellSize, 0, m_columns - 1));
    }
    int row(std::int64_t y) const
    {
        return int(std::clamp<std::int64_t>(y < m_minY ? 0 : (y - m_minY) / m_cellSize, 0, m_rows - 1));
    }

    // Boxes (and points) beyond the grid are clamped onto its border cells.
    void cellRange(const Box& b, int* c0, int* r0, int* c1, int* r1) const
    {
        *c0 = column(b.minX);
        *r0 = row(b.minY);
        *c1 = column(b.maxX);
        *r1 = row(b.maxY);
    }

    std::vector<std::vector<int>> m_cells;
    // One more than the greatest number listed (the marks near() needs).
    std::size_t m_boxCount = 0;
    std::int64_t m_minX = 0;
    std::int64_t m_minY = 0;
    std::int64_t m_cellSize = 1;
    int m_columns = 0;
    int m_rows = 0;
};
