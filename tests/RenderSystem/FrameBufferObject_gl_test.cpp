// The off-screen targets of the effect frame: formats, binding and the
// completeness report, returning to the window's frame buffer, resizing and
// release.
#include "support/GLTestFixture.h"

#include "RenderSystem/FrameBufferObject.h"
#include "RenderSystem/GBufferFBO.h"
#include "RenderSystem/GaussianBlurFBO.h"
#include "RenderSystem/ReflectionFBO.h"
#include "RenderSystem/SSAOFBO.h"
#include "RenderSystem/ShadowMapFBO.h"
#include "StdoutCapture.h"

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Starts from -1 so that a query that writes nothing yields a name no test expects, instead of
// passing for frame buffer 0.
GLuint boundFramebuffer()
{
    GLint id = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &id);
    return GLuint(id);
}

// Reads a property of mipmap level 0. The texture stays bound to GL_TEXTURE_2D of the active unit
// afterwards, so a caller must not count on its earlier binding. -1 comes back when the query
// writes nothing.
GLint textureLevelParameter(GLuint texture, GLenum name)
{
    GLint value = -1;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
}

// The counterpart of textureLevelParameter for state that belongs to the whole texture, such as
// filters and wrapping. It leaves the texture bound in the same way.
GLint textureParameter(GLuint texture, GLenum name)
{
    GLint value = -1;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// Attachments can only be queried on the bound frame buffer, so this binds the one asked about and
// then puts the previous one back. Tests can therefore call it between bind() and unbind() without
// upsetting the binding they check. They read 0 as nothing attached.
GLint attachedObject(GLuint framebuffer, GLenum attachment)
{
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    GLint name = -1;
    glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, attachment,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT, &name);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, GLuint(previous));
    return name;
}

class FrameBufferTest : public GLTestFixture
{
protected:
    // The base set-up has to come first, because framebuffer() is read from it.
    void SetUp() override
    {
        GLTestFixture::SetUp();
        // The fixture's own frame buffer stands for the window's, as a
        // QOpenGLWidget's does.
        cFrameBufferObject::setDefaultFramebuffer(framebuffer());
    }
    // The default is set through the class and outlives the test object, so it goes back to 0
    // before the fixture is torn down. Otherwise the next user would return to a frame buffer of a
    // finished test.
    void TearDown() override
    {
        cFrameBufferObject::setDefaultFramebuffer(0);
        GLTestFixture::TearDown();
    }
};

// One row of the table the looping tests share: how to build a target and what its textures must
// look like after init().
struct TargetCase
{
    const char* name;
    // A factory rather than an object, because the table is built during static initialisation,
    // before a test has set up its GL context. The caller owns the returned pointer.
    std::function<cFrameBufferObject*()> make;
    int textures;
    // Compared with what the driver reports for level 0, so it has to be the format as GL gives it
    // back.
    GLint internalFormat;
    // Expected for both minification and magnification.
    GLint filter;
    int width;
    int height;
};

// The last two numbers of a row must agree with the size its factory asks for. The shadow map is
// given a quality instead of a size, and quality 0 means 256 x 256.
const TargetCase kTargets[] = {
    {"G-buffer", [] { return new cGBufferFBO(64, 48); }, 2, GL_RGBA16F_ARB, GL_NEAREST, 64, 48},
    {"ambient occlusion", [] { return new cSSAOFBO(64, 48); }, 1, GL_RED, GL_LINEAR, 64, 48},
    {"reflection", [] { return new cReflectionFBO(32, 24); }, 1, GL_RGBA, GL_LINEAR, 32, 24},
    {"blur", [] { return new cGaussianBlurFBO(GL_RG32F, GL_RG, GL_FLOAT, 256, 256); }, 1, GL_RG32F, GL_LINEAR, 256,
     256},
    {"shadow map", [] { return new cShadowMapFBO(0); }, 1, GL_RG32F, GL_LINEAR, 256, 256},
};

}

