// The shader files of the working folder: every one compiles and links with
// its partner on this driver, keeps the uniforms the renderer sets, and does
// what the passes expect of it.
#include "support/GLTestFixture.h"

#include "RenderSystem/GBufferFBO.h"
#include "RenderSystem/GLSLProgram.h"
#include "RenderSystem/Shader.h"
#include "RenderSystem/ShadowMapFBO.h"
#include "StdoutCapture.h"
#include "math/VECTOR2D.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <stdexcept>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// One row of the table that drives these tests: the two source files of a program, the names its
// stages are registered under, and the uniforms that must survive linking. build() turns a row
// into a linked program, named() finds one by its fragment stage, and the tests draw simple shapes
// with it and read the pixels or texels back. A program added to the table is covered by the file,
// link and pass-name tests without further code.
struct NamedProgram
{
    // Paths are relative to the working folder, so the tests have to be started from the one that
    // holds Shaders.
    const char* vertexFile;
    const char* vertexName;
    const char* fragmentFile;
    const char* fragmentName;
    // May be empty, as for the G-buffer pass; then only compiling and linking are checked.
    std::vector<const char*> uniforms;
};

// The programs of the effect frame with the uniforms it sets on each.
const NamedProgram kPrograms[] = {
    {"./Shaders/ShadowMapPass.vs", "ShadowMapPassVertex", "./Shaders/ShadowMapPass.ps", "ShadowMapPassFragment",
     {"g_fLightFarClipZ"}},
    {"./Shaders/FullScreenQuadPass.vs", "FullScreenQuadPassVertex", "./Shaders/GaussianBlurPass.ps",
     "GaussianBlurPassFragment", {"g_samTex", "g_vUVBias"}},
    {"./Shaders/FullScreenQuadPass.vs", "FullScreenQuadPassVertex", "./Shaders/ViewTexturePass.ps",
     "ViewTexturePassFragment", {"g_samTex"}},
    {"./Shaders/GBufferPass.vs", "GBufferPassVertex", "./Shaders/GBufferPass.ps", "GBufferPassFragment", {}},
    {"./Shaders/FullScreenQuadPass.vs", "FullScreenQuadPassVertex", "./Shaders/SSAOPass.ps", "SSAOPassFragment",
     {"g_samNormal", "g_samPosition", "g_samNoise", "g_vNoiseDim", "g_vScreenDim", "g_fFarClipZ", "g_vSamples"}},
};

// The lighting program stands outside the table because it is loaded by cGLSLProgram, which takes
// two files and no stage names.
const char* const kLightingVertex = "./Shaders/per_pixel_lighting.vs";
const char* const kLightingFragment = "./Shaders/per_pixel_lighting.fs";
// A linker drops uniforms that do not affect the output, so each of these has to be used by the
// shaders and not just declared.
const char* const kLightingUniforms[] = {
    "Texture",  "g_samShadowMap",   "g_samReflectionMap", "g_samSSAO", "g_mInvViewLightViewMatrix",
    "g_mLightProjTexCoordMatrix",   "g_fLightFarClipZ",   "g_vTexelBias", "g_mRefTransMatrix",
    "WALL",     "g_fRefFactor"};

// Both stages are added under their names before linking, since link() finds them by those names.
// A current GL context is needed.
std::unique_ptr<cShaderProgram> build(const NamedProgram& p)
{
    auto program = std::make_unique<cShaderProgram>();
    program->addShader(p.vertexFile, GL_VERTEX_SHADER, p.vertexName);
    program->addShader(p.fragmentFile, GL_FRAGMENT_SHADER, p.fragmentName);
    program->link(p.vertexName, p.fragmentName);
    return program;
}

// The search goes by the fragment stage because the vertex stage is not unique: three rows share
// the full-screen quad's.
const NamedProgram& named(const char* fragmentName)
{
    for (const NamedProgram& p : kPrograms) {
        // Comparing the plain pointers would compare addresses, so one side is made a string.
        if (std::string(p.fragmentName) == fragmentName)
            return p;
    }
    // A misspelt name ends the test with an exception instead of giving it a wrong program.
    throw std::runtime_error("no such program");
}

