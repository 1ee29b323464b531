#pragma once
#include "RenderSystem/TextureTargetFBO.h"

// The scene mirrored in the ground plane: one RGBA byte texture.
class cReflectionFBO : public cTextureTargetFBO
{
public:
    cReflectionFBO(int width, int height);
};