TEST_F(FrameBufferTest, EveryTargetInitialisesBindsCompleteAndReturnsToTheWindow)
{
    for (const TargetCase& c : kTargets) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<cFrameBufferObject> target(c.make());
        EXPECT_EQ(target->getFramebuffer(), 0u);
        ASSERT_TRUE(target->init());
        // init leaves the window's frame buffer bound.
        EXPECT_EQ(boundFramebuffer(), framebuffer());
        // Fatal on a mismatch, since the loops below index getTexture() up to this count.
        ASSERT_EQ(target->textureCount(), c.textures);
        for (int i = 0; i < c.textures; ++i) {
            const GLuint texture = target->getTexture(i);
            EXPECT_EQ(textureLevelParameter(texture, GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat);
            EXPECT_EQ(textureLevelParameter(texture, GL_TEXTURE_WIDTH), c.width);
            EXPECT_EQ(textureLevelParameter(texture, GL_TEXTURE_HEIGHT), c.height);
            EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MIN_FILTER), c.filter);
            EXPECT_EQ(textureParameter(texture, GL_TEXTURE_MAG_FILTER), c.filter);
            EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
            EXPECT_EQ(textureParameter(texture, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
        }

        bool bound = false;
        // bind() prints the completeness report itself, so its whole output is compared and the
        // result is carried out of the lambda through `bound`.
        EXPECT_EQ(capturedStdout([&] { bound = target->bind(); }), "Framebuffer complete.\n");
        EXPECT_TRUE(bound);
        EXPECT_EQ(boundFramebuffer(), target->getFramebuffer());
        // Draw buffers are state of the bound frame buffer, so this has to be read before
        // unbind().
        GLint drawBuffer = 0;
        glGetIntegerv(GL_DRAW_BUFFER0, &drawBuffer);
        EXPECT_EQ(drawBuffer, GL_COLOR_ATTACHMENT0_EXT);
        EXPECT_EQ(attachedObject(target->getFramebuffer(), GL_DEPTH_ATTACHMENT_EXT),
                  GLint(target->getDepthRenderbuffer()));

        // unbind() does two things, both checked here: it returns to the window's frame buffer and
        // takes the colour textures off the target. For the G-buffer that means attachments 0 and
        // 1.
        target->unbind();
        EXPECT_EQ(boundFramebuffer(), framebuffer());
        for (int i = 0; i < c.textures; ++i)
            EXPECT_EQ(attachedObject(target->getFramebuffer(), GL_COLOR_ATTACHMENT0_EXT + i), 0);
        // Checked once per target, so an error is traced to the row that raised it.
        EXPECT_TRUE(drainErrors().empty());
    }
}

// Uses glClear in place of a shader: it writes the clear colour to every enabled draw buffer, so a
// texture that was not selected would miss the values.
TEST_F(FrameBufferTest, GBufferDrawsIntoBothTexturesAtOnce)
{
    cGBufferFBO target(8, 8);
    ASSERT_TRUE(target.init());
    // Keeps the report line of bind() out of the test's output. The text is dropped, as other
    // tests compare it.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(target.bind());
    testing::internal::GetCapturedStdout();
    GLint second = 0;
    glGetIntegerv(GL_DRAW_BUFFER1, &second);
    EXPECT_EQ(second, GL_COLOR_ATTACHMENT1_EXT);
    glViewport(0, 0, 8, 8);
    // All of these are exactly representable as half floats, which is why the comparisons below
    // can use plain equality.
    glClearColor(0.25f, -2.0f, 1000.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    target.unbind();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // glGetTexImage writes the whole level, 8 * 8 texels of 4 floats or 256 values, so the
        // array must hold them all. Looking at the first texel is enough after a uniform clear.
        GLfloat texel[8 * 8 * 4] = {0};
        glBindTexture(GL_TEXTURE_2D, target.getTexture(i));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texel);
        // Half floats keep values outside [0, 1].
        EXPECT_EQ(texel[0], 0.25f);
        EXPECT_EQ(texel[1], -2.0f);
        EXPECT_EQ(texel[2], 1000.0f);
    }
    EXPECT_TRUE(drainErrors().empty());
}

// Unchanged object names show that the early way out was taken, and it still counts as success.
TEST_F(FrameBufferTest, ResizeToTheSameSizeDoesNothing)
{
    cReflectionFBO target(40, 30);
    ASSERT_TRUE(target.init());
    const GLuint texture = target.getTexture(0);
    const GLuint fbo = target.getFramebuffer();
    EXPECT_TRUE(target.resize(40, 30));
    EXPECT_EQ(target.getTexture(0), texture);
    EXPECT_EQ(target.getFramebuffer(), fbo);
}

