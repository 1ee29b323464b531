// A drawing's lines drawn with OpenGL in the ground plane, read back from a real frame buffer.
#include "support/GLTestFixture.h"

#include "DxfFixtures.h"

#include "dxf/DXFLine.h"

#include <gtest/gtest.h>

using namespace dxftest;

namespace {

// Looks straight down on the ground plane so that GL point (100 px, 0, 100 py) lands on the
// centre of frame-buffer pixel (px, 255 - py), i.e. widget pixel (px, py) of a 256 x 256 view.
class DXFLineGL : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 25600, -25600, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotated(90, 1, 0, 0);
        glTranslated(50, 0, 50);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glShadeModel(GL_SMOOTH);
    }

    QRgb at(int px, int py) const { return pixel(px, 255 - py); }
};

} // namespace

TEST_F(DXFLineGL, LinesRunFromWhiteToMagentaWhereThePainterWouldPutThem)
{
    DXFDocument doc;
    DXFReader reader(&doc);
    ASSERT_TRUE(readQuietly(reader, fixture("hand_plan.dxf")));
    const DXFExtents box = reader.computeExtents();
    for (const auto& e : doc.getEntities()) {
        e->setViewport(QRect(0, 0, 256, 256), box);
        e->drawGL();
    }
    EXPECT_TRUE(drainErrors().empty());
    saveImage(QStringLiteral("dxf_lines_gl"));

    const DXFMeta& view = *doc.getEntities()[0];
    // The bottom wall from (0, 0) to (400, 0), then the right wall from (400, 0) to (400, 300).
    const struct {
        const char* name;
        double x0, y0, x1, y1;
    } walls[] = {{"bottom wall", 0, 0, 400, 0}, {"right wall", 400, 0, 400, 300}};
    for (const auto& w : walls) {
        SCOPED_TRACE(w.name);
        int lastGreen = 256;
        for (double t : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            const QRgb c = at(view.mapX(w.x0 + (w.x1 - w.x0) * t), view.mapY(w.y0 + (w.y1 - w.y0) * t));
            EXPECT_GE(qRed(c), 250);
            EXPECT_GE(qBlue(c), 250);
            // Green fades from the white start to the magenta end.
            EXPECT_NEAR(qGreen(c), 255 * (1 - t), 20) << t;
            EXPECT_LT(qGreen(c), lastGreen);
            lastGreen = qGreen(c);
        }
    }
    // Circles and arcs are not drawn with GL; away from the lines the buffer stays clear.
    EXPECT_EQ(at(view.mapX(200), view.mapY(200)), qRgba(0, 0, 0, 255));
    EXPECT_EQ(at(view.mapX(200), view.mapY(150)), qRgba(0, 0, 0, 255));
}

TEST_F(DXFLineGL, GivesTheGLStateBack)
{
    DXFLine line(0, 0);
    const double a[3] = {0, 0, 0};
    const double b[3] = {10, 10, 0};
    line.setPoints(a, b);
    DXFExtents box;
    box.top = 10;
    box.right = 10;
    line.setViewport(QRect(0, 0, 256, 256), box);

    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glLineWidth(3.0f);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    GLint depthBefore = -1;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depthBefore);

    line.drawGL();

    GLint depthAfter = -1;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(depthAfter, depthBefore);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 3.0f);
    GLfloat colour[4] = {0, 0, 0, 0};
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.25f);
    EXPECT_FLOAT_EQ(colour[2], 0.75f);
    EXPECT_TRUE(drainErrors().empty());
    // Drawn with lighting and texturing off, so the ends keep their own colours.
    const QRgb start = at(line.mapX(0.5), line.mapY(0.5));
    EXPECT_GE(qGreen(start), 200);
}
