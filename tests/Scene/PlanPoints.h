#pragma once
// A plan point written short, as the plan tests list outlines.
#include "plan/PlanPoint.h"

inline CPlanPoint P(int x, int y)
{
    return CPlanPoint(x, y);
}
