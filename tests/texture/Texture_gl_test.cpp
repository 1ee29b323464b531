/*
 * Checks against a real GL context when textures are uploaded, which context each name belongs to,
 * and when names are deleted. A request made with a context current uploads at once, while one
 * made without waits for the first bind(). The tests switch between the fixture's context and a
 * second one, since names are kept per context and must be deleted where they were made. GL calls
 * act on whichever context is current, so the order of makeCurrent() calls matters throughout.
 */
#include "support/GLTestFixture.h"

#include "texture/ContextManager.h"
#include "texture/GLContextGuard.h"
#include "texture/Texture.h"
#include "texture/TextureMan.h"
#include "support/TestPictures.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <thread>
#include <vector>

namespace {

// Gives each test a red-over-blue 8 x 8 picture and a manager of its own beside the context of the
// base fixture.
class TextureGLTest : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_picture = testpictures::writeTwoTone(m_dir.filePath("tile.png"), 8, 8, Qt::red, Qt::blue);
    }

    void TearDown() override
    {
        // A failed ASSERT can leave another context current, or none, so the fixture's is made
        // current before the textures are released and the base class tears down.
        m_gl.makeCurrent();
        m_textures.releaseAll();
        GLTestFixture::TearDown();
    }

    // Level 0 of the bound 2D texture as RGBA bytes, bottom row first.
    static std::vector<GLubyte> boundLevel0(int width, int height)
    {
        std::vector<GLubyte> bytes(size_t(width) * height * 4, 0);
        // The buffer has no room for row padding: 8 x 8 pixels take exactly 256 bytes. A larger
        // alignment left set elsewhere could pad the rows and write past the end.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        return bytes;
    }

    static GLint boundTexture()
    {
        GLint name = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
        return name;
    }

    // A texture asked for while no context is current, as the loader threads do.
    CTexture* requestWithoutContext()
    {
        // With a context current getTexture() would upload straight away; without one it only
        // loads the picture and the texture has no name yet.
        m_gl.doneCurrent();
        CTexture* t = m_textures.getTexture(m_picture);
        m_gl.makeCurrent();
        return t;
    }

    QTemporaryDir m_dir;
    QString m_picture;
    CTextureMan m_textures;
};

} // namespace

// The picture's colours prove the first upload, and a change made behind the texture's back proves
// that the second bind leaves the contents alone.
TEST_F(TextureGLTest, FirstBindUploadsAndSecondDoesNot)
{
    CTexture* t = requestWithoutContext();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getTextureId(), CTexture::kNoId);

    t->bind();
    const GLuint id = t->getTextureId();
    ASSERT_NE(id, CTexture::kNoId);
    EXPECT_TRUE(glIsTexture(id));
    EXPECT_EQ(boundTexture(), GLint(id));
    EXPECT_EQ(t->textureIdIn(m_gl.context()), id);
    std::vector<GLubyte> level0 = boundLevel0(8, 8);
    // Row 0 is the bottom of the picture (blue), row 7 its top (red).
    EXPECT_EQ(level0[0], 0);
    EXPECT_EQ(level0[2], 255);
    EXPECT_EQ(level0[3], 255);
    // Row 7 starts at byte 7 * 8 * 4 = 224, so 224 is its first red byte and 226 its first blue
    // one.
    EXPECT_EQ(level0[7 * 8 * 4 + 0], 255);
    EXPECT_EQ(level0[7 * 8 * 4 + 2], 0);

    // Paint level 0 green: a second bind must not upload the picture again.
    const std::vector<GLubyte> green(8 * 8 * 4, 0);
    std::vector<GLubyte> paint = green;
    for (size_t i = 0; i < paint.size(); i += 4) {
        paint[i + 1] = 255;
        paint[i + 3] = 255;
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, paint.data());
    // Unbinding first makes the later binding check meaningful, as the name would otherwise still
    // be bound from before.
    glBindTexture(GL_TEXTURE_2D, 0);

    t->bind();
    EXPECT_EQ(t->getTextureId(), id);
    EXPECT_EQ(boundTexture(), GLint(id));
    level0 = boundLevel0(8, 8);
    EXPECT_EQ(level0[0], 0);
    EXPECT_EQ(level0[1], 255);
    EXPECT_EQ(level0[2], 0);
    EXPECT_TRUE(drainErrors().empty());
}

