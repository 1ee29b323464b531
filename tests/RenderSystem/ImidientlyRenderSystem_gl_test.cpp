// The 3D renderer's set-up on a real context: GLEW and the effect-frame
// check, the frame choice, the sky box of each time of day and the release of
// its GL objects.
#include "support/GLTestFixture.h"
#include "support/TestPaths.h"

#include "RenderSystem/ImidientlyRenderSystem.h"
#include "StdoutCapture.h"
#include "math/VECTOR3D.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Drives CImidientlyRS on a live GL context and judges it by what GL reports back: texture sizes
// and texels, drawn pixels, program state and which names still exist. The tests run in
// RendererTest, which brings the context up first and then sends Qt messages to a collector, so
// that the warnings of a sky box load can be counted. Every test builds its own local renderer and
// releases it through releaseGL or the destructor. Because GL names and bindings belong to the
// context, the order matters: ids are noted before a release, and the context is made current
// again before they are looked up.
std::vector<std::string>& warnings()
{
    static std::vector<std::string> list;
    return list;
}

// Drops messages that are not warnings, so debug output can't disturb a count of warnings. Nothing
// is passed on to the previous handler while this one is installed.
void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings().push_back(text.toStdString());
}

// Reads one property of mipmap level 0; besides width and height it also serves for the internal
// format. It leaves the texture bound, and callers build on that: middleTexel reads the image and
// the evening test reads the wrap and filter settings of whatever is bound.
GLint textureSize(GLuint texture, GLenum which)
{
    // Stays -1 if GL refuses the query and writes nothing, which no expected size can match.
    GLint v = -1;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, which, &v);
    return v;
}

// The texel in the middle of a texture, as RGBA bytes.
QRgb middleTexel(GLuint texture)
{
    const int w = textureSize(texture, GL_TEXTURE_WIDTH);
    const int h = textureSize(texture, GL_TEXTURE_HEIGHT);
    std::vector<GLubyte> texels(size_t(w * h * 4));
    // Rows are written without gaps, so the image fits the w * h * 4 bytes exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // For 256 x 256 this is row 128, column 128, so byte (128 * 256 + 128) * 4 = 131584. A 1 x 1
    // texture gives offset 0.
    const GLubyte* p = &texels[size_t(((h / 2) * w + w / 2) * 4)];
    return qRgba(p[0], p[1], p[2], p[3]);
}

// The largest difference in one colour channel, with alpha left out: (10, 20, 30) against (12, 20,
// 25) gives 5. Callers allow a few steps, since scaling and filtering don't reproduce a picture's
// bytes exactly.
int distance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

class RendererTest : public GLTestFixture
{
protected:
    void SetUp() override
    {
        // In this style the child of a death test starts the test program afresh and runs SetUp
        // itself, instead of going on with a forked copy of this process and its GL context. The
        // test of missing driver features depends on it.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        GLTestFixture::SetUp();
        // The list is static and outlives a test. It is emptied, and the handler installed, after
        // the context is up, so messages from making the context aren't counted.
        warnings().clear();
        m_previousHandler = qInstallMessageHandler(collectWarnings);
    }
    void TearDown() override
    {
        // The previous handler returns before the context goes, so messages from the teardown take
        // their usual way.
        qInstallMessageHandler(m_previousHandler);
        GLTestFixture::TearDown();
    }

    // The seven names in a fixed order: the white texture, then faces 0 to 5. They are copies, so
    // they can still be looked up after the renderer has let go of them.
    std::vector<GLuint> rendererTextures(const CImidientlyRS& rs) const
    {
        std::vector<GLuint> ids{rs.getWhiteTexture()};
        for (int i = 0; i < 6; ++i)
            ids.push_back(rs.getSkyTexture(i));
        return ids;
    }

    // A camera at `eye` looking down -z, as the view's cameras load it.
    void camera(const VECTOR3D& eye)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The half width equals the near distance, 0.1 to 0.1, which is 45 degrees to either side
        // and 90 degrees in all. One face of a cube around the eye then fills the view exactly.
        glFrustum(-0.1, 0.1, -0.1, 0.1, 0.1, 10000);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(-eye.x, -eye.y, -eye.z);
    }

    QtMessageHandler m_previousHandler = nullptr;
};

}

