#pragma once
#include "RenderSystem/TextureTargetFBO.h"

// The G-buffer of the ambient occlusion pass: colour texture 0 holds the normals,
// colour texture 1 the positions, both four-channel half floats, drawn at once.
class cGBufferFBO : public cTextureTargetFBO
{
public:
    cGBufferFBO(int width, int height);
};
