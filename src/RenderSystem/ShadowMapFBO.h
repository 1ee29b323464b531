#pragma once
#include "RenderSystem/TextureTargetFBO.h"

// The shadow map of the effect frame: one square texture of two float channels
// whose side follows the quality level (0: 256, 1: 512, 2: 1024), filtered
// with the driver's maximum anisotropy when it has the extension.
class cShadowMapFBO : public cTextureTargetFBO
{
public:
    explicit cShadowMapFBO(int quality);

    // Takes the level whose side matches (w, h); any other size leaves the
    // level, and with it the size, unchanged (the images are made again).
    bool resize(int w, int h) override;

    int getQuality() const { return quality; }
    int getWidth() const;
    int getHeight() const;

    // The side of a level's square map.
    static int sideForQuality(int quality);

protected:
    int quality;
};
