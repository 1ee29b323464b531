// Shader objects and programs read from files: reading, the cut after the
// last brace, compiling, linking, the fatal paths and the uniform setters.
#include "support/GLTestFixture.h"
#include "support/TestPaths.h"

#include "RenderSystem/Shader.h"
#include "StdoutCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

// Drives cShaderObject and cShaderProgram against the GL context of the fixture and judges results
// by asking GL directly or by reading back a pixel. Tests load small sources from the test data,
// add them to a program under a name, link two names as a pair and then draw or query. Messages
// are checked by capturing stdout, and paths that end the process run as death tests in a child
// process. The order that matters is addShader, link, use and only then the uniform setters.
std::string testShader(const char* name)
{
    return testpaths::testData(QStringLiteral("Shaders/") + QLatin1String(name)).toStdString();
}

// The status starts as GL_FALSE because a query on an id GL does not know writes nothing, and such
// an id must count as not compiled.
bool compiled(GLuint shader)
{
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    return status == GL_TRUE;
}

// Also serves the negative case: a program that was created but never linked reports GL_FALSE
// here.
bool linked(GLuint program)
{
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status == GL_TRUE;
}

// The corners are the limits of clip space, so with a vertex shader that passes positions through,
// the quad fills the viewport and a test may sample whichever pixel it likes.
void drawClipQuad()
{
    glBegin(GL_QUADS);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
}

class ShaderTest : public GLTestFixture
{
protected:
    void SetUp() override
    {
        // The threadsafe style starts the test binary anew for each death test instead of carrying
        // on in a bare fork, which could hang on locks held by other threads such as a GL
        // driver's. The child therefore runs SetUp and the lines before EXPECT_EXIT again.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        GLTestFixture::SetUp();
    }
};

}

TEST_F(ShaderTest, ProgramFromTestPairLinksAndDraws)
{
    cShaderProgram program;
    const GLuint vs = program.addShader(testShader("pair.vs"), GL_VERTEX_SHADER, "PairVertex");
    const GLuint fs = program.addShader(testShader("pair.ps"), GL_FRAGMENT_SHADER, "PairFragment");
    ASSERT_NE(vs, 0u);
    ASSERT_NE(fs, 0u);
    EXPECT_TRUE(compiled(vs));
    EXPECT_TRUE(compiled(fs));
    const std::string out = capturedStdout([&] { program.link("PairVertex", "PairFragment"); });
    EXPECT_EQ(out, "");
    ASSERT_TRUE(linked(program.getProgram()));

    // The program has to be current before the setter runs, because glUniform calls write to the
    // current program.
    program.use();
    const std::string setterOut = capturedStdout([&] { program.setUniform3f("u_colour", 1.0f, 0.0f, 1.0f); });
    EXPECT_EQ(setterOut, "");
    drawClipQuad();
    // Unbound before the program object goes out of scope: GL only marks a program for deletion
    // while it is still current.
    glUseProgram(0);
    EXPECT_EQ(pixel(10, 10), qRgba(255, 0, 255, 255));
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(ShaderTest, MissingShaderFileEndsTheProcess)
{
    cShaderProgram program;
    // Death tests match their pattern against stderr only, so the message printed to stdout has to
    // be redirected inside the child. An exit code of 255 is also what the parent sees after
    // exit(-1), as only the low eight bits survive.
    EXPECT_EXIT(
        {
            TESSALY_STDOUT_TO_STDERR();
            program.addShader("./Shaders/NoSuchShader.vs", GL_VERTEX_SHADER, "Missing");
        },
        ::testing::ExitedWithCode(255), "Fail to load the shader source file!");
}

TEST_F(ShaderTest, ShaderWithoutClosingBraceFailsToCompileAndEndsTheProcess)
{
    cShaderProgram program;
    // The pattern wants a line end straight after "Compile errors: ", so log text on that same
    // line would break the match.
    EXPECT_EXIT(
        {
            TESSALY_STDOUT_TO_STDERR();
            program.addShader(testShader("no_brace.ps"), GL_FRAGMENT_SHADER, "NoBrace");
        },
        ::testing::ExitedWithCode(255), "Fail to compile the shader:.*no_brace\\.ps\nCompile errors: \n");
}

TEST_F(ShaderTest, LinkFailureEndsTheProcess)
{
    // Two vertex shaders with a main each cannot link as a pair.
    cShaderProgram program;
    // Both shaders compile on their own, so they are added outside the death statement; only the
    // link inside it may end the child.
    program.addShader(testShader("pair.vs"), GL_VERTEX_SHADER, "A");
    program.addShader(testShader("pair.vs"), GL_VERTEX_SHADER, "B");
    EXPECT_EXIT(
        {
            TESSALY_STDOUT_TO_STDERR();
            program.link("A", "B");
        },
        ::testing::ExitedWithCode(255), "Fail to link the program!");
}

TEST_F(ShaderTest, WindowsLineEndsAndTextAfterTheLastBraceCompile)
{
    for (const char* name : {"crlf_comment.ps", "junk_after_brace.ps"}) {
        SCOPED_TRACE(name);
        cShaderObject shader(GL_FRAGMENT_SHADER);
        const GLuint id = shader.compile(testShader(name));
        ASSERT_EQ(id, shader.getId());
        EXPECT_TRUE(compiled(id));
        const std::string text = shader.text();
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '}');
        EXPECT_EQ(text.find('\r'), std::string::npos);
        // What GL was handed is exactly that text.
        GLint length = 0;
        // GL counts the terminating null in the source length, hence the one added to the text
        // size.
        glGetShaderiv(id, GL_SHADER_SOURCE_LENGTH, &length);
        EXPECT_EQ(length, GLint(text.size()) + 1);
    }
    // The Windows file loses one byte per line end and its trailing comment.
    cShaderObject shader(GL_FRAGMENT_SHADER);
    shader.compile(testShader("crlf_comment.ps"));
    EXPECT_EQ(std::string(shader.text()),
              "#version 120\n// Windows line ends and a comment after the last brace.\nvoid main()\n{\n"
              "    gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0);\n}");
}