TEST_F(FrameBufferTest, ResizeRebuildsTheImagesAtTheNewSize)
{
    for (const TargetCase& c : kTargets) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<cFrameBufferObject> target(c.make());
        // 20 x 10 matches none of the shadow map's levels, so it would keep its old size and fail
        // the checks here.
        if (dynamic_cast<cShadowMapFBO*>(target.get()))
            continue;  // its sizes follow its levels (below)
        ASSERT_TRUE(target->init());
        const GLuint oldTexture = target->getTexture(0);
        ASSERT_TRUE(target->resize(20, 10));
        EXPECT_EQ(boundFramebuffer(), framebuffer());
        EXPECT_EQ(target->getWidth(), 20);
        EXPECT_EQ(target->getHeight(), 10);
        // This also needs the new texture to have another name: had the freed name been handed out
        // again, it would count as a texture.
        EXPECT_FALSE(glIsTexture(oldTexture));
        EXPECT_EQ(textureLevelParameter(target->getTexture(0), GL_TEXTURE_WIDTH), 20);
        EXPECT_EQ(textureLevelParameter(target->getTexture(0), GL_TEXTURE_HEIGHT), 10);
        // A complete report after the rebuild shows that the new colour and depth images still fit
        // together.
        EXPECT_EQ(capturedStdout([&] { target->bind(); }), "Framebuffer complete.\n");
        target->unbind();
        EXPECT_TRUE(drainErrors().empty());
    }
}

// Only the texture is replaced here. The frame buffer name read before the resize must stay valid,
// while the image grows from 256 to 1024.
TEST_F(FrameBufferTest, BlurResizeKeepsItsFramebufferObject)
{
    cGaussianBlurFBO blur(GL_RG32F, GL_RG, GL_FLOAT, 256, 256);
    ASSERT_TRUE(blur.init());
    const GLuint fbo = blur.getFramebuffer();
    ASSERT_TRUE(blur.resize(1024, 1024));
    EXPECT_EQ(blur.getFramebuffer(), fbo);
    EXPECT_EQ(textureLevelParameter(blur.getTexture(0), GL_TEXTURE_WIDTH), 1024);
    // The new texture is attached at the next bind.
    EXPECT_EQ(capturedStdout([&] { EXPECT_TRUE(blur.bind()); }), "Framebuffer complete.\n");
    // Has to be asked before unbind(), which detaches the texture again.
    EXPECT_EQ(attachedObject(fbo, GL_COLOR_ATTACHMENT0_EXT), GLint(blur.getTexture(0)));
    blur.unbind();
}

TEST_F(FrameBufferTest, ShadowMapSizesFollowItsQuality)
{
    struct Case
    {
        int quality;
        int side;
    };
    // The side doubles with each level, 256 << quality: 256, 512, 1024. It is known from
    // construction on, without init().
    for (const Case& c : {Case{0, 256}, Case{1, 512}, Case{2, 1024}}) {
        cShadowMapFBO map(c.quality);
        EXPECT_EQ(map.getQuality(), c.quality);
        EXPECT_EQ(map.getWidth(), c.side);
        EXPECT_EQ(map.getHeight(), c.side);
    }

    // Starts at level 2, 1024 x 1024, so that resizing to 512 x 512 has to change the level as
    // well as the image.
    cShadowMapFBO map(2);
    ASSERT_TRUE(map.init());
    ASSERT_TRUE(map.resize(512, 512));
    EXPECT_EQ(map.getQuality(), 1);
    EXPECT_EQ(map.getWidth(), 512);
    EXPECT_EQ(textureLevelParameter(map.getTexture(0), GL_TEXTURE_WIDTH), 512);

    // A size that is no level's keeps the level and the size.
    EXPECT_TRUE(map.resize(300, 300));
    // 300 lies between the sides of levels 0 and 1 and is not rounded to 256. The call reports
    // success although nothing changes.
    EXPECT_EQ(map.getQuality(), 1);
    EXPECT_EQ(map.getWidth(), 512);
    EXPECT_EQ(map.getHeight(), 512);
    EXPECT_EQ(textureLevelParameter(map.getTexture(0), GL_TEXTURE_WIDTH), 512);
    EXPECT_NE(map.getTexture(0), 0u);
    EXPECT_EQ(capturedStdout([&] { EXPECT_TRUE(map.bind()); }), "Framebuffer complete.\n");
    map.unbind();
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(FrameBufferTest, ShadowMapTakesTheDriversAnisotropy)
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // The null test comes first because strstr must not be given a null pointer, which glGetString
    // returns on an error.
    const bool has = extensions && std::strstr(extensions, "GL_EXT_texture_filter_anisotropic");
    cShadowMapFBO map(0);
    ASSERT_TRUE(map.init());
    GLfloat set = 0;
    glBindTexture(GL_TEXTURE_2D, map.getTexture(0));
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &set);
    if (has) {
        GLfloat most = 0;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &most);
        EXPECT_EQ(set, most);
    } else {
        // Without the extension the parameter name is unknown to GL and the query above raises an
        // error. Dropping it here keeps the last check from failing on such drivers.
        drainErrors();
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(FrameBufferTest, FailedInitReportsAndReturnsToTheWindow)
{
    GLint most = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
    // Four times the largest allowed width cannot be created: with a limit of 16384 it asks for
    // 65536 texels.
    cReflectionFBO target(most * 4, 4);
    bool ok = true;
    const std::string out = capturedStdout([&] { ok = target.init(); });
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find("[ERROR] Framebuffer initialisation failed"), std::string::npos) << out;
    EXPECT_EQ(boundFramebuffer(), framebuffer());
    // The oversized texture raises GL errors on purpose, so they are cleared without being
    // checked.
    drainErrors();
    // What was made is still released.
    const GLuint fbo = target.getFramebuffer();
    target.release();
    EXPECT_FALSE(glIsFramebufferEXT(fbo));
    EXPECT_EQ(target.getFramebuffer(), 0u);
}

