#pragma once
#include "RenderSystem/TextureTargetFBO.h"

// The ambient occlusion term: one single-channel byte texture.
class cSSAOFBO : public cTextureTargetFBO
{
public:
    cSSAOFBO(int width, int height);
};