// Makes a texture with a single level and leaves it bound to the active unit. The caller deletes
// it.
GLuint makeTexture(GLint internalFormat, int w, int h, GLenum format, GLenum type, const void* data,
                   GLint filter = GL_NEAREST)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are tightly packed. With the default alignment of 4, a row of two 3-byte texels would
    // be read as 8 bytes instead of 6.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, type, data);
    // The default minifying filter reads mipmaps, and a texture with only level 0 would then be
    // incomplete and not sample as its data.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    // Clamping keeps samples taken past the edge from wrapping to the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// The full-screen quad of the screen-space passes, in clip coordinates.
void drawScreenQuad()
{
    // The corners run from -1 to 1 with texture coordinates 0 to 1, so the picture covers the
    // viewport exactly, whatever its size.
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-1, -1, -1);
    glTexCoord2f(1, 0);
    glVertex3f(1, -1, -1);
    glTexCoord2f(1, 1);
    glVertex3f(1, 1, -1);
    glTexCoord2f(0, 1);
    glVertex3f(-1, 1, -1);
    glEnd();
}

// A square facing +z at eye depth z, with the normal (0, 0, 1).
void drawFacingSquare(float z, float half = 1000.0f)
{
    // Under perspectiveCamera() the view reaches as far sideways as it is deep, so the default
    // half size fills it down to a depth of 1000.
    glBegin(GL_QUADS);
    glNormal3f(0, 0, 1);
    glTexCoord2f(0, 0);
    glVertex3f(-half, -half, z);
    glTexCoord2f(1, 0);
    glVertex3f(half, -half, z);
    glTexCoord2f(1, 1);
    glVertex3f(half, half, z);
    glTexCoord2f(0, 1);
    glVertex3f(-half, half, z);
    glEnd();
}

// The frustum is 1 wide to each side at distance 1, a right angle of view: at depth 200 it reaches
// from -200 to 200. The modelview matrix stays selected and is the identity, so vertices are given
// in eye space.
void perspectiveCamera()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 5000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The largest difference over red, green and blue; alpha is left out.
int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

using DataShaderTest = GLTestFixture;

}

TEST_F(DataShaderTest, EveryShaderFileHasAPartnerAndNoOtherFileIsThere)
{
    // A set, as the shared vertex file occurs three times: the five rows give eight different
    // names, and the lighting pair makes ten.
    QSet<QString> expected;
    for (const NamedProgram& p : kPrograms) {
        expected.insert(QFileInfo(QLatin1String(p.vertexFile)).fileName());
        expected.insert(QFileInfo(QLatin1String(p.fragmentFile)).fileName());
    }
    expected.insert(QFileInfo(QLatin1String(kLightingVertex)).fileName());
    expected.insert(QFileInfo(QLatin1String(kLightingFragment)).fileName());
    const QStringList present = QDir(QStringLiteral("./Shaders")).entryList(QDir::Files);
    // Equality works both ways: a missing file fails, and so does a file that no program uses.
    EXPECT_EQ(QSet<QString>(present.begin(), present.end()), expected);
}

TEST_F(DataShaderTest, EveryNamedProgramCompilesLinksAndKeepsItsUniforms)
{
    for (const NamedProgram& p : kPrograms) {
        SCOPED_TRACE(p.fragmentFile);
        std::unique_ptr<cShaderProgram> program;
        // Nothing is printed: no GL error, no missing uniform.
        const std::string out = capturedStdout([&] {
            program = build(p);
            program->use();
            // What is tested is that the name is found. Setting a float on a sampler or a vector
            // is a type mismatch that raises a GL error, so the errors are drained after each
            // call.
            for (const char* name : p.uniforms)
                program->setUniform1f(name, 0.0f), drainErrors();
        });
        // Taken out of use, so that the program is really deleted at the end of the round.
        glUseProgram(0);
        GLint status = GL_FALSE;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &status);
        EXPECT_EQ(status, GL_TRUE);
        EXPECT_EQ(out.find("can't find"), std::string::npos) << out;
        EXPECT_EQ(out.find("GL Error"), std::string::npos) << out;
        // GL itself is asked as well, so the check does not depend on what the wrapper prints.
        for (const char* name : p.uniforms)
            EXPECT_NE(glGetUniformLocation(program->getProgram(), name), -1) << name;
    }
}

