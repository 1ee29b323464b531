#pragma once
#include <type_traits>

// A point of the floor plan on the integer centimetre grid: x is the scene's x axis,
// y the scene's z axis.
class CPlanPoint
{
public:
    int x = 0;
    int y = 0;

    CPlanPoint() = default;
    CPlanPoint(int px, int py) : x(px), y(py) {}
    CPlanPoint(const CPlanPoint&) = default;
    CPlanPoint& operator=(const CPlanPoint&) = default;
    ~CPlanPoint() = default;

    bool operator==(CPlanPoint other) const { return x == other.x && y == other.y; }
    bool operator!=(CPlanPoint other) const { return !(*this == other); }

    CPlanPoint operator+(CPlanPoint other) const { return CPlanPoint(x + other.x, y + other.y); }
    CPlanPoint operator-(CPlanPoint other) const { return CPlanPoint(x - other.x, y - other.y); }
};

// Plan points are plain values, copied freely in arrays and records.
static_assert(std::is_trivially_copyable<CPlanPoint>::value, "CPlanPoint must stay a plain value");
