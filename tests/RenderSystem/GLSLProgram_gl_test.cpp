// The per-pixel lighting program's loader: reading files, the info logs,
// skipping missing texts and the uniform setters.
#include "support/GLTestFixture.h"
#include "support/TestPaths.h"

#include "RenderSystem/GLSLProgram.h"
#include "math/VECTOR2D.h"
#include "math/VECTOR3D.h"
#include "StdoutCapture.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>

namespace {

// Gives each test a GL context from the base and a folder of its own for shader files. googletest
// builds a new fixture object per test, so files do not carry over from one test to another.
class GLSLProgramTest : public GLTestFixture
{
protected:
    // Writes `bytes` into a file of the temporary folder and gives its path.
    std::string file(const char* name, const QByteArray& bytes)
    {
        // A name used twice is overwritten, since opening for writing truncates the file. The loop
        // over missing texts relies on that.
        const QString path = m_dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The file is flushed and closed when `f` goes out of scope on return, so the loader sees
        // all the bytes.
        return path.toStdString();
    }

    // Starts as GL_FALSE, so a name GL rejects, such as 0, counts as not linked.
    static bool linked(GLuint program)
    {
        GLint status = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &status);
        return status == GL_TRUE;
    }

    // Removes the folder and the files in it when the fixture is destroyed.
    QTemporaryDir m_dir;
};

// Has line feeds only, so the text the program keeps can be compared with it unchanged.
const char* const kVertex = "#version 120\nvoid main() { gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0); }\n";
// Every uniform contributes to the output colour. A linker may drop an unused one, whose location
// would then be -1, and the setter test could not read it back.
const char* const kFragment =
    "#version 120\n"
    "uniform sampler2D g_samSSAO;\n"
    "uniform mat4 g_mMatrix;\n"
    "uniform float g_fValue;\n"
    "uniform int WALL;\n"
    "uniform vec2 g_vPair;\n"
    "uniform vec3 g_vTriple;\n"
    "void main() { gl_FragColor = texture2D(g_samSSAO, g_vPair) * g_fValue + g_mMatrix[3] + vec4(g_vTriple, float(WALL)); }\n";

}

TEST_F(GLSLProgramTest, ReadShaderFileTurnsWindowsLineEndsIntoLineFeeds)
{
    cGLSLProgram program;
    char* text = nullptr;
    // Covers a pair, two pairs in a row and a lone carriage return. Only the pairs shrink, so the
    // 11 bytes become 8 and the \r between c and d stays.
    const std::string path = file("crlf.vs", "a\r\nb\r\n\r\nc\rd");
    ASSERT_TRUE(program.readShaderFile(path.c_str(), text));
    EXPECT_STREQ(text, "a\nb\n\nc\rd");
    // The reader hands over an array that the caller must free with delete[].
    delete[] text;
}

// On each kind of failure the pointer stays null, so the caller has nothing to free.
TEST_F(GLSLProgramTest, ReadShaderFileRefusesEmptyMissingAndNull)
{
    cGLSLProgram program;
    char* text = nullptr;
    const std::string empty = file("empty.vs", "");
    EXPECT_FALSE(program.readShaderFile(empty.c_str(), text));
    EXPECT_EQ(text, nullptr);
    EXPECT_FALSE(program.readShaderFile(m_dir.filePath("missing.vs").toUtf8().constData(), text));
    EXPECT_EQ(text, nullptr);
    EXPECT_FALSE(program.readShaderFile(nullptr, text));
    EXPECT_EQ(text, nullptr);
}

TEST_F(GLSLProgramTest, LoadBuildsALinkedProgram)
{
    cGLSLProgram program;
    const std::string vs = file("p.vs", kVertex);
    const std::string fs = file("p.fs", kFragment);
    const std::string out = capturedStdout([&] { program.load(vs.c_str(), fs.c_str()); });
    ASSERT_NE(program.programId(), 0u);
    EXPECT_TRUE(linked(program.programId()));
    // The source text is still available after loading has finished.
    EXPECT_STREQ(program.vertexText(), kVertex);
    EXPECT_TRUE(drainErrors().empty());
}

