#pragma once
#include <GL/glew.h>

#include "TestGLContext.h"

#include <QImage>
#include <gtest/gtest.h>

// Makes a compatibility-profile context current, initialises GLEW and binds a
// single-sample frame buffer (RGBA8 colour, depth 24, stencil 8) that tests render
// into and read back exactly.
class GLTestFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the frame buffer anew at the given size and binds it.
    void resizeFramebuffer(int width, int height);
    GLuint framebuffer() const { return m_fbo; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Reads the bound frame buffer; y counts from the bottom as in GL.
    QRgb pixel(int x, int y) const;
    GLubyte stencil(int x, int y) const;
    // The whole colour buffer, top row first.
    QImage image() const;
    // Writes the colour buffer as a PNG under <build>/test-images/ for people to look at.
    QString saveImage(const QString& name) const;
    // Every pending GL error, drained.
    std::vector<GLenum> drainErrors() const;

    TestGLContext m_gl;

private:
    void releaseFramebuffer();

    GLuint m_fbo = 0;
    GLuint m_colour = 0;
    GLuint m_depthStencil = 0;
    int m_width = 0;
    int m_height = 0;
};
