#include "support/GLTestFixture.h"

#include "GLCapture.h"
#include "UnderlayFixtures.h"
#include "Scene/BasePanel.h"

#include <GL/glu.h>

#include <QFile>
#include <QOpenGLWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <map>

namespace {

// Grey levels of the drawing, as bytes.
int grey(float level)
{
    return static_cast<int>(std::lround(level * 255));
}

// The top view of the plan: scene x to the right, scene z downwards, one centimetre a
// pixel with the plan origin on pixel (128, 128) of a 256 x 256 view.
void topView(double halfWidth = 128)
{
    const double k = halfWidth / 128;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-128.5 * k, 127.5 * k, -128.5 * k, 127.5 * k, 1, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 500, 0, 0, 0, 0, 0, 0, -1);
}

class BasePanelGL : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_picture = m_dir.filePath(QStringLiteral("plan.png"));
        // 160 x 100 pixels: at scale 0.5 a quad 240 x 150 around the origin.
        ASSERT_TRUE(fixtures::twoColourPicture(160, 100).save(m_picture));
        clear();
        topView();
    }

    void clear()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The colour at scene point (x, z) of the top view.
    QRgb at(int x, int z) const { return pixel(x + 128, 128 - z); }

    // The level within one step of rounding.
    static bool isGrey(QRgb p, int level)
    {
        return std::abs(qRed(p) - level) <= 1 && qGreen(p) == qRed(p) && qBlue(p) == qRed(p);
    }

    QTemporaryDir m_dir;
    QString m_picture;
};

} // namespace

TEST_F(BasePanelGL, GroundGridAndAxisCross)
{
    CBasePanel panel(240, 240);  // corners at +-120
    glColor3f(0.1f, 0.2f, 0.3f);
    glEnable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    panel.drawGround(nullptr);
    saveImage(QStringLiteral("base-panel-grid"));

    struct Sample {
        const char* what;
        int x, z;
        int level;  // grey level, or -1 for red
    };
    const Sample samples[] = {
        {"ground", -110, -110, grey(0.75f)},
        {"ground near the far corner", 110, 110, grey(0.75f)},
        {"line x = -120 (the corner)", -120, -110, grey(0.7f)},
        {"line x = -100", -100, -110, grey(0.58f)},
        {"line x = -80", -80, -110, grey(0.7f)},
        {"line x = 0", 0, -110, grey(0.58f)},
        {"line x = 100", 100, 70, grey(0.58f)},
        {"line z = -120", -110, -120, grey(0.7f)},
        {"line z = -100", -110, -100, grey(0.4f)},
        {"line z = 20", -110, 20, grey(0.7f)},
        {"line z = 100", 50, 100, grey(0.4f)},
        {"axis along x", 25, 0, -1},
        {"axis along z", 0, -25, -1},
        {"past the axis", 35, 0, grey(0.4f)},
        {"outside the panel", 125, 0, 0},
    };
    for (const Sample& s : samples) {
        const QRgb p = at(s.x, s.z);
        const bool expected = s.level < 0 ? qRed(p) == 255 && qGreen(p) == 0 && qBlue(p) == 0 : isGrey(p, s.level);
        EXPECT_TRUE(expected) << s.what << ": " << qRed(p) << " " << qGreen(p) << " " << qBlue(p);
    }

    // The caller gets lighting and texturing on, colour material off, culling off and the
    // depth test on; the current colour is the axis cross's red (saved after the cross, so
    // the underlay's white does not leak out).
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 0.0f);
    EXPECT_EQ(colour[2], 0.0f);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(BasePanelGL, TheFullPanelHas5001LinesEachWayDarkerEvery100)
{
    CBasePanel panel(100000, 100000);
    topView(60000);
    struct Count {
        int lines = 0;
        int dark = 0;
        int darkOffTheHundreds = 0;
    };
    std::map<std::string, Count> counts;
    int quads = 0;
    for (const glcapture::Primitive& p : glcapture::feedback([&] { panel.drawGround(nullptr); }, 1 << 21)) {
        if (p.token == GL_POLYGON_TOKEN) {
            ++quads;
            continue;
        }
        if (p.token != GL_LINE_TOKEN || p.colours[0][1] == 0.0f)
            continue;  // the red axis cross
        const bool constantX = std::fabs(p.window[0][0] - p.window[1][0]) < 1e-3f;
        // Back to scene units (see topView): x = (wx - 128.5) k and z = (128.5 - wy) k.
        const double k = 60000.0 / 128;
        const double w = constantX ? p.window[0][0] - 128.5 : 128.5 - p.window[0][1];
        const long position = std::lround(w * k);
        Count& c = counts[constantX ? "along z" : "along x"];
        ++c.lines;
        const float level = p.colours[0][0];
        const bool dark = std::fabs(level - (constantX ? 0.58f : 0.4f)) < 1e-3f;
        if (!dark) {
            EXPECT_NEAR(level, 0.7f, 1e-3f);
        }
        c.dark += dark;
        // Window positions carry some rounding: a dark line must lie on a hundred.
        const long nearestHundred = std::lround(position / 100.0) * 100;
        if (dark && std::labs(position - nearestHundred) > 2)
            ++c.darkOffTheHundreds;
    }
    EXPECT_GE(quads, 1);  // the ground
    for (const char* direction : {"along z", "along x"}) {
        EXPECT_EQ(counts[direction].lines, 5001) << direction;
        EXPECT_EQ(counts[direction].dark, 1001) << direction;
        EXPECT_EQ(counts[direction].darkOffTheHundreds, 0) << direction;
    }
    EXPECT_TRUE(drainErrors().empty());
}

