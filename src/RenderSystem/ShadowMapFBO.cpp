#include "RenderSystem/ShadowMapFBO.h"

namespace {
const int kLevels = 3;
const int kSides[kLevels] = {256, 512, 1024};
}

int cShadowMapFBO::sideForQuality(int level)
{
    if (level == 0)
        return kSides[0];
    if (level == 2)
        return kSides[2];
    return kSides[1];
}

cShadowMapFBO::cShadowMapFBO(int level)
    : cFrameBufferObject(sideForQuality(level), sideForQuality(level)), quality(level)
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

bool cShadowMapFBO::init()
{
    if (!createFramebuffer())
        return failInit();
    return finishInit(createImages(1, {GL_RG32F, GL_RG, GL_FLOAT, GL_LINEAR, true}));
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
    deleteImages();
    return finishInit(createImages(1, {GL_RG32F, GL_RG, GL_FLOAT, GL_LINEAR, true}));
}

bool cShadowMapFBO::bind()
{
    return bindWith(1);
}

void cShadowMapFBO::unbind()
{
    detachColour(1);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, defaultFramebuffer());
}