// The renderer builds each program from its pass names: the same files under the same names as
// the table's, linked and left out of use.
TEST_F(DataShaderTest, ProgramsForPassesReadTheNamedFilesUnderTheNamedNames)
{
    for (const NamedProgram& p : kPrograms) {
        SCOPED_TRACE(p.fragmentFile);
        // The pass name is the file name without folder and extension: ./Shaders/SSAOPass.ps gives
        // SSAOPass.
        const QString vertexPass = QFileInfo(QString::fromLatin1(p.vertexFile)).completeBaseName();
        const QString fragmentPass = QFileInfo(QString::fromLatin1(p.fragmentFile)).completeBaseName();
        std::unique_ptr<cShaderProgram> expected;
        std::unique_ptr<cShaderProgram> program;
        const std::string out = capturedStdout([&] {
            expected = build(p);
            // forPasses() gives a plain pointer, and the unique_ptr takes it over.
            program.reset(cShaderProgram::forPasses(vertexPass.toStdString(), fragmentPass.toStdString()));
        });
        EXPECT_EQ(out, "");
        const GLuint vertex = program->shaderId(p.vertexName);
        const GLuint fragment = program->shaderId(p.fragmentName);
        ASSERT_NE(vertex, 0u);
        ASSERT_NE(fragment, 0u);
        GLint type = 0;
        glGetShaderiv(vertex, GL_SHADER_TYPE, &type);
        EXPECT_EQ(type, GL_VERTEX_SHADER);
        glGetShaderiv(fragment, GL_SHADER_TYPE, &type);
        EXPECT_EQ(type, GL_FRAGMENT_SHADER);
        GLint status = GL_FALSE;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &status);
        EXPECT_EQ(status, GL_TRUE);
        // There is room for four, so that a surplus shader would show in the count instead of
        // being cut off.
        GLuint attached[4] = {0};
        GLsizei count = 0;
        glGetAttachedShaders(program->getProgram(), 4, &count, attached);
        ASSERT_EQ(count, 2);
        // GL does not promise an order for the attached shaders, so both are accepted.
        EXPECT_TRUE((attached[0] == vertex && attached[1] == fragment) ||
                    (attached[0] == fragment && attached[1] == vertex));
        // Starts at -1 so that a query that wrote nothing is not taken for 0, no program in use.
        GLint current = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(current, 0);
        // The texts handed to GL are the files' own.
        for (const char* name : {p.vertexName, p.fragmentName}) {
            // Zero-filled buffers of 32768 bytes, which must hold the whole text; only the part
            // that fits would be compared.
            std::vector<char> built(1 << 15, '\0');
            std::vector<char> fromFiles(1 << 15, '\0');
            glGetShaderSource(program->shaderId(name), GLsizei(built.size()), nullptr, built.data());
            glGetShaderSource(expected->shaderId(name), GLsizei(fromFiles.size()), nullptr, fromFiles.data());
            // Two empty texts would also be equal, so emptiness is ruled out first.
            EXPECT_STRNE(built.data(), "") << name;
            EXPECT_STREQ(built.data(), fromFiles.data()) << name;
        }
        EXPECT_TRUE(drainErrors().empty());
    }
}

