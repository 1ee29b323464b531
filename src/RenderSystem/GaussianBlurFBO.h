#pragma once
#include "RenderSystem/FrameBufferObject.h"

// The intermediate target of the separable shadow-map blur: one colour texture
// in the formats given (the renderer asks for two float channels).
class cGaussianBlurFBO : public cFrameBufferObject
{
public:
    cGaussianBlurFBO(GLint internalFormat, GLenum format, GLenum type, int width, int height);

    bool init() override;
    // A new size makes a new depth renderbuffer and colour texture, attached to
    // the same frame-buffer object at the next bind.
    bool resize(int w, int h) override;
    bool bind() override;
    void unbind() override;

protected:
    GLint internalFormat;
    GLenum format;
    GLenum type;
};