TEST_F(RendererTest, InitGLFindsTheEffectFrameAndLoadsTheLightingProgram)
{
    CImidientlyRS rs;
    // What initGL prints is caught and shown only when an expectation fails.
    const std::string out = capturedStdout([&] { rs.initGL(); });
    EXPECT_TRUE(rs.effectFrameAvailable()) << out;
    EXPECT_TRUE(rs.capabilities().glsl);
    EXPECT_TRUE(rs.capabilities().framebufferObjects);
    EXPECT_TRUE(rs.capabilities().floatTextures);
    GLint linked = GL_FALSE;
    glGetProgramiv(rs.getLightingProgram().programId(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE) << out;
    EXPECT_TRUE(drainErrors().empty());
    rs.releaseGL();
}

TEST_F(RendererTest, FrameChoiceFollowsRenderModeAndViewMode)
{
    CImidientlyRS rs;
    capturedStdout([&] { rs.initGL(); });
    ASSERT_TRUE(rs.effectFrameAvailable());
    struct Case
    {
        int renderMode;
        int viewMode;
        bool effect;
    };
    const Case cases[] = {
        {11118, 0, false},  // the plan view always gets the fast frame
        {11118, 1, true},   {11118, 2, true}, {11116, 1, false}, {11116, 2, false},
        {12345, 1, false},  // any other mode behaves as speed priority
    };
    for (const Case& c : cases) {
        // One renderer goes through the rows, so the answer has to follow the latest mode. The
        // view mode isn't stored; it is handed over with the question.
        rs.setRenderMode(c.renderMode);
        EXPECT_EQ(rs.usesEffectFrame(c.viewMode), c.effect) << c.renderMode << " " << c.viewMode;
    }
    rs.releaseGL();
}

TEST_F(RendererTest, MissingDriverFeaturesTurnTheEffectFrameOff)
{
    // Mesa can hide extensions from a context (not frame-buffer objects,
    // which it always has).
    struct Case
    {
        const char* variable;
        const char* value;
        const char* reported;
    };
    const Case cases[] = {
        {"MESA_EXTENSION_OVERRIDE", "-GL_ARB_texture_rg", "float textures"},
        {"MESA_EXTENSION_OVERRIDE", "-GL_ARB_fragment_shader", "GLSL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The child process makes its context with the feature taken away.
        setenv(c.variable, c.value, 1);
        // The child has to exit with 0 and its stderr has to match the pattern, which is why
        // stdout is redirected there. _Exit runs no destructors and flushes nothing, hence the
        // explicit fflush before it. The pattern's ".*" allows further missing features to be
        // listed before the expected one.
        EXPECT_EXIT(
            {
                TESSALY_STDOUT_TO_STDERR();
                CImidientlyRS rs;
                rs.initGL();
                rs.setRenderMode(11118);
                // Without GLSL no program is built at all.
                const bool programAsExpected =
                    rs.capabilities().glsl == (rs.getLightingProgram().programId() != 0);
                const bool noError = glGetError() == GL_NO_ERROR;
                std::fflush(stdout);
                std::_Exit(!rs.effectFrameAvailable() && !rs.usesEffectFrame(1) && programAsExpected && noError ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), std::string("Effect rendering is off \\(the driver lacks .*") + c.reported);
        // Contexts made later in this process must get their extensions back.
        unsetenv(c.variable);
    }
}

TEST_F(RendererTest, FailedGlewInitIsReportedAndLeavesTheFastFrame)
{
    CImidientlyRS rs;
    // Asks for the effect mode, so that the fast frame below is due to the failed set-up and not
    // to the mode.
    rs.setRenderMode(11118);
    // With no current context glewInit has nothing to query and fails.
    m_gl.doneCurrent();
    const std::string out = capturedStdout([&] { rs.initGL(); });
    // The context is needed again by the renderer's destructor and by the fixture's teardown.
    ASSERT_TRUE(m_gl.makeCurrent());
    EXPECT_NE(out.find("glewInit failed: "), std::string::npos) << out;
    EXPECT_FALSE(rs.effectFrameAvailable());
    EXPECT_FALSE(rs.usesEffectFrame(1));
    EXPECT_EQ(rs.getLightingProgram().programId(), 0u);
    EXPECT_FALSE(rs.hasGLResources());
}

TEST_F(RendererTest, EveningLoadsItsSixFacesAndTheWhiteTexture)
{
    CImidientlyRS rs;
    // Setting the time loads the textures at once, and initGL need not have run before.
    rs.setTimeOfDay(11120);
    EXPECT_EQ(rs.timeOfDay(), 11120);
    EXPECT_TRUE(warnings().empty());
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const GLuint id = rs.getSkyTexture(i);
        ASSERT_TRUE(glIsTexture(id));
        EXPECT_EQ(textureSize(id, GL_TEXTURE_WIDTH), 256);
        // Three components, as the faces are uploaded.
        EXPECT_EQ(textureSize(id, GL_TEXTURE_INTERNAL_FORMAT), 3);
    }
    // The back face holds the evening picture, the right way up.
    QImage back(QStringLiteral("./SkyBox/BackEvening1.jpg"));
    ASSERT_FALSE(back.isNull());
    // GL counts rows from the bottom and QImage from the top. In a picture 256 high, texel row 128
    // is picture row 255 - 128 = 127, hence the - 1. A face loaded upside down would miss this
    // row.
    EXPECT_LE(distance(middleTexel(rs.getSkyTexture(2)), back.pixel(back.width() / 2, back.height() / 2 - 1)), 2);

    const GLuint white = rs.getWhiteTexture();
    EXPECT_EQ(textureSize(white, GL_TEXTURE_WIDTH), 1);
    // The alpha is 1 out of 255, not full opacity.
    EXPECT_EQ(middleTexel(white), qRgba(255, 255, 255, 1));
    GLint param = 0;
    // Asks about the white texture, which middleTexel has left bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &param);
    EXPECT_EQ(param, GL_REPEAT);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &param);
    EXPECT_EQ(param, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_TRUE(drainErrors().empty());
    rs.releaseGL();
}

TEST_F(RendererTest, LoadingTwiceLeavesSevenTextures)
{
    CImidientlyRS rs;
    rs.loadSkyBox();
    const std::vector<GLuint> first = rendererTextures(rs);
    rs.setTimeOfDay(11122);
    const std::vector<GLuint> second = rendererTextures(rs);
    for (GLuint id : second)
        EXPECT_TRUE(glIsTexture(id)) << id;
    for (GLuint id : first) {
        // GL may hand out a deleted name again. An old id therefore counts as released if it is
        // among the new ones or is no longer a texture.
        const bool reused = std::find(second.begin(), second.end(), id) != second.end();
        EXPECT_TRUE(reused || !glIsTexture(id)) << id;
    }
    rs.releaseGL();
    for (GLuint id : second)
        EXPECT_FALSE(glIsTexture(id)) << id;
}

TEST_F(RendererTest, MissingNoonTopGivesOneWarningAndADarkBlueFace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("SkyBox")));
    // Five of the six noon faces are copied; the top one is left out.
    for (const char* name : {"DownNoon", "LeftNoon", "BackNoon", "FrontNoon", "RightNoon"}) {
        const QString file = QStringLiteral("SkyBox/%1.jpg").arg(QLatin1String(name));
        ASSERT_TRUE(QFile::copy(QDir::current().filePath(file), dir.filePath(file)));
    }
    const QString previous = QDir::currentPath();
    // The renderer opens its faces by relative path, so changing the working folder is enough to
    // point it at the incomplete set. The copies above had to come first, because they are read
    // from the old folder.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    CImidientlyRS rs;
    rs.setTimeOfDay(11121);
    // Goes back before the first assertion on the result: a failing ASSERT leaves the test at
    // once, and later tests would then look for their pictures in a deleted folder.
    QDir::setCurrent(previous);

    ASSERT_EQ(warnings().size(), 1u);
    EXPECT_EQ(warnings()[0], "Could not read image file, using single-color instead.");
    const GLuint up = rs.getSkyTexture(3);
    EXPECT_EQ(textureSize(up, GL_TEXTURE_WIDTH), 128);
    EXPECT_EQ(textureSize(up, GL_TEXTURE_HEIGHT), 128);
    EXPECT_EQ(middleTexel(up), qRgba(0, 0, 20, 255));
    // The other faces are the pictures.
    EXPECT_EQ(textureSize(rs.getSkyTexture(2), GL_TEXTURE_WIDTH), 256);
    rs.releaseGL();
}

