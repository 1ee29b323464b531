/*
 * Makes, attaches and frees the GL objects behind an off-screen target. createFramebuffer() names
 * and binds the frame buffer, createImages() gives it a depth renderbuffer and colour textures,
 * and finishInit() turns the result into success or failure with the window's buffer bound again.
 * Images are attached later, by bind() or bindAttachment(), and the matching unbind call takes the
 * colour textures off before it returns to the window. The window's buffer is one static value
 * shared by every target, so it has to be right before a target is unbound.
 */
#include "RenderSystem/FrameBufferObject.h"

#include <cstdio>
#include <cstring>

// Until setDefaultFramebuffer() is called this is 0, the frame buffer GL itself supplies.
GLuint cFrameBufferObject::s_defaultFramebuffer = 0;

bool checkFramebufferStatus()
{
    const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    const char* line = nullptr;
    switch (status) {
    case GL_FRAMEBUFFER_COMPLETE_EXT:
        line = "Framebuffer complete.";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT:
        line = "[ERROR] Framebuffer incomplete: Attachment is NOT complete.";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT:
        line = "[ERROR] Framebuffer incomplete: No image is attached to FBO.";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT:
        line = "[ERROR] Framebuffer incomplete: Attached images have different dimensions.";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT:
        line = "[ERROR] Framebuffer incomplete: Color attached images have different internal formats.";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT:
        line = "[ERROR] Framebuffer incomplete: Draw buffer.";
        break;
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT:
        line = "[ERROR] Framebuffer incomplete: Read buffer.";
        break;
    case GL_FRAMEBUFFER_UNSUPPORTED_EXT:
        line = "[ERROR] Unsupported by FBO implementation.";
        break;
    // A check that fails itself returns 0, which also ends up here and counts as incomplete.
    default:
        line = "[ERROR] Unknow error.";
        break;
    }
    std::printf("%s\n", line);
    return status == GL_FRAMEBUFFER_COMPLETE_EXT;
}

cFrameBufferObject::cFrameBufferObject(int w, int h)
    : width(w), height(h), framebuffer(0), depthRenderbuffer(0)
{
}

cFrameBufferObject::~cFrameBufferObject()
{
    // Not virtual dispatch here: the base's release is the one that runs.
    cFrameBufferObject::release();
}

void cFrameBufferObject::setDefaultFramebuffer(GLuint id)
{
    s_defaultFramebuffer = id;
}

GLuint cFrameBufferObject::defaultFramebuffer()
{
    return s_defaultFramebuffer;
}

bool cFrameBufferObject::createFramebuffer()
{
    // A second init on the same object frees the old objects first, since generating a new name
    // over the old one would lose it. The call is virtual, so a subclass's release runs.
    if (framebuffer != 0)
        release();
    glGenFramebuffersEXT(1, &framebuffer);
    if (framebuffer == 0)
        return false;
    // The new frame buffer stays bound through the rest of the init; finishInit() puts the
    // window's back.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    return true;
}

void cFrameBufferObject::release()
{
    // Each handle is cleared once deleted, so a second release, or the destructor after an
    // explicit one, makes no GL call.
    deleteImages();
    if (framebuffer != 0) {
        glDeleteFramebuffersEXT(1, &framebuffer);
        framebuffer = 0;
    }
}

void cFrameBufferObject::abandon()
{
    // With the names forgotten, the destructor has nothing to delete. Otherwise it could delete
    // objects of a new context that happen to have the same numbers.
    colourTextures.clear();
    depthRenderbuffer = 0;
    framebuffer = 0;
}

void cFrameBufferObject::deleteImages()
{
    if (!colourTextures.empty()) {
        // GL skips names that are 0, so a list that was only partly filled can be passed whole.
        glDeleteTextures(GLsizei(colourTextures.size()), colourTextures.data());
        colourTextures.clear();
    }
    if (depthRenderbuffer != 0) {
        glDeleteRenderbuffersEXT(1, &depthRenderbuffer);
        depthRenderbuffer = 0;
    }
}

bool cFrameBufferObject::failInit()
{
    // Nothing is deleted here: whatever the init had made so far stays with the object until
    // release().
    std::printf("[ERROR] Framebuffer initialisation failed (%dx%d).\n", width, height);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, s_defaultFramebuffer);
    return false;
}