TEST_F(FrameBufferTest, ReleaseDeletesEverythingAndNeverInitialisedDeletesNothing)
{
    // Without init() the object holds no GL names, and releasing it must not raise an error.
    cSSAOFBO never(16, 16);
    never.release();
    EXPECT_TRUE(drainErrors().empty());

    cSSAOFBO target(16, 16);
    ASSERT_TRUE(target.init());
    // The names are copied first, as the object no longer gives them out after release().
    const GLuint fbo = target.getFramebuffer();
    const GLuint depth = target.getDepthRenderbuffer();
    const GLuint texture = target.getTexture(0);
    target.release();
    EXPECT_FALSE(glIsFramebufferEXT(fbo));
    EXPECT_FALSE(glIsRenderbufferEXT(depth));
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(target.textureCount(), 0);
    // A second release finds nothing left to delete and must stay silent.
    target.release();
    EXPECT_TRUE(drainErrors().empty());

    GLuint kept = 0;
    {
        cSSAOFBO gone(16, 16);
        ASSERT_TRUE(gone.init());
        kept = gone.getFramebuffer();
        // abandon() makes the object give up its names without deleting them, so the end of this
        // scope leaves the frame buffer alive.
        gone.abandon();
    }
    EXPECT_TRUE(glIsFramebufferEXT(kept));
    // Nobody owns the abandoned name any more, so the test deletes it.
    glDeleteFramebuffersEXT(1, &kept);
}

// checkFramebufferStatus() judges whichever frame buffer is bound, so each step changes the
// binding or its attachments and then asks again.
TEST_F(FrameBufferTest, CompletenessReportLines)
{
    GLuint fbo = 0;
    glGenFramebuffersEXT(1, &fbo);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
    bool complete = true;
    EXPECT_EQ(capturedStdout([&] { complete = checkFramebufferStatus(); }),
              "[ERROR] Framebuffer incomplete: No image is attached to FBO.\n");
    EXPECT_FALSE(complete);

    // A texture without storage is an incomplete attachment.
    GLuint texture = 0;
    // Generating and binding makes the texture object exist, but no glTexImage2D follows, so it
    // has no image.
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    EXPECT_EQ(capturedStdout([&] { complete = checkFramebufferStatus(); }),
              "[ERROR] Framebuffer incomplete: Attachment is NOT complete.\n");
    EXPECT_FALSE(complete);

    // The fixture's own frame buffer serves as the complete case, and binding it also takes the
    // test's one out of use before it is deleted.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer());
    EXPECT_EQ(capturedStdout([&] { complete = checkFramebufferStatus(); }), "Framebuffer complete.\n");
    EXPECT_TRUE(complete);
    glDeleteTextures(1, &texture);
    glDeleteFramebuffersEXT(1, &fbo);
    drainErrors();
}

TEST_F(FrameBufferTest, BindAttachmentPutsTheChosenTextureOnAttachmentZero)
{
    cGBufferFBO target(8, 8);
    ASSERT_TRUE(target.init());
    // Texture 1 is the G-buffer's second one. Finding it on attachment 0 shows that the index
    // chooses the texture, not the attachment point.
    EXPECT_EQ(capturedStdout([&] { EXPECT_TRUE(target.bindAttachment(1)); }), "Framebuffer complete.\n");
    EXPECT_EQ(attachedObject(target.getFramebuffer(), GL_COLOR_ATTACHMENT0_EXT), GLint(target.getTexture(1)));
    target.unbindAttachment();
    EXPECT_EQ(boundFramebuffer(), framebuffer());
    EXPECT_EQ(attachedObject(target.getFramebuffer(), GL_COLOR_ATTACHMENT0_EXT), 0);
    // This pair is checked for the binding alone, unlike the attachment pair above, which also
    // attaches and detaches a texture.
    target.bindFramebuffer();
    EXPECT_EQ(boundFramebuffer(), target.getFramebuffer());
    target.unbindFramebuffer();
    EXPECT_EQ(boundFramebuffer(), framebuffer());
    EXPECT_TRUE(drainErrors().empty());
}