TEST_F(RendererTest, SkyCubeFollowsTheEyeAndEverythingDrawnAfterCoversIt)
{
    CImidientlyRS rs;
    rs.loadSkyBox();  // noon
    QImage back(QStringLiteral("./SkyBox/BackNoon.jpg"));
    QImage up(QStringLiteral("./SkyBox/UpNoon.jpg"));
    ASSERT_FALSE(back.isNull());
    // A quarter up the view (90 degrees wide) is a quarter down the picture.
    const QRgb backSky = back.pixel(back.width() / 2, back.height() / 4);
    // The faces are modulated by the current colour.
    glColor4f(1, 1, 1, 1);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    // The second eye is far from the origin. A cube fixed in the world would show something else
    // there, while one that moves with the eye gives the same pixel.
    for (const VECTOR3D& eye : {VECTOR3D(0, 0, 0), VECTOR3D(500, 170, -2000)}) {
        SCOPED_TRACE(eye.x);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        camera(eye);
        rs.drawSkyBoxAt(eye);
        // Three quarters up the window is halfway from its centre to its top edge. With 45 degrees
        // above the centre that is also halfway up the face's upper half, a quarter down the
        // picture.
        EXPECT_LE(distance(pixel(width() / 2, height() * 3 / 4), backSky), 6);
        // The corner must not keep the magenta of the clear, so the cube reaches the edges of the
        // view.
        EXPECT_NE(pixel(2, 2), qRgba(255, 0, 255, 255));
    }
    // State is given back: lighting on, depth writes on.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    // With lighting on, the quad below would not come out in its plain glColor.
    glDisable(GL_LIGHTING);

    // An object far beyond the cube still covers the sky: the cube writes no depth.
    saveImage(QStringLiteral("sky-noon-back"));
    // (loadSkyBox leaves texturing on.)
    glDisable(GL_TEXTURE_2D);
    glColor3f(0, 1, 0);
    glBegin(GL_QUADS);
    // The quad lies 5000 in front of the eye at z = -2000, inside the far plane of 10000. Its half
    // width of 1000 covers the middle fifth of the view, the centre pixel included.
    glVertex3f(500 - 1000, 170 - 1000, -2000 - 5000);
    glVertex3f(500 + 1000, 170 - 1000, -2000 - 5000);
    glVertex3f(500 + 1000, 170 + 1000, -2000 - 5000);
    glVertex3f(500 - 1000, 170 + 1000, -2000 - 5000);
    glEnd();
    EXPECT_EQ(pixel(width() / 2, height() / 2), qRgba(0, 255, 0, 255));
    glColor4f(1, 1, 1, 1);

    // Looking up shows the top face with the sun in its middle.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    camera(VECTOR3D(0, 0, 0));
    // Turning the world by -90 degrees about x brings +y to -z, the direction the camera looks in.
    glRotatef(-90, 1, 0, 0);
    rs.drawSkyBoxAt(VECTOR3D(0, 0, 0));
    saveImage(QStringLiteral("sky-noon-up"));
    EXPECT_LE(distance(pixel(width() / 2, height() / 2), up.pixel(up.width() / 2, up.height() / 2)), 6);
    EXPECT_TRUE(drainErrors().empty());
    rs.releaseGL();
}