bool cFrameBufferObject::createImages(int count, const TextureFormat& f)
{
    // The handles are overwritten from here on, so earlier images must already have gone through
    // deleteImages().
    glGenRenderbuffersEXT(1, &depthRenderbuffer);
    if (depthRenderbuffer == 0)
        return false;
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depthRenderbuffer);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, width, height);
    // Starting at -1 makes a query that writes nothing differ from any real width, so it counts as
    // refused.
    GLint storedWidth = -1;
    glGetRenderbufferParameterivEXT(GL_RENDERBUFFER_EXT, GL_RENDERBUFFER_WIDTH_EXT, &storedWidth);
    // A size the driver refuses leaves the renderbuffer without storage.
    bool stored = storedWidth == width;

    // Filled with 0 first, so a failed generation is seen below as a first name of 0. A count of 0
    // leaves the list empty and fails too.
    colourTextures.assign(size_t(count), 0);
    glGenTextures(count, colourTextures.data());
    if (colourTextures.empty() || colourTextures[0] == 0)
        return false;

    // Stays 0, which leaves the filtering alone, unless the format asks for it and the driver
    // lists the extension. The extension string can be null, so it is tested before the search.
    GLfloat maxAnisotropy = 0;
    if (f.anisotropic) {
        const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        if (extensions && std::strstr(extensions, "GL_EXT_texture_filter_anisotropic"))
            glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    }
    for (GLuint texture : colourTextures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, f.internalFormat, width, height, 0, f.format, f.type, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f.filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f.filter);
        if (maxAnisotropy > 0)
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, maxAnisotropy);
        GLint textureWidth = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
        // One refused texture fails the whole set, but the loop still runs on and sets up the
        // remaining ones.
        stored = stored && textureWidth == width;
    }
    return stored;
}

bool cFrameBufferObject::finishInit(bool made)
{
    if (!made)
        return failInit();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, s_defaultFramebuffer);
    return true;
}

void cFrameBufferObject::detachColour(int attachmentCount)
{
    // Texture 0 means "nothing attached". The calls act on whichever frame buffer is bound, so
    // this target's must still be bound here.
    for (int i = 0; i < attachmentCount; ++i)
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT + i, GL_TEXTURE_2D, 0, 0);
}

bool cFrameBufferObject::bindWith(int attachmentCount)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    std::vector<GLenum> buffers;
    for (int i = 0; i < attachmentCount; ++i)
        buffers.push_back(GL_COLOR_ATTACHMENT0_EXT + i);
    // The draw buffers follow the requested count, while the textures below stop at those that
    // exist. With a count of 2 and two textures, shader outputs 0 and 1 go to textures 0 and 1.
    glDrawBuffers(GLsizei(buffers.size()), buffers.data());
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 depthRenderbuffer);
    for (int i = 0; i < attachmentCount && i < int(colourTextures.size()); ++i)
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT + i, GL_TEXTURE_2D,
                                  colourTextures[size_t(i)], 0);
    // The check prints its line on every bind, also when the buffer is complete.
    return checkFramebufferStatus();
}

bool cFrameBufferObject::bind()
{
    return bindWith(int(colourTextures.size()));
}

void cFrameBufferObject::unbind()
{
    // Detaching has to come before the window's buffer is bound, or it would act on that one. The
    // depth renderbuffer stays attached.
    detachColour(int(colourTextures.size()));
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, s_defaultFramebuffer);
}

bool cFrameBufferObject::bindAttachment(int i)
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    const GLenum buffer = GL_COLOR_ATTACHMENT0_EXT;
    glDrawBuffers(1, &buffer);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                 depthRenderbuffer);
    // Whatever i is, the texture goes to attachment 0, the only draw buffer set above: i = 1 sends
    // shader output 0 into texture 1. An index out of range gives texture 0, which leaves the
    // attachment empty.
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, getTexture(i), 0);
    return checkFramebufferStatus();
}

void cFrameBufferObject::bindFramebuffer()
{
    // Only binds: attachments and draw buffers are as the last bind left them.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
}

void cFrameBufferObject::unbindFramebuffer()
{
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, s_defaultFramebuffer);
}

void cFrameBufferObject::unbindAttachment()
{
    // Undoes bindAttachment(), which uses attachment 0 alone.
    detachColour(1);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, s_defaultFramebuffer);
}

GLuint cFrameBufferObject::getTexture(int i) const
{
    // The negative test comes before the cast to an unsigned type. The 0 returned is GL's "no
    // texture", so it can be bound or attached without an error.
    if (i < 0 || size_t(i) >= colourTextures.size())
        return 0;
    return colourTextures[size_t(i)];
}