TEST_F(DataShaderTest, LightingProgramCompilesLinksAndKeepsItsUniforms)
{
    cGLSLProgram program;
    const std::string out = capturedStdout([&] { program.load(kLightingVertex, kLightingFragment); });
    // The stages are checked before the link status, so that a failure points to the shader at
    // fault; the captured text is added to the message.
    for (GLuint shader : {program.vertexShaderId(), program.fragmentShaderId()}) {
        GLint compiled = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
        EXPECT_EQ(compiled, GL_TRUE) << out;
    }
    GLint status = GL_FALSE;
    glGetProgramiv(program.programId(), GL_LINK_STATUS, &status);
    // Fatal, because asking an unlinked program for uniforms would only add errors that follow
    // from this one.
    ASSERT_EQ(status, GL_TRUE) << out;
    for (const char* name : kLightingUniforms)
        EXPECT_NE(glGetUniformLocation(program.programId(), name), -1) << name;
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(DataShaderTest, BlurKeepsAnEvenPictureAndSpreadsALineEvenly)
{
    auto program = build(named("GaussianBlurPassFragment"));
    // Picture and framebuffer are both 32 wide, so a pixel falls on the centre of one texel and a
    // bias of 1/32 steps exactly one texel.
    const int side = 32;
    // A single bright column in the middle of a dark picture.
    std::vector<GLubyte> pixels(size_t(side * side * 4), 0);
    for (int y = 0; y < side; ++y) {
        // Four bytes per pixel: the column x = 16 starts at (y * 32 + 16) * 4 in the buffer.
        GLubyte* p = &pixels[size_t((y * side + 16) * 4)];
        p[0] = p[1] = p[2] = 255;
        p[3] = 255;
    }
    const GLuint line = makeTexture(GL_RGBA8, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    resizeFramebuffer(side, side);
    program->use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, line);
    program->setUniform1i("g_samTex", 0);
    program->setUniform2f("g_vUVBias", 1.0f / side, 0.0f);
    drawScreenQuad();
    const QRgb centre = pixel(16, 10);
    EXPECT_NEAR(qRed(centre), 58, 2);  // 0.227 of 255
    // The same distance on both sides of the line has to give the same value, so the kernel is
    // symmetric and not shifted.
    EXPECT_EQ(pixel(15, 10), pixel(17, 10));
    EXPECT_EQ(pixel(13, 10), pixel(19, 10));
    EXPECT_GT(qRed(pixel(15, 10)), qRed(pixel(14, 10)));
    // Five columns from the line nothing arrives, so the kernel reaches four texels at most.
    EXPECT_EQ(qRed(pixel(11, 10)), 0);
    // The blur runs along its bias only.
    EXPECT_EQ(pixel(16, 3), centre);

    // An even picture stays as it is: the weights sum to 1.
    std::fill(pixels.begin(), pixels.end(), GLubyte(100));
    const GLuint even = makeTexture(GL_RGBA8, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindTexture(GL_TEXTURE_2D, even);
    // The bias is turned upright here, so the second direction is used too.
    program->setUniform2f("g_vUVBias", 0.0f, 1.0f / side);
    drawScreenQuad();
    // One level of tolerance allows for rounding in the weighted sum.
    EXPECT_NEAR(qRed(pixel(9, 9)), 100, 1);
    glUseProgram(0);
    glDeleteTextures(1, &line);
    glDeleteTextures(1, &even);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(DataShaderTest, ViewTextureShowsTheTexture)
{
    auto program = build(named("ViewTexturePassFragment"));
    // Three different values, so swapped channels would show.
    const GLubyte texel[4] = {10, 200, 30, 255};
    // With a single texel every pixel has the same expected colour, wherever it is read.
    const GLuint texture = makeTexture(GL_RGBA8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    program->use();
    glBindTexture(GL_TEXTURE_2D, texture);
    program->setUniform1i("g_samTex", 0);
    drawScreenQuad();
    glUseProgram(0);
    EXPECT_EQ(pixel(100, 100), qRgba(10, 200, 30, 255));
    glDeleteTextures(1, &texture);
}

TEST_F(DataShaderTest, ShadowMapPassWritesDepthAndItsSquare)
{
    // Taken by position: the shadow-map program has to stay the first row of the table.
    auto program = build(kPrograms[0]);
    // The wrapper returns to this framebuffer on unbind. The setting is shared by all framebuffer
    // objects, so it is put back to 0 below and does not reach later tests.
    cFrameBufferObject::setDefaultFramebuffer(framebuffer());
    cShadowMapFBO map(0);
    ASSERT_TRUE(map.init());
    // Capturing keeps what bind() may print out of the test's output. An ASSERT inside the lambda
    // leaves only the lambda, though the failure is still recorded.
    capturedStdout([&] { ASSERT_TRUE(map.bind()); });
    glViewport(0, 0, 256, 256);
    // Cleared to depth 1 and square 1, the far end, so texels that no geometry covers count as
    // having nothing in front.
    glClearColor(1, 1, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    program->use();
    program->setUniform1f("g_fLightFarClipZ", -1000.0f);
    perspectiveCamera();
    drawFacingSquare(-500.0f);
    glUseProgram(0);
    map.unbind();
    cFrameBufferObject::setDefaultFramebuffer(0);

    // Two floats per texel, the depth and its square.
    std::vector<GLfloat> texels(256 * 256 * 2);
    glBindTexture(GL_TEXTURE_2D, map.getTexture(0));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RG, GL_FLOAT, texels.data());
    // The texel in the middle, (128 * 256 + 128) * 2 = 65792 floats into the buffer.
    const GLfloat* centre = &texels[size_t((128 * 256 + 128) * 2)];
    // Depth is stored as a share of the far distance: -500 / -1000 = 0.5, and its square is 0.25.
    EXPECT_NEAR(centre[0], 0.5f, 1e-5f);
    EXPECT_NEAR(centre[1], 0.25f, 1e-4f);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(DataShaderTest, GBufferPassWritesEyeNormalsAndPositions)
{
    auto program = build(named("GBufferPassFragment"));
    cFrameBufferObject::setDefaultFramebuffer(framebuffer());
    cGBufferFBO gbuffer(64, 64);
    ASSERT_TRUE(gbuffer.init());
    capturedStdout([&] { ASSERT_TRUE(gbuffer.bind()); });
    glViewport(0, 0, 64, 64);
    // Alpha 0 marks pixels without geometry; the shader writes 1 where it draws.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    program->use();
    perspectiveCamera();
    drawFacingSquare(-200.0f, 50.0f);  // covers the middle half of the view
    glUseProgram(0);
    gbuffer.unbind();
    cFrameBufferObject::setDefaultFramebuffer(0);

    // Texture 0 of the G-buffer holds the normals and texture 1 the positions, four floats per
    // pixel in both.
    std::vector<GLfloat> normals(64 * 64 * 4), positions(64 * 64 * 4);
    glBindTexture(GL_TEXTURE_2D, gbuffer.getTexture(0));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, normals.data());
    glBindTexture(GL_TEXTURE_2D, gbuffer.getTexture(1));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, positions.data());
    // The pixel in the middle lies (32 * 64 + 32) * 4 = 8320 floats in; + 2 is its z and + 3 its
    // alpha.
    const size_t centre = size_t((32 * 64 + 32) * 4);
    EXPECT_FLOAT_EQ(normals[centre + 2], 1.0f);
    EXPECT_FLOAT_EQ(normals[centre + 3], 1.0f);
    // The position is in eye space, where the camera looks along -z, so a square 200 away has z =
    // -200.
    EXPECT_NEAR(positions[centre + 2], -200.0f, 0.5f);
    EXPECT_FLOAT_EQ(positions[centre + 3], 1.0f);
    // Uncovered pixels keep the cleared zero alpha.
    EXPECT_EQ(positions[3], 0.0f);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(DataShaderTest, AmbientOcclusionIsOpenOnAPlaneAndDarkerBelowAStep)
{
    auto program = build(named("SSAOPassFragment"));
    const int side = 64;
    // A G-buffer made by hand: normals facing the eye everywhere; the left half
    // 200 away, the right half a step 50 nearer. The middle column rows are a
    // bare background (alpha 0).
    std::vector<GLfloat> normals(size_t(side * side * 4)), positions(size_t(side * side * 4));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            GLfloat* n = &normals[size_t((y * side + x) * 4)];
            GLfloat* p = &positions[size_t((y * side + x) * 4)];
            n[0] = 0;
            n[1] = 0;
            n[2] = 1;
            n[3] = 1;
            const float depth = x < side / 2 ? 200.0f : 150.0f;
            // x and y follow from the depth as in a perspective view: column 0 at depth 200 gives
            // (0 - 32) * 200 / 64 = -100. Without this the positions would not agree with the
            // pixels they are stored at.
            p[0] = (x - side / 2) * depth / side;
            p[1] = (y - side / 2) * depth / side;
            p[2] = -depth;
            // The bottom four rows get alpha 0, the mark for background, although their positions
            // look like the rest.
            p[3] = y < 4 ? 0.0f : 1.0f;
        }
    }
    const GLuint normalTexture = makeTexture(GL_RGBA32F, side, side, GL_RGBA, GL_FLOAT, normals.data());
    const GLuint positionTexture = makeTexture(GL_RGBA32F, side, side, GL_RGBA, GL_FLOAT, positions.data());
    const GLubyte noise[4 * 3] = {255, 128, 0, 0, 128, 255, 128, 0, 0, 128, 128, 128};
    GLuint noiseTexture = makeTexture(GL_RGB, 2, 2, GL_BGR, GL_UNSIGNED_BYTE, noise);
    glBindTexture(GL_TEXTURE_2D, noiseTexture);
    // The 2 x 2 noise has to be tiled over the 64 x 64 picture, so the clamping set by
    // makeTexture() is replaced by repeating.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    resizeFramebuffer(side, side);
    program->use();
    glActiveTexture(GL_TEXTURE0);
    // The units chosen here have to match the sampler numbers set below: 0 normals, 1 positions, 2
    // noise.
    glBindTexture(GL_TEXTURE_2D, normalTexture);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, positionTexture);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, noiseTexture);
    glActiveTexture(GL_TEXTURE0);
    // Eight pairs of x and y: the four directions along the axes and the four diagonals.
    const float samples[16] = {1, 0, -1, 0, 0, 1, 0, -1, -1, 1, 1, -1, -1, -1, 1, 1};
    const std::string out = capturedStdout([&] {
        program->setUniform1i("g_samNormal", 0);
        program->setUniform1i("g_samPosition", 1);
        program->setUniform1i("g_samNoise", 2);
        program->setUniform2f("g_vNoiseDim", 2, 2);
        program->setUniform2f("g_vScreenDim", float(side), float(side));
        program->setUniform1f("g_fFarClipZ", -5000.0f);
        // The count is in pairs, so 8 stands for 16 floats.
        program->setUniform2fv("g_vSamples", 8, samples);
    });
    // Empty output means that every uniform was found and no GL error was reported.
    EXPECT_EQ(out, "");
    drawScreenQuad();
    glUseProgram(0);

    EXPECT_EQ(qRed(pixel(4, 32)), 255);    // on the open plane, far from the step
    EXPECT_EQ(qRed(pixel(50, 32)), 255);   // on top of the step
    // Column 30 is two columns from the step at 32, where the nearer half blocks part of the
    // surroundings. Column 4 above is 28 away and stays fully open.
    EXPECT_LT(qRed(pixel(30, 32)), 250);   // at the foot of the step
    EXPECT_EQ(qRed(pixel(30, 1)), 255);    // background
    saveImage(QStringLiteral("ssao-step"));
    for (GLuint t : {normalTexture, positionTexture, noiseTexture})
        glDeleteTextures(1, &t);
    EXPECT_TRUE(drainErrors().empty());
}

