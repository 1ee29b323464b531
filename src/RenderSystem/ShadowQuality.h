#pragma once

// The quality level of the effect frame's shadow map: 0 gives a square map of
// 256, 1 of 512 and 2 of 1024 texels a side.
struct ShadowQuality
{
    int level;

    ShadowQuality() : level(0) {}
    explicit ShadowQuality(int l) : level(l) {}
};
