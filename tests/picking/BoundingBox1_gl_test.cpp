#include "support/GLTestFixture.h"

#include "Scene/GLCapture.h"
#include "picking/BoundingBox1.h"

#include <GL/glu.h>

#include <cmath>

namespace {

using glcapture::Point;

// An orthographic view of the cube -500..500 on the 256 x 256 frame buffer, so that
// window coordinates turn back into scene coordinates.
class BoundingBox1GL : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-500, 500, -500, 500, -500, 500);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    static Point scenePoint(const Point& w)
    {
        return {(w[0] / 128.0f - 1) * 500, (w[1] / 128.0f - 1) * 500, -(2 * w[2] - 1) * 500};
    }

    // The lines drawn, in scene coordinates, each checked to be red.
    std::vector<std::array<Point, 2>> redLines(const std::function<void()>& draw)
    {
        std::vector<std::array<Point, 2>> lines;
        for (const glcapture::Primitive& p : glcapture::feedback(draw)) {
            EXPECT_EQ(p.token, GLenum(GL_LINE_TOKEN));
            if (p.window.size() != 2)
                continue;
            for (const glcapture::Colour& c : p.colours) {
                EXPECT_FLOAT_EQ(c[0], 1);
                EXPECT_FLOAT_EQ(c[1], 0);
                EXPECT_FLOAT_EQ(c[2], 0);
            }
            lines.push_back({scenePoint(p.window[0]), scenePoint(p.window[1])});
        }
        return lines;
    }

    static void expectPoint(const Point& got, const Point& want, const char* what)
    {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], want[k], 0.02f) << what << " axis " << k;
    }

    // Hits of the pick form seen along `eyeOffset` with a 3 x 3 pick region on the centre
    // of the drawn box.
    std::set<GLuint> facesPickedThroughCentre(CBoundingBox1& box, Point centre, Point eyeOffset, Point up)
    {
        GLint viewport[4] = {0, 0, width(), height()};
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluPickMatrix(128, 128, 3, 3, viewport);
        glOrtho(-500, 500, -500, 500, 1, 3000);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        gluLookAt(centre[0] + eyeOffset[0], centre[1] + eyeOffset[1], centre[2] + eyeOffset[2], centre[0],
                  centre[1], centre[2], up[0], up[1], up[2]);
        std::set<GLuint> faces;
        for (const glcapture::NameStack& names : glcapture::select([&] { box.draw(); })) {
            EXPECT_EQ(names.size(), 3u);
            if (names.size() != 3)
                continue;
            EXPECT_EQ(names[0], 11115u);
            EXPECT_EQ(names[1], 100u);
            faces.insert(names[2]);
        }
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        return faces;
    }
};

CBoundingBox1* doorBox(CBoundingBox1& box, double angle)
{
    box.setPosition(100, 50);
    box.setHeight(200);
    box.setWidth(80);
    box.setDepth(48);
    box.setAngle(angle);
    return &box;
}

} // namespace

