#pragma once
#include <GL/glew.h>

#include <vector>

// Prints the completeness of the bound frame buffer on one line of standard
// output ("Framebuffer complete." or an "[ERROR] ..." line); true only when
// it is complete.
bool checkFramebufferStatus();

// An off-screen render target: one frame-buffer object, a depth renderbuffer
// and the colour textures of its subclass, all of one size. A target is built
// by init() with a GL context current and gives its GL objects back in
// release() or its destructor.
//
// "Returning to the window" binds the window's own frame buffer, which is not
// frame buffer 0 for a QOpenGLWidget: the view sets it with
// setDefaultFramebuffer() before it draws.
class cFrameBufferObject
{
public:
    cFrameBufferObject(int width, int height);
    virtual ~cFrameBufferObject();
    cFrameBufferObject(const cFrameBufferObject&) = delete;
    cFrameBufferObject& operator=(const cFrameBufferObject&) = delete;

    virtual bool init() = 0;
    virtual bool resize(int w, int h) = 0;
    virtual bool bind();
    virtual void unbind();
    virtual bool bindAttachment(int i);
    virtual void release();

    bool createFramebuffer();
    void bindFramebuffer();
    void unbindFramebuffer();
    void unbindAttachment();

    GLuint getTexture(int i) const;
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    GLuint getFramebuffer() const { return framebuffer; }
    GLuint getDepthRenderbuffer() const { return depthRenderbuffer; }
    int textureCount() const { return int(colourTextures.size()); }

    // Forgets every GL object without a GL call (their context has gone).
    void abandon();

    // The frame buffer that stands for the window.
    static void setDefaultFramebuffer(GLuint id);
    static GLuint defaultFramebuffer();

protected:
    struct TextureFormat
    {
        GLint internalFormat;
        GLenum format;
        GLenum type;
        GLint filter;
        bool anisotropic;
    };

    // A depth renderbuffer and `count` colour textures of the given format at
    // the current size. False when GL gives no object or no storage (a size
    // the driver refuses).
    bool createImages(int count, const TextureFormat& format);
    // The end of init: binds the window's frame buffer again, and on failure
    // reports it first.
    bool finishInit(bool made);
    // Deletes the colour textures and the depth renderbuffer.
    void deleteImages();
    // Binds the frame buffer with the given draw buffers and attachments.
    bool bindWith(int attachmentCount);
    void detachColour(int attachmentCount);
    // Reports a failed init and binds the window's frame buffer again.
    bool failInit();

    int width;
    int height;
    GLuint framebuffer;
    GLuint depthRenderbuffer;
    std::vector<GLuint> colourTextures;

private:
    static GLuint s_defaultFramebuffer;
};