namespace {

// Lighting state shared by the fixed-function and the per-pixel draws: light 0
// straight ahead of the square, directional, and a plain material.
void setLightingState(float lightDiffuse)
{
    // A light's position is transformed by the modelview matrix current at the time of the call,
    // so the identity is loaded first to keep the direction in eye space.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The last component 0 makes the light directional, shining straight onto the square, so the
    // diffuse term has its full strength.
    const GLfloat position[4] = {0, 0, 1, 0};
    const GLfloat ambient[4] = {0.3f, 0.3f, 0.3f, 1};
    const GLfloat diffuse[4] = {lightDiffuse, lightDiffuse, lightDiffuse, 1};
    const GLfloat black[4] = {0, 0, 0, 1};
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    // The highlight is switched off by black in light and material alike, so the shininess below
    // has no effect on the colours.
    glLightfv(GL_LIGHT0, GL_SPECULAR, black);
    const GLfloat matDiffuse[4] = {0.8f, 0.6f, 0.4f, 1};
    const GLfloat matAmbient[4] = {0.5f, 0.5f, 0.5f, 1};
    // Only red gives off light, so a shader that left out the emission would differ in that
    // channel alone.
    const GLfloat emission[4] = {0.05f, 0.0f, 0.0f, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, matDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, matAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, black);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
    glMaterialf(GL_FRONT, GL_SHININESS, 10);
}

// Fixture that draws the same lit square twice, once through the fixed-function pipeline as the
// reference and once through the lighting shaders, and hands back the pixel in the middle of each.
// The shadow, reflection and occlusion maps are single texels, so the pixel does not depend on
// where they are sampled. setShadowMoments() has to be called before perPixel(), which binds the
// shadow texture.
class LightingProgramTest : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        capturedStdout([&] { m_program.load(kLightingVertex, kLightingFragment); });
        const GLubyte white[4] = {255, 255, 255, 255};
        // White leaves the lit colour unchanged when multiplied, and blue makes a mixed-in
        // reflection easy to tell apart.
        m_white = makeTexture(GL_RGBA8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, white);
        const GLubyte blue[4] = {0, 0, 255, 255};
        m_blue = makeTexture(GL_RGBA8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, blue);
        const GLubyte open[1] = {255};
        // A full red value means no occlusion, so the ambient light is not dimmed.
        m_open = makeTexture(GL_R8, 1, 1, GL_RED, GL_UNSIGNED_BYTE, open);
    }
    void TearDown() override
    {
        // A test that set no shadow moments leaves a 0 here, which glDeleteTextures ignores.
        for (GLuint t : {m_white, m_blue, m_open, m_shadow})
            glDeleteTextures(1, &t);
        // The textures are deleted before this call, as they need the context.
        GLTestFixture::TearDown();
    }

    // Depth moments of the shadow map everywhere.
    void setShadowMoments(float mean, float square)
    {
        const GLfloat moments[2] = {mean, square};
        // A test may set the moments more than once, so the former texture is deleted; on the
        // first call it is 0 and nothing happens.
        glDeleteTextures(1, &m_shadow);
        m_shadow = makeTexture(GL_RG32F, 1, 1, GL_RG, GL_FLOAT, moments);
    }

    QRgb fixedFunction(float lightDiffuse)
    {
        // Program 0 selects the fixed pipeline, whose lighting gives the expected colour.
        glUseProgram(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        perspectiveCamera();
        setLightingState(lightDiffuse);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_white);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        drawFacingSquare(-100.0f);
        // Texturing and lighting are turned off again, so the next draw starts from the same
        // state.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        return pixel(128, 128);
    }

    QRgb perPixel(int wall, float refFactor)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        perspectiveCamera();
        // The light is always at full strength here; only the shadow map may take it away.
        setLightingState(1.0f);
        // Uniforms go to the program in use, so this has to come before they are set.
        m_program.use();
        // The units 1 to 3 have to match the sampler numbers below. Unit 0 comes last and so stays
        // active, which later texture calls rely on.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, m_shadow);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, m_blue);
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, m_open);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_white);
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // Light space is eye space; its picture covers [0, 1] of the square.
        const float bias[16] = {0.0005f, 0, 0, 0, 0, 0.0005f, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0, 1};
        m_program.setUniform1i(0, "Texture");
        m_program.setUniform1i(1, "g_samShadowMap");
        m_program.setUniform1i(2, "g_samReflectionMap");
        m_program.setUniform1i(3, "g_samSSAO");
        m_program.setUniformMatrix4("g_mInvViewLightViewMatrix", identity);
        // The matrix is stored by columns, so x becomes x * 0.0005 + 0.5: the square's edges at
        // -1000 and 1000 land on 0 and 1.
        m_program.setUniformMatrix4("g_mLightProjTexCoordMatrix", bias);
        // The square at z = -100 gets the light depth -100 / -1000 = 0.1, which is compared with
        // the shadow moments.
        m_program.setUniform1f("g_fLightFarClipZ", -1000.0f);
        m_program.setUniform2f("g_vTexelBias", VECTOR2D(0.5f / 256, -0.5f / 256));
        m_program.setUniformMatrix4("g_mRefTransMatrix", identity);
        m_program.setUniformInt("WALL", wall);
        m_program.setUniform1f("g_fRefFactor", refFactor);
        drawFacingSquare(-100.0f);
        m_program.stop();
        glDisable(GL_LIGHTING);
        return pixel(128, 128);
    }

    cGLSLProgram m_program;
    GLuint m_white = 0, m_blue = 0, m_open = 0, m_shadow = 0;
};

}

