#pragma once
// Numbers the wall code shares: pi as single precision rounds it (the walls' angles have always
// been worked out with it), the length below which a vector counts as none, and truncation
// toward zero.
constexpr double piF = 3.1415927410125732;
constexpr double nearZero = 1e-10;

inline int truncToInt(double v)
{
    return static_cast<int>(v);
}