// Requests for the same path do not share a name, so releasing one texture cannot take away the
// other's.
TEST_F(TextureGLTest, RequestWithContextUploadsAtOnceWithANameOfItsOwn)
{
    CTexture* a = m_textures.getTexture(m_picture);
    CTexture* b = m_textures.getTexture(m_picture);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->getTextureId(), CTexture::kNoId);
    EXPECT_NE(b->getTextureId(), CTexture::kNoId);
    EXPECT_NE(a->getTextureId(), b->getTextureId());
    EXPECT_TRUE(glIsTexture(a->getTextureId()));
    GLint minFilter = 0, wrapS = 0;
    // glGetTexParameteriv reads the texture that is bound, and the last upload was b's, so a is
    // bound explicitly.
    glBindTexture(GL_TEXTURE_2D, a->getTextureId());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(wrapS, GL_REPEAT);
}

// The count goes from 1 to 2 with addRef(), back to 1 with releaseAll(), and to 0 with release().
// Only that last step may delete the name; t must not be used after it.
TEST_F(TextureGLTest, ReleasingTheLastUseDeletesTheName)
{
    CTexture* t = m_textures.getTexture(m_picture);
    ASSERT_NE(t, nullptr);
    t->addRef();
    const GLuint id = t->getTextureId();
    m_textures.releaseAll();
    EXPECT_TRUE(glIsTexture(id)); // still held
    EXPECT_EQ(t->release(), 0);
    EXPECT_FALSE(glIsTexture(id));
}

TEST_F(TextureGLTest, BindWithoutContextDoesNothing)
{
    CTexture* t = requestWithoutContext();
    ASSERT_NE(t, nullptr);
    m_gl.doneCurrent();
    t->bind();
    t->upload();
    m_gl.makeCurrent();
    EXPECT_EQ(t->getTextureId(), CTexture::kNoId);
    // textureIdIn() reports a missing name as 0, whereas getTextureId() reports it as kNoId.
    EXPECT_EQ(t->textureIdIn(m_gl.context()), 0u);
    EXPECT_EQ(boundTexture(), 0);
}

// One texture has a name in each of two contexts, and a single releaseAll() must delete both, each
// with its own context current.
TEST_F(TextureGLTest, NamesAreDeletedInTheirOwnContext)
{
    TestGLContext other;
    ASSERT_TRUE(other.create());
    CTexture* t = m_textures.getTexture(m_picture); // uploaded into `other`
    ASSERT_NE(t, nullptr);
    const GLuint inOther = t->getTextureId();
    ASSERT_TRUE(m_gl.makeCurrent());
    t->bind(); // a second name, in the fixture's context
    const GLuint inFixture = t->textureIdIn(m_gl.context());
    ASSERT_NE(inFixture, 0u);
    EXPECT_EQ(t->textureIdIn(other.context()), inOther);

    // A texture name of the fixture's own that must survive.
    GLuint mine = 0;
    glGenTextures(1, &mine);
    // glIsTexture() is true only for a name that has been bound once, so generating it would not
    // be enough for the check below.
    glBindTexture(GL_TEXTURE_2D, mine);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);

    m_textures.releaseAll();
    EXPECT_EQ(CGLContextGuard::current(), m_gl.context()); // restored
    EXPECT_FALSE(glIsTexture(inFixture));
    EXPECT_TRUE(glIsTexture(mine));
    // glIsTexture() answers for the current context only, so the other context's name has to be
    // looked up there.
    ASSERT_TRUE(other.makeCurrent());
    EXPECT_FALSE(glIsTexture(inOther));
    ASSERT_TRUE(m_gl.makeCurrent());
}

// Deleting the dead context's number in the context that happens to be current would destroy an
// unrelated texture.
TEST_F(TextureGLTest, NamesOfADestroyedContextAreLeftAlone)
{
    // The fixture's context holds a texture of its own; a texture bound in another
    // context that is then destroyed most likely got the same number there.
    GLuint mine = 0;
    glGenTextures(1, &mine);
    glBindTexture(GL_TEXTURE_2D, mine);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);

    CTexture* t = nullptr;
    {
        TestGLContext other;
        ASSERT_TRUE(other.create());
        t = m_textures.getTexture(m_picture);
        ASSERT_NE(t, nullptr);
        // Both contexts hand out their first name here, so the numbers collide and a wrong
        // deletion would hit mine.
        EXPECT_EQ(t->getTextureId(), mine); // same first name in a fresh context
    }
    // Destroying the other context leaves none current, so the fixture's must be made current
    // before GL is asked again.
    ASSERT_TRUE(m_gl.makeCurrent());
    m_textures.releaseAll();
    EXPECT_TRUE(glIsTexture(mine));

    // A texture whose context died uploads anew in the next one.
    CTexture* again = requestWithoutContext();
    again->bind();
    EXPECT_TRUE(glIsTexture(again->getTextureId()));
}