TEST_F(LightingProgramTest, LitAndUnshadowedItMatchesFixedFunction)
{
    // An occluder at depth 1 lies behind the point at 0.1, so the point is fully lit.
    setShadowMoments(1.0f, 1.0f);
    const QRgb expected = fixedFunction(1.0f);
    const QRgb lit = perPixel(0, 0.0f);
    // One level of rounding is allowed between the two pipelines.
    EXPECT_LE(channelDistance(lit, expected), 1) << std::hex << lit << " " << expected;
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(LightingProgramTest, InTheShadowOnlyTheAmbientRemains)
{
    // The point is at light depth 0.1; the map holds a nearer occluder at 0.05.
    setShadowMoments(0.05f, 0.0025f);
    // With the light's diffuse part at 0 the reference holds just the emission and the ambient
    // terms. The moments 0.05 and 0.05 * 0.05 = 0.0025 have no variance, so the shadow is a full
    // one.
    const QRgb expected = fixedFunction(0.0f);
    const QRgb shadowed = perPixel(0, 0.0f);
    EXPECT_LE(channelDistance(shadowed, expected), 1) << std::hex << shadowed << " " << expected;

    // Walls keep part of the light in the shadow.
    const QRgb wall = perPixel(1, 0.0f);
    EXPECT_GT(qRed(wall), qRed(shadowed) + 20);
    // The wall is more than 20 levels brighter than the shadowed piece but still darker than in
    // full light, so it is shaded and not exempt.
    EXPECT_LT(qRed(wall), qRed(fixedFunction(1.0f)));
}

TEST_F(LightingProgramTest, ReflectionIsMixedInByItsFactor)
{
    setShadowMoments(1.0f, 1.0f);
    const QRgb plain = perPixel(0, 0.0f);
    const QRgb mirrored = perPixel(0, 0.5f);
    // A clamped green would hide part of its true value, and half of it would no longer be the
    // expected result.
    ASSERT_LT(qGreen(plain), 255);  // not clamped
    // At factor 0.5 half of the lit colour and half of the reflection are added. The reflection is
    // pure blue, so green is halved.
    EXPECT_NEAR(qGreen(mirrored), qGreen(plain) / 2, 2);
    // Blue gets half of 255 on top of its own half; a lit value of 100, say, would become 177.
    EXPECT_NEAR(qBlue(mirrored), (qBlue(plain) + 255) / 2, 2);
}
