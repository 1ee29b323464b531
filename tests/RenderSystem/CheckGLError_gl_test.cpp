#include "support/GLTestFixture.h"

#include "RenderSystem/CheckGLError.h"

#include <GL/glu.h>
#include <dlfcn.h>

#include <deque>
#include <string>

// Mesa keeps a single error flag per context, so a real context never holds two pending
// errors at once. Drivers with several flags do; to reproduce that, this program's
// glGetError reports the driver's own flag first and then any extra flags a test queued.
namespace {
std::deque<GLenum> g_extraFlags;
}

extern "C" GLenum GLAPIENTRY glGetError(void)
{
    using GetError = GLenum (*)(void);
    static const GetError driver = reinterpret_cast<GetError>(dlsym(RTLD_NEXT, "glGetError"));
    const GLenum error = driver ? driver() : GLenum(GL_NO_ERROR);
    if (error != GL_NO_ERROR || g_extraFlags.empty())
        return error;
    const GLenum extra = g_extraFlags.front();
    g_extraFlags.pop_front();
    return extra;
}

namespace {
std::string expectedLine(GLenum error, const char* file, int line)
{
    const char* text = reinterpret_cast<const char*>(gluErrorString(error));
    EXPECT_NE(text, nullptr);
    EXPECT_NE(std::string(text ? text : ""), "");
    return "GL Error #" + std::to_string(error) + "(" + (text ? text : "") + ")  in File " + file +
           " at line: " + std::to_string(line) + "\n";
}

class CheckGLErrorTest : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        drainErrors();
        g_extraFlags.clear();
    }
    void TearDown() override
    {
        g_extraFlags.clear();
        GLTestFixture::TearDown();
    }
};
} // namespace

TEST_F(CheckGLErrorTest, NoPendingErrorWritesNothing)
{
    testing::internal::CaptureStdout();
    const bool reported = CheckGLError(".\\RenderSystem\\Shader", 78);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(reported);
}

TEST_F(CheckGLErrorTest, ReportsARealErrorOnceAndClearsIt)
{
    glEnable(0xFFFF); // not a capability: GL_INVALID_ENUM
    testing::internal::CaptureStdout();
    const bool reported = CheckGLError(".\\RenderSystem\\Shader", 78);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(reported);
    EXPECT_EQ(out, expectedLine(GL_INVALID_ENUM, ".\\RenderSystem\\Shader", 78));
    // Two blanks between the closing parenthesis and "in".
    EXPECT_NE(out.find(")  in File "), std::string::npos);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    testing::internal::CaptureStdout();
    EXPECT_FALSE(CheckGLError(".\\RenderSystem\\Shader", 80));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(CheckGLErrorTest, TwoPendingErrorsGiveTwoLines)
{
    glLineWidth(-1.0f); // GL_INVALID_VALUE from the driver
    g_extraFlags.push_back(GL_INVALID_OPERATION);
    testing::internal::CaptureStdout();
    const bool reported = CheckGLError(".\\RenderSystem\\GBufferFBO", 123);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(reported);
    EXPECT_EQ(out, expectedLine(GL_INVALID_VALUE, ".\\RenderSystem\\GBufferFBO", 123) +
                       expectedLine(GL_INVALID_OPERATION, ".\\RenderSystem\\GBufferFBO", 123));
    EXPECT_TRUE(g_extraFlags.empty());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
