/*
 * Ties the side of a square two-channel float texture to a quality level: construction, the size
 * getters and resizing share one mapping, so sides outside the table never reach the texture.
 */
#include "RenderSystem/ShadowMapFBO.h"

namespace {
const int kLevels = 3;
const int kSides[kLevels] = {256, 512, 1024};
}

int cShadowMapFBO::sideForQuality(int level)
{
    // Levels 0 and 2 are picked by name; any other number, negative or too large, gets 512.
    if (level == 0)
        return kSides[0];
    if (level == 2)
        return kSides[2];
    return kSides[1];
}

cShadowMapFBO::cShadowMapFBO(int level)
    : cTextureTargetFBO(sideForQuality(level), sideForQuality(level),
                        {1, {GL_RG32F, GL_RG, GL_FLOAT, GL_LINEAR, true}, OnResize::RebuildImages}),
      quality(level)
{
}

int cShadowMapFBO::getWidth() const
{
    return sideForQuality(quality);
}

int cShadowMapFBO::getHeight() const
{
    return sideForQuality(quality);
}

bool cShadowMapFBO::resize(int w, int h)
{
    if (w == width && h == height)
        return true;
    for (int level = 0; level < kLevels; ++level) {
        if (w == kSides[level] && h == kSides[level]) {
            quality = level;
            break;
        }
    }
    width = height = sideForQuality(quality);
    return rebuildImages();
}
