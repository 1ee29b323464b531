#pragma once
#include "RenderSystem/FrameBufferObject.h"

// The scene mirrored in the ground plane: one RGBA byte texture.
class cReflectionFBO : public cFrameBufferObject
{
public:
    cReflectionFBO(int width, int height);

    bool init() override;
    bool resize(int w, int h) override;
    bool bind() override;
    void unbind() override;
};