TEST_F(GLSLProgramTest, MissingOrEmptyTextIsReportedAndItsShaderLeftOut)
{
    struct Case
    {
        const char* name;
        bool vertexPresent;
        bool fragmentPresent;
    };
    const Case cases[] = {
        {"vertex missing", false, true},
        {"fragment missing", true, false},
        {"both missing", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two stages go missing in different ways: the vertex file exists but is empty, the
        // fragment file does not exist. Both must give the same message.
        const std::string vs = c.vertexPresent ? file("v.vs", kVertex) : file("v.vs", "");
        const std::string fs = c.fragmentPresent ? file("f.fs", kFragment) : m_dir.filePath("nofile.fs").toStdString();
        cGLSLProgram program;
        const std::string out = capturedStdout([&] { program.load(vs.c_str(), fs.c_str()); });
        // Comparing two truth values checks both directions: the message appears for a missing
        // text and must not appear for one that was loaded.
        EXPECT_EQ(out.find("Fail to load the shader source file: " + vs) != std::string::npos, !c.vertexPresent);
        EXPECT_EQ(out.find("Fail to load the shader source file: " + fs) != std::string::npos, !c.fragmentPresent);
        EXPECT_EQ(program.vertexShaderId() != 0, c.vertexPresent);
        EXPECT_EQ(program.fragmentShaderId() != 0, c.fragmentPresent);
        if (c.vertexPresent || c.fragmentPresent) {
            // The one shader there is links on its own.
            EXPECT_TRUE(linked(program.programId()));
        } else {
            EXPECT_EQ(program.programId(), 0u);
            // use() then selects fixed function and setters do nothing.
            program.use();
            // There is no program to look the name up in. The check for GL errors at the end of
            // the loop shows that the call was skipped quietly.
            program.setUniform1f("g_fValue", 1.0f);
            GLint current = -1;
            glGetIntegerv(GL_CURRENT_PROGRAM, &current);
            EXPECT_EQ(current, 0);
        }
        EXPECT_TRUE(drainErrors().empty());
    }
}

TEST_F(GLSLProgramTest, InfoLogIsPrintedWithItsOddEnding)
{
    cGLSLProgram program;
    const std::string vs = file("p.vs", kVertex);
    const std::string fs = file("bad.fs", "#version 120\nvoid main() { gl_FragColor = undefinedThing; }\n");
    const std::string out = capturedStdout([&] { program.load(vs.c_str(), fs.c_str()); });
    // The fragment shader's compile log, then the link log, each ending in "/n ".
    EXPECT_NE(out.find("undefinedThing"), std::string::npos) << out;
    // Guards the next line: with fewer than 3 characters the subtraction would wrap round and
    // substr would throw.
    ASSERT_GE(out.size(), 3u);
    // These are three literal characters, a slash, an n and a space, not a line feed.
    EXPECT_EQ(out.substr(out.size() - 3), "/n ");
    EXPECT_FALSE(linked(program.programId()));

    // An object without a log writes nothing.
    cGLSLProgram quiet;
    const std::string okVs = file("ok.vs", kVertex);
    // A null path leaves the fragment stage out. What load() prints is not captured here, only the
    // output of printInfoLog() is compared.
    quiet.load(okVs.c_str(), nullptr);
    EXPECT_EQ(capturedStdout([&] { quiet.printInfoLog(quiet.vertexShaderId()); }), "");
}

TEST_F(GLSLProgramTest, SettersActOnTheProgramInUse)
{
    cGLSLProgram program;
    const std::string vs = file("p.vs", kVertex);
    const std::string fs = file("p.fs", kFragment);
    program.load(vs.c_str(), fs.c_str());
    ASSERT_TRUE(linked(program.programId()));
    const GLuint id = program.programId();
    // Must come before the setters, because glUniform calls act on the program in use.
    program.use();

    const std::string out = capturedStdout([&] {
        // This setter takes the value first and the name second, the reverse of the others here.
        program.setUniform1i(3, "g_samSSAO");
        program.setUniformInt("WALL", 1);
        program.setUniform1f("g_fValue", 0.25f);
        // Column-major, not transposed: element 12 is column 3, row 0.
        float m[16] = {0};
        // Sixteen different values make a transposed upload visible: element 1 would come back as
        // 4.
        for (int i = 0; i < 16; ++i)
            m[i] = float(i);
        program.setUniformMatrix4("g_mMatrix", m);
        program.setUniform2f("g_vPair", VECTOR2D(0.5f, -1.5f));
        program.setUniform3f("g_vTriple", VECTOR3D(1.0f, 2.0f, 3.0f));
        // Names the program lacks are dropped silently.
        program.setUniform1i(3, "g_samMissing");
        program.setUniform1f("g_fMissing", 2.0f);
    });
    EXPECT_EQ(out, "");
    EXPECT_TRUE(drainErrors().empty());

    GLint unit = -1;
    // Values are read back from GL by program id, so the test sees what arrived there and not a
    // copy kept by the class.
    glGetUniformiv(id, glGetUniformLocation(id, "g_samSSAO"), &unit);
    EXPECT_EQ(unit, 3);
    GLint wall = -1;
    glGetUniformiv(id, glGetUniformLocation(id, "WALL"), &wall);
    EXPECT_EQ(wall, 1);
    GLfloat value = 0;
    glGetUniformfv(id, glGetUniformLocation(id, "g_fValue"), &value);
    EXPECT_EQ(value, 0.25f);
    GLfloat matrix[16] = {0};
    glGetUniformfv(id, glGetUniformLocation(id, "g_mMatrix"), matrix);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(matrix[i], float(i)) << i;

    GLfloat pair[2] = {0, 0};
    glGetUniformfv(id, glGetUniformLocation(id, "g_vPair"), pair);
    EXPECT_EQ(pair[0], 0.5f);
    EXPECT_EQ(pair[1], -1.5f);
    GLfloat triple[3] = {0, 0, 0};
    glGetUniformfv(id, glGetUniformLocation(id, "g_vTriple"), triple);
    EXPECT_EQ(triple[2], 3.0f);

    // WALL held 1 until here, so reading 0 shows that the call took effect. The 7 is not the value
    // stored.
    program.resetUniform("WALL", 7);
    glGetUniformiv(id, glGetUniformLocation(id, "WALL"), &wall);
    EXPECT_EQ(wall, 0);

    program.stop();
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}

TEST_F(GLSLProgramTest, PrintGLErrorWritesEveryPendingError)
{
    cGLSLProgram program;
    // Raises an error on purpose by enabling a capability that does not exist.
    glEnable(GLenum(0xFFFF));  // GL_INVALID_ENUM
    const std::string out = capturedStdout([&] { EXPECT_TRUE(program.printGLError("file.cpp", 42)); });
    EXPECT_EQ(out, " glError in file file.cpp @ line 42: invalid enumerant/n ");
    // Reading an error clears it, so the second call finds none, prints nothing and returns false.
    EXPECT_EQ(capturedStdout([&] { EXPECT_FALSE(program.printGLError("file.cpp", 43)); }), "");
}

TEST_F(GLSLProgramTest, ReleaseDeletesTheObjectsAndAbandonForgetsThem)
{
    const std::string vs = file("p.vs", kVertex);
    const std::string fs = file("p.fs", kFragment);
    cGLSLProgram program;
    program.load(vs.c_str(), fs.c_str());
    // Copied before release(), which sets the object's own ids back to 0.
    const GLuint id = program.programId();
    const GLuint v = program.vertexShaderId();
    program.release();
    EXPECT_FALSE(glIsProgram(id));
    // GL only marks a shader for deletion while it is attached to a program, so this also shows
    // that no program still holds it.
    EXPECT_FALSE(glIsShader(v));
    EXPECT_EQ(program.programId(), 0u);

    GLuint kept = 0;
    {
        cGLSLProgram other;
        other.load(vs.c_str(), fs.c_str());
        kept = other.programId();
        // Forgets the ids without deleting the GL objects, so the destructor at the end of this
        // scope has nothing to act on.
        other.abandon();
    }
    // Nothing was deleted on the way out.
    EXPECT_TRUE(glIsProgram(kept));
    // After abandon() the program belongs to the test, which has to delete it.
    glDeleteProgram(kept);
}
