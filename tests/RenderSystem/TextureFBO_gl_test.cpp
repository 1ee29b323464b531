/*
 * Draws splice patterns into an off-screen texture and reads that texture back to check colours,
 * coverage, the caller's GL state and the error texts. The fixture writes plain tile pictures to a
 * temporary directory, a test names them as the regions of a SpliceShape, and building a
 * TextureFBO from that shape does the drawing. The tests then look at isValid() before they fetch
 * the pixels through textureImage(), because a failed renderer holds texture 0.
 */
#include "RenderSystem/TextureFBO.h"

#include "support/GLTestFixture.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <vector>

namespace {

// The base class's SetUp() comes first, as the helpers below need a current GL context. A fatal
// failure in SetUp() keeps the test body from running.
class TextureFBOTest : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
    }

    // A plain-coloured tile picture on disk.
    QString tilePicture(const QString& name, QColor colour)
    {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_dir.filePath(name);
        // EXPECT and not ASSERT: the ASSERT macros return without a value and do not compile in a
        // function that returns a QString.
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Level 0 of a texture, bottom row first as GL holds it.
    QImage textureImage(GLuint texture)
    {
        // The size is asked from GL, so the image fits whatever the renderer made. An RGBA8888 row
        // takes 4 * w bytes, which a pack alignment of 4 leaves unpadded, so GL's rows land
        // exactly on QImage's. Texture 0 is bound on return.
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        QImage image(w, h, QImage::Format_RGBA8888);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        glBindTexture(GL_TEXTURE_2D, 0);
        return image;
    }

    void saveForPeople(const QImage& image, const QString& name)
    {
        const QString dir = testpaths::buildDir() + "/test-images";
        QDir().mkpath(dir);
        // GL's bottom row comes first, so the picture is flipped to stand upright in a viewer;
        // RGB32 drops the alpha.
        image.mirrored().convertToFormat(QImage::Format_RGB32).save(dir + "/" + name + ".png");
    }

    // Removed together with the fixture, so a tile path is good only within the test that made it.
    QTemporaryDir m_dir;
};

struct ColourCount
{
    long long red = 0, blue = 0, other = 0;
};

ColourCount countColours(const QImage& image)
{
    ColourCount count;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits leave room for slight rounding, while an even red and blue blend, about
            // (128, 0, 128), passes neither test and counts as other.
            if (c.red() > 200 && c.blue() < 60 && c.green() < 60)
                ++count.red;
            else if (c.blue() > 200 && c.red() < 60 && c.green() < 60)
                ++count.blue;
            else
                ++count.other;
        }
    }
    return count;
}

}  // namespace

TEST_F(TextureFBOTest, KindOneWithARedAndABlueTileIsFourFifthsRed)
{
    SpliceShape pattern;
    pattern.setShape(1);
    pattern.setPictureName(0, tilePicture("red.png", Qt::red));
    pattern.setPictureName(1, tilePicture("blue.png", Qt::blue));

    // The caller's state: its own frame buffer bound, a viewport, lighting on.
    glViewport(3, 4, 50, 60);
    // Lighting, the viewport and the matrix get values unlike GL's defaults, so a renderer that
    // merely reset the state would be noticed below.
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.f, 2.f, 3.f);

    TextureFBO renderer(nullptr, &pattern);
    ASSERT_TRUE(renderer.isValid()) << renderer.errorText().toStdString();
    EXPECT_TRUE(renderer.errorText().isEmpty());
    EXPECT_EQ(renderer.texWidth, 750);
    EXPECT_EQ(renderer.texHeight, 750);

    GLint bound = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(static_cast<GLuint>(bound), framebuffer());
    EXPECT_EQ(viewport[0], 3);
    EXPECT_EQ(viewport[3], 60);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLfloat modelview[16] = {};
    // GL returns matrices column by column, so the translation (1, 2, 3) sits in elements 12, 13
    // and 14.
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    EXPECT_FLOAT_EQ(modelview[12], 1.f);
    EXPECT_FLOAT_EQ(modelview[14], 3.f);
    glDisable(GL_LIGHTING);

    const QImage image = textureImage(renderer.texture());
    ASSERT_FALSE(image.isNull());
    saveForPeople(image, "pattern-kind1-red-blue");
    const ColourCount count = countColours(image);
    // Fatal, since the ratio below divides by this count.
    ASSERT_GT(count.blue, 0);
    const double ratio = static_cast<double>(count.red) / static_cast<double>(count.blue);
    // Four fifths red against one fifth blue is 0.8 / 0.2 = 4; anything from 3.9 to 4.1 passes.
    EXPECT_NEAR(ratio, 4.0, 0.1);
    // Only filtering at tile edges blends colours.
    EXPECT_LT(count.other * 50, count.red + count.blue);
    EXPECT_TRUE(drainErrors().empty());
}