// A GL context belongs to one thread, so a last release elsewhere can only ask that thread to
// delete the name.
TEST_F(TextureGLTest, ReleaseOnAnotherThreadDeletesInTheContextsThread)
{
    CTexture* t = m_textures.getTexture(m_picture);
    ASSERT_NE(t, nullptr);
    t->addRef();
    const GLuint id = t->getTextureId();
    // Dropping the registry's use first makes the loader's release the last one. The name was
    // copied to id beforehand because t dies on that thread.
    m_textures.releaseAll();
    std::thread loader([t] { t->release(); });
    loader.join();
    EXPECT_TRUE(glIsTexture(id)); // not yet: queued to this thread
    // The queued deletion runs only when this thread handles its events; it must also leave the
    // current context as it was.
    QCoreApplication::processEvents();
    EXPECT_EQ(CGLContextGuard::current(), m_gl.context());
    EXPECT_FALSE(glIsTexture(id));
}

// The texture is requested before the second context exists and is never bound there, so its name
// in that context can come only from addContext().
TEST_F(TextureGLTest, ContextManagerUploadsIntoAddedContextsAndDeletesOnRemoval)
{
    CContextManager contexts;
    CTexture* t = m_textures.getTexture(m_picture);
    ASSERT_NE(t, nullptr);

    TestGLContext other;
    ASSERT_TRUE(other.create());
    ASSERT_TRUE(m_gl.makeCurrent()); // the added context need not be current
    // 7 is the key the context is filed under. Adding the same pair again gives 0, and removal
    // works only with the same key.
    EXPECT_EQ(contexts.addContext(other.context(), 7), 1);
    EXPECT_EQ(CGLContextGuard::current(), m_gl.context());
    EXPECT_EQ(contexts.addContext(other.context(), 7), 0);
    const GLuint inOther = t->textureIdIn(other.context());
    ASSERT_NE(inOther, 0u);
    ASSERT_TRUE(other.makeCurrent());
    EXPECT_TRUE(glIsTexture(inOther));
    ASSERT_TRUE(m_gl.makeCurrent());

    EXPECT_EQ(contexts.removeContext(other.context(), 8), 0); // other key
    EXPECT_EQ(contexts.removeContext(other.context(), 7), 1);
    EXPECT_EQ(contexts.removeContext(other.context(), 7), 0); // already gone
    EXPECT_EQ(CGLContextGuard::current(), m_gl.context());
    // Removal drops the name in that context alone; the one in the fixture's context stays valid.
    EXPECT_EQ(t->textureIdIn(other.context()), 0u);
    EXPECT_TRUE(glIsTexture(t->textureIdIn(m_gl.context())));
    ASSERT_TRUE(other.makeCurrent());
    EXPECT_FALSE(glIsTexture(inOther));
    ASSERT_TRUE(m_gl.makeCurrent());
}

// Losing its name does not spoil the texture: it still has its picture and can upload again.
TEST_F(TextureGLTest, DeleteCurrentIdDropsTheNameOfTheCurrentContext)
{
    CTexture* t = m_textures.getTexture(m_picture);
    ASSERT_NE(t, nullptr);
    const GLuint id = t->getTextureId();
    t->deleteCurrentId();
    EXPECT_FALSE(glIsTexture(id));
    EXPECT_EQ(t->getTextureId(), CTexture::kNoId);
    t->bind(); // uploads anew
    EXPECT_TRUE(glIsTexture(t->getTextureId()));
}

TEST_F(TextureGLTest, AdjustRebuildsAScaledPicture)
{
    const QString big = testpictures::writeTwoTone(m_dir.filePath("big.png"), 64, 64, Qt::red, Qt::blue);
    CTexture* t = m_textures.getTexture(big); // 50 x 50 tiles
    ASSERT_NE(t, nullptr);
    const GLuint before = t->getTextureId();
    // Step 2 takes 5 off each side of the tile, and the uploaded picture follows the tile size, so
    // new contents are needed.
    t->adjust(2); // 45 x 45
    const GLuint after = t->getTextureId();
    EXPECT_NE(after, CTexture::kNoId);
    EXPECT_EQ(t->textureIdIn(m_gl.context()), after);
    // GL may hand the freed number out again, so the old name has to be gone only if the new one
    // differs.
    EXPECT_FALSE(glIsTexture(before) && before != after);
    glBindTexture(GL_TEXTURE_2D, after);
    GLint width = 0, minFilter = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    // 45 is 13 away from 32 but 19 away from 64.
    EXPECT_EQ(width, 32); // 45 pixels, scaled to a power of two by the mipmap builder
    // A rebuilt texture has another minifying filter than a first upload, which uses
    // GL_LINEAR_MIPMAP_LINEAR.
    EXPECT_EQ(minFilter, GL_NEAREST_MIPMAP_LINEAR);
    // Step 5 deletes the name in the current context.
    t->adjust(5);
    EXPECT_FALSE(glIsTexture(after));
    EXPECT_TRUE(drainErrors().empty());
}