// Whatever the case of its suffix: the import dialogs offer ".PNG" and ".DXF" files too.
TEST_F(BasePanelGL, APictureUnderlayIsDrawnOverTheGridUnlessHiddenOrMissing)
{
    QFile::copy(m_picture, m_dir.filePath(QStringLiteral("PLAN.PNG")));
    struct Case {
        const char* what;
        QString path;
        bool hidden;
        double scale;
        bool drawn;
        int halfWidth;  // of the quad, scene units (where it is drawn)
    };
    const Case cases[] = {
        {"picture at scale 0.4", m_picture, false, 0.4, true, 96},
        {"picture at scale 0.25", m_picture, false, 0.25, true, 60},
        {"hidden picture", m_picture, true, 0.5, false, 96},
        {"capital suffix", m_dir.filePath(QStringLiteral("PLAN.PNG")), false, 0.4, true, 96},
        {"missing file", m_dir.filePath(QStringLiteral("gone.png")), false, 0.5, false, 96},
        {"no underlay", QStringLiteral(" "), false, 0.5, false, 96},
    };
    for (const Case& c : cases) {
        CBasePanel panel(240, 240);
        fixtures::TestUnderlay underlay;
        underlay.path = m_picture;
        const PlanUnderlay::Scope installed(&underlay);
        panel.loadBackgroundTexture();
        ASSERT_NE(panel.textureId(), 0u) << c.what;
        underlay.path = c.path;
        underlay.hidden = c.hidden;
        underlay.scale = c.scale;
        clear();
        panel.drawGround(nullptr);

        // The picture's top half (red) lies toward -z, its bottom half (blue) toward +z.
        const QRgb top = at(c.halfWidth / 2, -30);
        const QRgb bottom = at(c.halfWidth / 2, 30);
        if (c.drawn) {
            EXPECT_EQ(top, qRgba(255, 0, 0, 255)) << c.what;
            EXPECT_EQ(bottom, qRgba(0, 0, 255, 255)) << c.what;
            // 1.5 scene units a scaled pixel: the quad ends at 1.5 w.
            EXPECT_TRUE(isGrey(at(c.halfWidth + 3, -30), grey(0.75f))) << c.what;
            EXPECT_TRUE(isGrey(at(-c.halfWidth - 3, -30), grey(0.75f))) << c.what;
        } else {
            EXPECT_TRUE(isGrey(top, grey(0.75f))) << c.what;
            EXPECT_TRUE(isGrey(bottom, grey(0.75f))) << c.what;
        }
        EXPECT_EQ(underlay.dxfPaints, 0) << c.what;
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[1], 0.0f) << c.what;  // not the underlay's white
    }
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(BasePanelGL, UnderlayTexturesAreMadeInTheContextAndReleased)
{
    fixtures::TestUnderlay underlay;
    underlay.path = m_picture;
    underlay.scale = 0.5;
    GLuint last = 0;
    {
        CBasePanel panel(240, 240);
        const PlanUnderlay::Scope installed(&underlay);

        // Read while no context is current: uploaded by the next drawing.
        m_gl.doneCurrent();
        panel.loadBackgroundTexture();
        ASSERT_TRUE(m_gl.makeCurrent());
        EXPECT_TRUE(panel.hasPendingTexture());
        EXPECT_EQ(panel.textureId(), 0u);
        panel.drawGround(nullptr);
        EXPECT_FALSE(panel.hasPendingTexture());
        const GLuint first = panel.textureId();
        EXPECT_TRUE(glIsTexture(first));
        EXPECT_EQ(at(60, -30), qRgba(255, 0, 0, 255));

        // A picture that does not read: one dark colour, 128 x 128. The first texture goes.
        underlay.path = m_dir.filePath(QStringLiteral("broken.png"));
        {
            QFile broken(underlay.path);
            ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
            broken.write("not a picture");
        }
        panel.loadBackgroundTexture();
        last = panel.textureId();
        ASSERT_TRUE(glIsTexture(last));
        if (last != first) {
            EXPECT_FALSE(glIsTexture(first));
        }
        glBindTexture(GL_TEXTURE_2D, last);
        GLint w = 0;
        GLint h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        EXPECT_EQ(w, 128);
        EXPECT_EQ(h, 128);
        std::vector<GLubyte> texels(static_cast<size_t>(w * h * 4));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        for (size_t i = 0; i < texels.size(); i += 4) {
            ASSERT_EQ(texels[i], 0) << i;
            ASSERT_EQ(texels[i + 1], 0) << i;
            ASSERT_EQ(texels[i + 2], 12) << i;
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    EXPECT_FALSE(glIsTexture(last));
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(BasePanelGL, APickAnywhereOnThePanelHitsTheGround)
{
    CBasePanel panel(240, 240);
    GLint viewport[4] = {0, 0, width(), height()};
    struct Case {
        int x, y;
        bool hit;
    };
    const Case cases[] = {{128, 128, true}, {10, 10, true}, {245, 20, true}, {252, 128, false}, {128, 3, false}};
    for (const Case& c : cases) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPickMatrix(c.x, c.y, 5, 5, viewport);
        glOrtho(-128.5, 127.5, -128.5, 127.5, 1, 1000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 500, 0, 0, 0, 0, 0, 0, -1);
        const auto hits = glcapture::select([&] { panel.drawPickQuad(); });
        if (c.hit) {
            ASSERT_EQ(hits.size(), 1u) << c.x << "," << c.y;
            EXPECT_EQ(hits[0], (glcapture::NameStack{11115, 120}));
        } else {
            EXPECT_TRUE(hits.empty()) << c.x << "," << c.y;
        }
    }
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(drainErrors().empty());
}

namespace {

// A 3D view that draws the ground panel in the plan view's way and then a green square
// of its own, as the editor's later overlays do.
class PanelView : public QOpenGLWidget
{
public:
    explicit PanelView(CBasePanel* panel) : m_panel(panel) { resize(256, 256); }

    bool depthTestAfterGround = false;

protected:
    void paintGL() override
    {
        glViewport(0, 0, 256, 256);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        topView();
        m_panel->drawGround(this);
        depthTestAfterGround = glIsEnabled(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glColor3f(0, 1, 0);
        glBegin(GL_QUADS);
        glVertex3i(60, 5, 60);
        glVertex3i(100, 5, 60);
        glVertex3i(100, 5, 100);
        glVertex3i(60, 5, 100);
        glEnd();
    }

private:
    CBasePanel* m_panel;
};

} // namespace

TEST_F(BasePanelGL, ADxfUnderlayIsPaintedOverTheViewInItsPixels)
{
    const QString dxf = m_dir.filePath(QStringLiteral("plan.dxf"));
    const QString capitals = m_dir.filePath(QStringLiteral("PLAN.DXF"));
    for (const QString& path : {dxf, capitals}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0\nEOF\n");
    }
    struct Case {
        const char* what;
        QString path;
        bool hidden;
        bool painted;
    };
    const Case cases[] = {
        {"dxf underlay", dxf, false, true},
        {"hidden", dxf, true, false},
        {"capital suffix", capitals, false, true},
    };
    for (const Case& c : cases) {
        CBasePanel panel(240, 240);
        fixtures::TestUnderlay underlay;
        underlay.path = c.path;
        underlay.hidden = c.hidden;
        underlay.paintDxf = [](QPainter* painter) {
            // A blue line down the view's left part, in widget pixels (y downwards).
            painter->setPen(QPen(QColor(0, 0, 255), 5));
            painter->drawLine(40, 20, 40, 236);
        };
        const PlanUnderlay::Scope installed(&underlay);
        PanelView view(&panel);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        const QImage frame = view.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(frame.isNull());

        EXPECT_EQ(underlay.dxfPaints > 0, c.painted) << c.what;
        const QRgb line = frame.pixel(40, 128 - 50);
        EXPECT_EQ(line, c.painted ? qRgb(0, 0, 255) : qRgb(191, 191, 191)) << c.what;
        // Fixed-function drawing goes on after the painter: the green square shows, the
        // grid around it too, and the depth test is on.
        EXPECT_EQ(frame.pixel(128 + 80, 128 + 80), qRgb(0, 255, 0)) << c.what;
        EXPECT_EQ(frame.pixel(128 - 110, 128 + 110), qRgb(191, 191, 191)) << c.what;
        EXPECT_TRUE(view.depthTestAfterGround) << c.what;
        m_gl.makeCurrent();
    }
}
