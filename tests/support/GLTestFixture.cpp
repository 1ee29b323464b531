/*
 * Gives each test an OpenGL context and an off-screen frame buffer to draw into. SetUp() creates
 * the context before starting GLEW, which needs a current one to load entry points, then makes the
 * buffer at 256 by 256. The reading methods use whatever buffer is bound, so a test that binds
 * another must bind framebuffer() again first. TearDown() frees the buffer while the context still
 * exists.
 */
#include "GLTestFixture.h"

#include <QDir>

void GLTestFixture::SetUp()
{
    ASSERT_TRUE(m_gl.create()) << "no OpenGL context (is there an X display?)";
    glewExperimental = GL_TRUE;
    const GLenum glewResult = glewInit();
    // 4 (no GLX display) is harmless under EGL: every entry point still resolves.
    ASSERT_TRUE(glewResult == GLEW_OK || glewResult == 4) << "glewInit failed: " << glewResult;
    // Errors left over from start-up would otherwise show up in a test's own drainErrors().
    drainErrors();
    resizeFramebuffer(256, 256);
}

void GLTestFixture::TearDown()
{
    // GL deletes names in the current context, and a test may have left another one current.
    if (m_gl.makeCurrent())
        releaseFramebuffer();
}

void GLTestFixture::releaseFramebuffer()
{
    // m_fbo stands for all three names; zeroing them makes a second call do nothing.
    if (m_fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_fbo);
        glDeleteRenderbuffers(1, &m_colour);
        glDeleteRenderbuffers(1, &m_depthStencil);
        m_fbo = m_colour = m_depthStencil = 0;
    }
}

void GLTestFixture::resizeFramebuffer(int width, int height)
{
    releaseFramebuffer();
    m_width = width;
    m_height = height;
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glGenRenderbuffers(1, &m_colour);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    glGenRenderbuffers(1, &m_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthStencil);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    // The viewport does not follow a change of frame buffer size by itself.
    glViewport(0, 0, width, height);
}

QRgb GLTestFixture::pixel(int x, int y) const
{
    GLubyte p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return qRgba(p[0], p[1], p[2], p[3]);
}

GLubyte GLTestFixture::stencil(int x, int y) const
{
    GLubyte s = 0;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &s);
    return s;
}

QImage GLTestFixture::image() const
{
    QImage img(m_width, m_height, QImage::Format_RGBA8888);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, img.bits());
    // GL delivers the bottom row first: at height 256, pixel(x, 0) ends up in row 255 here.
    return img.mirrored();
}

QString GLTestFixture::saveImage(const QString& name) const
{
    const QString dir = QStringLiteral(TESSALY_BUILD_DIR "/test-images");
    QDir().mkpath(dir);
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    // Colours only: the renderers leave all kinds of alpha behind, which would make
    // the picture see-through.
    image().convertToFormat(QImage::Format_RGB32).save(path);
    return path;
}

std::vector<GLenum> GLTestFixture::drainErrors() const
{
    std::vector<GLenum> errors;
    // Several errors can be pending at once, hence the loop; the limit of 64 ends it should GL
    // keep reporting one.
    for (GLenum e = glGetError(); e != GL_NO_ERROR && errors.size() < 64; e = glGetError())
        errors.push_back(e);
    return errors;
}
