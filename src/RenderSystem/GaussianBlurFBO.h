#pragma once
#include "RenderSystem/TextureTargetFBO.h"

// The intermediate target of the separable shadow-map blur: one colour texture
// in the formats given (the renderer asks for two float channels). A new size
// makes a new depth renderbuffer and colour texture, attached to the same
// frame-buffer object at the next bind.
class cGaussianBlurFBO : public cTextureTargetFBO
{
public:
    cGaussianBlurFBO(GLint internalFormat, GLenum format, GLenum type, int width, int height);
};
