#include "Scene/Utils.h"

#include "Scene/Plan.h"

int Utils::pointInPolygon(int x, int y, const CPlanPoint* pts, int n)
{
    return ::pointInPolygon(x, y, pts, n);
}
