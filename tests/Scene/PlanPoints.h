#pragma once
// A plan point written short, as the plan tests list outlines.
#include "plan/PlanPoint.h"

#include <random>
#include <vector>

inline CPlanPoint P(int x, int y)
{
    return CPlanPoint(x, y);
}

// n points drawn on a 10 cm lattice of spread x spread places: with a small spread the
// outline they make crosses itself, repeats points and runs straight through points, as the
// rooms of walls crossing at every angle do.
inline std::vector<CPlanPoint> tangledPoints(std::mt19937& rng, int n, int spread)
{
    std::vector<CPlanPoint> pts;
    for (int i = 0; i < n; ++i) {
        const int x = int(rng() % unsigned(spread)) * 10;
        pts.push_back(P(x, int(rng() % unsigned(spread)) * 10));
    }
    return pts;
}