TEST_F(RendererTest, ReleaseGivesBackEveryGLObject)
{
    CImidientlyRS rs;
    capturedStdout([&] { rs.initGL(); });
    rs.loadSkyBox();
    ASSERT_TRUE(rs.hasGLResources());
    const std::vector<GLuint> textures = rendererTextures(rs);
    // Noted before the release, because afterwards the renderer can no longer be asked for it.
    const GLuint program = rs.getLightingProgram().programId();
    rs.releaseGL();
    EXPECT_FALSE(rs.hasGLResources());
    for (GLuint id : textures)
        EXPECT_FALSE(glIsTexture(id));
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(RendererTest, DestructionReleasesWithAContextAndMakesNoGLCallWithout)
{
    std::vector<GLuint> released;
    {
        CImidientlyRS rs;
        rs.loadSkyBox();
        released = rendererTextures(rs);
    }
    for (GLuint id : released)
        EXPECT_FALSE(glIsTexture(id));

    std::vector<GLuint> kept;
    GLuint program = 0;
    {
        CImidientlyRS rs;
        capturedStdout([&] { rs.initGL(); });
        rs.loadSkyBox();
        kept = rendererTextures(rs);
        program = rs.getLightingProgram().programId();
        // The context is put away inside the block, so the destructor at its end runs without one.
        m_gl.doneCurrent();
    }
    ASSERT_TRUE(m_gl.makeCurrent());
    // Nothing was deleted behind the context's back.
    for (GLuint id : kept)
        EXPECT_TRUE(glIsTexture(id));
    EXPECT_TRUE(glIsProgram(program));
    // The renderer that knew these names is gone, so the test deletes them itself.
    glDeleteTextures(GLsizei(kept.size()), kept.data());
    glDeleteProgram(program);
}