TEST_F(BoundingBox1GL, TheOutlineIsTheUnitCubePlacedTurnedAndStretched)
{
    struct Case {
        double angle;
        Point corner0;
        Point corner6;
    };
    const Case cases[] = {
        {0, {60, 1, 74}, {140, 201, 26}},
        // A quarter turn about y takes local (x, z) to (z, -x).
        {90, {124, 1, 90}, {76, 201, 10}},
    };
    for (const Case& c : cases) {
        CBoundingBox1 box;
        doorBox(box, c.angle);
        box.corners[0][0] = 77;  // written for a wall: reset by the outline
        glColor4f(0, 1, 0, 1);
        const auto lines = redLines([&] { box.drawOutline(); });
        ASSERT_EQ(lines.size(), 12u) << c.angle;
        // Edges in order (0,1), (1,2), (2,3), (3,0), (4,5), (5,6), (6,7), (7,4), (0,4), ...
        expectPoint(lines[0][0], c.corner0, "corner 0");
        expectPoint(lines[3][1], c.corner0, "corner 0 closing the bottom ring");
        expectPoint(lines[8][0], c.corner0, "corner 0 of the upright edge");
        expectPoint(lines[5][1], c.corner6, "corner 6");
        expectPoint(lines[10][1], c.corner6, "corner 6 of the upright edge");
        for (int e = 0; e < 12; ++e) {
            const double length = std::sqrt(std::pow(lines[e][1][0] - lines[e][0][0], 2) +
                                             std::pow(lines[e][1][1] - lines[e][0][1], 2) +
                                             std::pow(lines[e][1][2] - lines[e][0][2], 2));
            const double expected = e < 8 ? (e % 2 == 0 ? 48 : 80) : 200;
            EXPECT_NEAR(length, expected, 0.05) << "edge " << e;
        }
        EXPECT_EQ(box.corners[0][0], -1);

        // The state comes back: colour, line width, lighting on, matrices untouched.
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[1], 1.0f);
        GLfloat lineWidth = 0;
        glGetFloatv(GL_LINE_WIDTH, &lineWidth);
        EXPECT_EQ(lineWidth, 1.0f);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 1);
        glDisable(GL_LIGHTING);
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(BoundingBox1GL, EdgesDrawTheStoredCornersAsTheyAreEvenWithoutHeight)
{
    CBoundingBox1 box;
    ASSERT_EQ(box.height(), 0.0);
    // A wall's box, written in scene coordinates.
    const double wall[8][3] = {{0, 0, 15},     {0, 0, -15},     {400, 0, -15},   {400, 0, 15},
                               {0, 300, 15},   {0, 300, -15},   {400, 300, -15}, {400, 300, 15}};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            box.corners[i][k] = wall[i][k];

    glMatrixMode(GL_MODELVIEW);
    glTranslatef(-200, -150, 0);  // the current matrix applies; the edges add no placement
    const auto lines = redLines([&] { box.drawEdges(); });
    ASSERT_EQ(lines.size(), 12u);
    for (int e = 0; e < 12; ++e) {
        for (int end = 0; end < 2; ++end) {
            const double* c = wall[CBoundingBox1::edges[e][end]];
            expectPoint(lines[e][end], {float(c[0] - 200), float(c[1] - 150), float(c[2])}, "wall corner");
        }
    }
    EXPECT_EQ(box.corners[2][0], 400);

    // Without height the placed forms draw nothing at all.
    EXPECT_TRUE(glcapture::feedback([&] { box.drawOutline(); }).empty());
    EXPECT_TRUE(glcapture::select([&] { box.draw(); }).empty());
    EXPECT_EQ(box.corners[2][0], 400);
    EXPECT_TRUE(drainErrors().empty());
}

// With colour tracking on (as the 3D view keeps it), the outline's red stays the outline's:
// the lit materials are as they were, tracking is still on and the colour is the caller's.
TEST_F(BoundingBox1GL, TheOutlinesRedIsNoMaterialOfWhatIsDrawnNext)
{
    const struct {
        const char* form;
        void (CBoundingBox1::*draw)();
    } cases[] = {{"outline", &CBoundingBox1::drawOutline}, {"edges", &CBoundingBox1::drawEdges}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        CBoundingBox1 box;
        doorBox(box, 0);
        glColor4f(1, 1, 1, 1);
        glEnable(GL_COLOR_MATERIAL);
        (box.*c.draw)();
        EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
        GLfloat colour[4], ambient[4], diffuse[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(colour[k], 1.0f) << k;
            EXPECT_EQ(ambient[k], 1.0f) << k;
            EXPECT_EQ(diffuse[k], 1.0f) << k;
        }
        glDisable(GL_COLOR_MATERIAL);
        glDisable(GL_LIGHTING);
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(BoundingBox1GL, ThePickFormNamesEachFace)
{
    CBoundingBox1 box;
    doorBox(box, 0);
    const Point centre = {100, 101, 50};  // heights 1 to 201: drawn 1 above its elevation
    struct Case {
        const char* view;
        Point eye;
        Point up;
        std::set<GLuint> faces;
    };
    const Case cases[] = {
        {"from the front (+z)", {0, 0, 1000}, {0, 1, 0}, {3, 5}},
        {"from above", {0, 1000, 0}, {0, 0, -1}, {0, 1}},
        {"from the side (+x)", {1000, 0, 0}, {0, 1, 0}, {2, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(facesPickedThroughCentre(box, centre, c.eye, c.up), c.faces) << c.view;

    // Every face is named once when the whole box is in view.
    std::multiset<GLuint> all;
    for (const glcapture::NameStack& names : glcapture::select([&] { box.draw(); }))
        all.insert(names.back());
    EXPECT_EQ(all, (std::multiset<GLuint>{0, 1, 2, 3, 4, 5}));
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    EXPECT_TRUE(drainErrors().empty());
}
