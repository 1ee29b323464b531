#pragma once
// Tile counts of a surface: how many tiles of a size a length takes, and the whole tiles of it.
#include <climits>

// `value` in tiles of `size`; none when the tile has no size.
inline double perTile(double value, double size)
{
    return size != 0.0 ? value / size : 0.0;
}

// The integer part of a tile count, kept within int.
inline int tileCountOf(double count)
{
    if (!(count > 0.0))
        return 0;
    if (count >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(count);
}