TEST_F(ShaderTest, CompileOfAFileThatDoesNotOpenGivesZero)
{
    cShaderObject shader(GL_VERTEX_SHADER);
    // The same missing path that ends the process through addShader only gives 0 here. The GL
    // shader made with the object remains, so callers must test the returned value and not getId.
    EXPECT_EQ(shader.compile("./Shaders/NoSuchShader.vs"), 0u);
    EXPECT_NE(shader.getId(), 0u);
}

TEST_F(ShaderTest, FileSizeOfStreams)
{
    std::istringstream text("abcdef");
    EXPECT_EQ(cShaderObject::fileSize(text), 6);
    // The stream is back at its start.
    EXPECT_EQ(text.get(), 'a');
    std::istringstream bad("xyz");
    // On a failed stream tellg gives -1; the size must come out as 0 and not as that value.
    bad.setstate(std::ios::failbit);
    EXPECT_EQ(cShaderObject::fileSize(bad), 0);
}

TEST_F(ShaderTest, SecondShaderUnderAnExistingNameIsNotKept)
{
    cShaderProgram program;
    const GLuint first = program.addShader(testShader("pair.vs"), GL_VERTEX_SHADER, "V");
    // The caller still gets the new id back although its shader is already deleted, so only
    // shaderId tells which one the name stands for.
    const GLuint second = program.addShader(testShader("pair.vs"), GL_VERTEX_SHADER, "V");
    EXPECT_NE(first, second);
    EXPECT_EQ(program.shaderId("V"), first);
    // The second shader object is gone.
    EXPECT_FALSE(glIsShader(second));
    program.addShader(testShader("pair.ps"), GL_FRAGMENT_SHADER, "F");
    program.link("V", "F");
    // Room for four, so that a wrongly attached third shader would show in the count and not be
    // cut off at two.
    GLuint attached[4] = {0};
    GLsizei count = 0;
    glGetAttachedShaders(program.getProgram(), 4, &count, attached);
    ASSERT_EQ(count, 2);
    EXPECT_TRUE(attached[0] == first || attached[1] == first);
}

TEST_F(ShaderTest, LinkWithAnUnknownNameDoesNothing)
{
    cShaderProgram program;
    program.addShader(testShader("pair.vs"), GL_VERTEX_SHADER, "V");
    const std::string out = capturedStdout([&] { program.link("V", "NotAdded"); });
    EXPECT_EQ(out, "");
    EXPECT_FALSE(linked(program.getProgram()));
    // Starts at -1 so that the expected 0 can only come from GL. Zero also means the known shader
    // "V" is not left attached on its own when its partner is missing.
    GLint attached = -1;
    glGetProgramiv(program.getProgram(), GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 0);
    EXPECT_FALSE(program.linkAndUse("V", "NotAdded"));
}