// Every kind fills its whole image: no pixel keeps the frame buffer's unset colour, which
// the single tile picture (green) never shows as black.
TEST_F(TextureFBOTest, EveryKindCoversItsImage)
{
    const QString green = tilePicture("green.png", QColor(0, 255, 0));
    for (int kind = 1; kind <= 21; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        SpliceShape pattern;
        pattern.setShape(kind);
        // Kept small: the coverage, not the size, is what is looked at here.
        pattern.scale(0.2);
        // The number of regions is read after setShape(), and each region gets the picture, so a
        // dark pixel can't come from a region left without one.
        for (int r = 0; r < pattern.regionCount(); ++r)
            pattern.setPictureName(r, green);
        TextureFBO renderer(nullptr, &pattern);
        ASSERT_TRUE(renderer.isValid()) << renderer.errorText().toStdString();
        const QImage image = textureImage(renderer.texture());
        long long dark = 0;
        // The tile's green is 255 and the unset black's is 0; 128 splits them halfway, so light
        // blending at tile edges is not taken for a gap.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += image.pixelColor(x, y).green() < 128 ? 1 : 0;
        EXPECT_EQ(dark, 0);
    }
}

TEST_F(TextureFBOTest, TooLargeAPatternFailsWithAMessage)
{
    SpliceShape pattern;
    pattern.setShape(15);  // 5700 x 5700 units
    // Four times 5700 asks for 22800 units a side.
    pattern.scale(4.0);
    GLint before = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    TextureFBO renderer(nullptr, &pattern);
    EXPECT_FALSE(renderer.isValid());
    EXPECT_EQ(renderer.texture(), 0u);
    EXPECT_TRUE(renderer.errorText().contains(QStringLiteral("太大"))) << renderer.errorText().toStdString();
    GLint after = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    // A failed construction must also leave the caller's frame buffer bound.
    EXPECT_EQ(after, before);

    // A shape without a kind has nothing to draw; that too must give an invalid renderer with a
    // message.
    SpliceShape empty;
    TextureFBO none(nullptr, &empty);
    EXPECT_FALSE(none.isValid());
    EXPECT_FALSE(none.errorText().isEmpty());
}

TEST_F(TextureFBOTest, MissingPictureDrawsWhiteAndAPictureIsDrawnOnce)
{
    SpliceShape pattern;
    pattern.setShape(2);
    // Never written to disk. An unreadable tile is no failure: the renderer stays valid and the
    // region comes out white.
    pattern.setPictureName(0, m_dir.filePath("absent.png"));
    pattern.setPictureName(1, m_dir.filePath("absent.png"));
    TextureFBO renderer(nullptr, &pattern);
    ASSERT_TRUE(renderer.isValid());
    const QImage image = textureImage(renderer.texture());
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(255, 255, 255));

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The same pattern with a picture handed in directly: it is drawn as a single copy, although
    // the pattern has two regions named.
    TextureFBO once(nullptr, &pattern, &picture);
    ASSERT_TRUE(once.isValid());
    EXPECT_EQ(once.drawnCopies().size(), 1);
}
