#include "support/GLTestFixture.h"
#include "view/OverlayText.h"

#include <QFont>

namespace {

class OverlayTextTest : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        resizeFramebuffer(400, 300);
        glViewport(0, 0, 400, 300);
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The plan seen from above: scene x to the right, scene z downwards.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-200, 200, -150, 150, -1000, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotated(90.0, 1.0, 0.0, 0.0);
    }

    // Green pixels in the rectangle (GL coordinates, y from the bottom).
    int greenPixels(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const QRgb p = pixel(x, y);
                n += qGreen(p) > 180 && qRed(p) < 100 && qBlue(p) < 100;
            }
        return n;
    }
};

TEST_F(OverlayTextTest, TextsLandAtTheirScenePointAndLeaveTheStateAsItWas)
{
    QFont font(QStringLiteral("Times"), 12);
    font.setBold(true);
    OverlayText texts;
    // Scene (-100, 5, -80): 100 left of the centre and, seen from above, 80 up.
    texts.add(-100.0, 5.0, -80.0, QStringLiteral("3000 mm"), font, QColor(0, 255, 0));
    ASSERT_EQ(texts.labels().size(), 1u);
    EXPECT_NEAR(texts.labels()[0].at.x(), 100.0, 1.0);
    EXPECT_NEAR(texts.labels()[0].at.y(), 230.0, 1.0);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    GLdouble before[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    texts.draw();
    EXPECT_TRUE(texts.labels().empty());
    saveImage(QStringLiteral("overlay-text"));

    // The text starts at the point, on its baseline: green right of and above it, none in
    // the opposite corner of the picture.
    EXPECT_GT(greenPixels(100, 228, 180, 250), 20);
    EXPECT_EQ(greenPixels(220, 20, 400, 140), 0);

    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLdouble after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(after[i], before[i]) << i;
    GLint texture = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    EXPECT_EQ(texture, 0);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(OverlayTextTest, APointOutsideTheDepthRangeGivesNoText)
{
    OverlayText texts;
    texts.add(0.0, 5000.0, 0.0, QStringLiteral("far"), QFont(), Qt::green);
    EXPECT_TRUE(texts.labels().empty());
    texts.draw();
    EXPECT_TRUE(drainErrors().empty());
}

} // namespace