TEST_F(ShaderTest, RelinkingReplacesTheAttachedPair)
{
    cShaderProgram program;
    program.addShader(testShader("pair.vs"), GL_VERTEX_SHADER, "V");
    program.addShader(testShader("pair.ps"), GL_FRAGMENT_SHADER, "F1");
    const GLuint green = program.addShader(testShader("crlf_comment.ps"), GL_FRAGMENT_SHADER, "F2");
    program.link("V", "F1");
    ASSERT_TRUE(program.linkAndUse("V", "F2"));
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(GLuint(current), program.getProgram());
    GLuint attached[4] = {0};
    GLsizei count = 0;
    glGetAttachedShaders(program.getProgram(), 4, &count, attached);
    // If F1 were still attached after the second link, the count would be three.
    ASSERT_EQ(count, 2);
    EXPECT_TRUE(attached[0] == green || attached[1] == green);
    drawClipQuad();
    glUseProgram(0);
    EXPECT_EQ(pixel(5, 5), qRgba(0, 255, 0, 255));
}

TEST_F(ShaderTest, MissingUniformIsReportedAndChangesNothing)
{
    cShaderProgram program;
    program.addShader(testShader("pair.vs"), GL_VERTEX_SHADER, "V");
    program.addShader(testShader("pair.ps"), GL_FRAGMENT_SHADER, "F");
    program.link("V", "F");
    program.use();
    // A known value to compare with afterwards: the green part must still read 1 once the failing
    // setters have run.
    program.setUniform3f("u_colour", 0.0f, 1.0f, 0.0f);

    struct Case
    {
        const char* expected;
        std::function<void()> set;
    };
    // The texts are compared whole, and the array setter's message is worded differently and has
    // no space before the quoted name.
    const Case cases[] = {
        {"Error: can't find uniform variable \"g_nothing\"\n", [&] { program.setUniform1f("g_nothing", 1.0f); }},
        {"Error: can't find uniform variable \"g_nothing\"\n", [&] { program.setUniform1i("g_nothing", 1); }},
        {"Error: can't find uniform variable \"g_nothing\"\n", [&] { program.setUniform2f("g_nothing", 1, 2); }},
        {"Error: can't find uniform variable \"g_nothing\"\n", [&] { program.setUniform2i("g_nothing", 1, 2); }},
        {"Error: can't find uniform variable \"g_nothing\"\n", [&] { program.setUniform3f("g_nothing", 1, 2, 3); }},
        {"Error: can't find uniform vec2 array\"g_nothing\"\n", [&] {
             const float v[4] = {1, 2, 3, 4};
             program.setUniform2fv("g_nothing", 2, v);
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(capturedStdout(c.set), c.expected);
        EXPECT_TRUE(drainErrors().empty());
    }
    // Filled with -1, which the shader was never given, so a read that wrote nothing cannot pass.
    GLfloat colour[3] = {-1, -1, -1};
    glGetUniformfv(program.getProgram(), glGetUniformLocation(program.getProgram(), "u_colour"), colour);
    EXPECT_EQ(colour[1], 1.0f);

    // The vec2 array setter reaches every element.
    const float offsets[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // The 2 counts vec2 elements, not floats, so four floats are read. Element 1 takes the third
    // and fourth of them, 0.75 and 1.0.
    EXPECT_EQ(capturedStdout([&] { program.setUniform2fv("u_offsets", 2, offsets); }), "");
    GLfloat second[2] = {0, 0};
    glGetUniformfv(program.getProgram(), glGetUniformLocation(program.getProgram(), "u_offsets[1]"), second);
    EXPECT_EQ(second[0], 0.75f);
    EXPECT_EQ(second[1], 1.0f);
    glUseProgram(0);
}

TEST_F(ShaderTest, DestroyingTheProgramDeletesItsShaders)
{
    // The ids are copied out because the program object is gone when they are checked. The program
    // is never made current here, so nothing delays its deletion, and deleting it also detaches
    // the shaders.
    GLuint programId = 0, vs = 0, fs = 0;
    {
        cShaderProgram program;
        vs = program.addShader(testShader("pair.vs"), GL_VERTEX_SHADER, "V");
        fs = program.addShader(testShader("pair.ps"), GL_FRAGMENT_SHADER, "F");
        program.link("V", "F");
        programId = program.getProgram();
    }
    EXPECT_FALSE(glIsProgram(programId));
    EXPECT_FALSE(glIsShader(vs));
    EXPECT_FALSE(glIsShader(fs));
}
