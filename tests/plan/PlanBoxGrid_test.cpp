#include "plan/PlanBoxGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Below n, from a fixed sequence.
int below(std::mt19937& rng, int n)
{
    return int(rng() % std::uint32_t(n));
}

PlanBoxGrid::Box randomBox(std::mt19937& rng, int extent, int longest)
{
    PlanBoxGrid::Box b;
    b.minX = below(rng, extent) - extent / 4;
    b.minY = below(rng, extent) - extent / 4;
    b.maxX = b.minX + below(rng, below(rng, 4) == 0 ? longest : longest / 20 + 1);
    b.maxY = b.minY + below(rng, below(rng, 4) == 0 ? longest : longest / 20 + 1);
    return b;
}

} // namespace

// The boxes near a box, found with the caller's marks, are the cells' lists merged: ascending,
// once each, and every box that overlaps the query among them; also after boxes are added
// again with new bounds, and with one set of marks over many queries.
TEST(PlanBoxGridTest, NearWithMarksListsTheCellsBoxesAscendingOnce)
{
    std::mt19937 rng(20261216);
    std::vector<PlanBoxGrid::Box> boxes;
    for (int i = 0; i < 400; ++i)
        boxes.push_back(i % 37 == 0 ? PlanBoxGrid::Box() : randomBox(rng, 10000, 6000));
    PlanBoxGrid grid;
    grid.build(boxes);
    PlanBoxGrid::Marks marks;
    std::vector<int> withMarks, merged;
    for (int round = 0; round < 2; ++round) {
        for (int q = 0; q < 300; ++q) {
            const PlanBoxGrid::Box query = q % 50 == 0 ? PlanBoxGrid::Box() : randomBox(rng, 14000, 8000);
            grid.near(query, withMarks, marks);
            grid.near(query, merged);
            ASSERT_EQ(withMarks, merged) << "query " << q << " round " << round;
            ASSERT_TRUE(std::is_sorted(withMarks.begin(), withMarks.end()));
            ASSERT_EQ(std::adjacent_find(withMarks.begin(), withMarks.end()), withMarks.end());
            for (size_t i = 0; i < boxes.size(); ++i) {
                if (boxes[i].overlaps(query)) {
                    ASSERT_TRUE(std::binary_search(withMarks.begin(), withMarks.end(), int(i))) << "box " << i;
                }
            }
        }
        // Boxes moved: listed again in their new cells (their old cells keep them).
        for (int i = 0; i < 400; i += 3) {
            boxes[size_t(i)] = randomBox(rng, 10000, 3000);
            grid.add(i, boxes[size_t(i)]);
        }
    }
}
