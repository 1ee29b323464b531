#pragma once
#include "RenderSystem/FrameBufferObject.h"

// The ambient occlusion term: one single-channel byte texture.
class cSSAOFBO : public cFrameBufferObject
{
public:
    cSSAOFBO(int width, int height);

    bool init() override;
    bool resize(int w, int h) override;
    bool bind() override;
    void unbind() override;
};
