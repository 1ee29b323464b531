#pragma once
#include "RenderSystem/FrameBufferObject.h"

// A render target of a fixed number of colour textures of one format, all drawn at once: what
// the renderer's targets share. They differ only in that count and format, in what a new size
// rebuilds, and (for two of them) in a GL error check after the images are made.
class cTextureTargetFBO : public cFrameBufferObject
{
public:
    bool init() override;
    // The same size changes nothing.
    bool resize(int w, int h) override;
    bool bind() override;
    void unbind() override;

protected:
    // What resize() to a new size rebuilds: the whole target, a new frame-buffer object
    // included, or only its images, attached to the same frame-buffer object at the next bind.
    enum class OnResize { RebuildAll, RebuildImages };

    struct Layout
    {
        int textures;
        TextureFormat format;
        OnResize onResize;
        // When set, the GL errors pending after the images are made are reported with this
        // source name and line (CheckGLError) and cleared.
        const char* checkedFile = nullptr;
        int checkedLine = 0;
    };

    cTextureTargetFBO(int width, int height, const Layout& layout);
    // New images at the current size on the same frame-buffer object.
    bool rebuildImages();

private:
    Layout m_layout;
};
