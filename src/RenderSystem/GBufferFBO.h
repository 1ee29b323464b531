#pragma once
#include "RenderSystem/FrameBufferObject.h"

// The G-buffer of the ambient occlusion pass: colour texture 0 holds the normals,
// colour texture 1 the positions, both four-channel half floats, drawn at once.
class cGBufferFBO : public cFrameBufferObject
{
public:
    cGBufferFBO(int width, int height);

    bool init() override;
    bool resize(int w, int h) override;
    bool bind() override;
    void unbind() override;
};
