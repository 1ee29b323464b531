/*
 * Draws a tile pattern off-screen and turns the pixels it reads back into a mipmapped GL texture.
 * The constructor runs the whole chain once: it notes the current context, checks the size, fills
 * copies, uploads one temporary texture per region, renders, and deletes the temporaries. The
 * steps share members instead of return values: copies and tileTextures feed renderToTexture(),
 * which sets resultTexture, and a non-empty m_error marks failure. On success the raw pixels also
 * move to g_house when there is one. The destructor needs the creating context again to delete the
 * result.
 */
#include "RenderSystem/TextureFBO.h"

#include "Scene/House.h"
#include "Scene/PatternCopies.h"
#include "texture/GLContextGuard.h"

#include <GL/glu.h>
#include <QDebug>
#include <QImage>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <new>

namespace {

// Acts on the texture bound at the time, so bind first. The minifying filter reads mipmaps, which
// the callers supply with gluBuild2DMipmaps. The environment mode belongs to the texture unit, not
// to the texture; GL_MODULATE multiplies the texels by the current colour, which is why the
// regions are drawn in white.
void setTextureParameters()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

int regionExtent(int a, int b)
{
    return std::abs(b - a);
}

}  // namespace

TextureFBO::TextureFBO(QWidget* parent, const SpliceShape* pattern, const QImage* picture)
    : QObject(parent)
{
    if (!pattern) {
        m_error = tr("没有铺贴图案");
        return;
    }
    texWidth = pattern->textureWidth();
    texHeight = pattern->textureHeight();
    // The context is remembered for the destructor, and it must exist before checkSize(), whose
    // glGetIntegerv calls need one.
    m_context = CGLContextGuard::current();
    m_contextAlive = CGLContextGuard::track(m_context);
    if (!m_context) {
        m_error = tr("没有可用的OpenGL环境，无法生成铺贴纹理");
        return;
    }
    if (!checkSize())
        return;
    if (picture)
        copies = {*pattern};
    else
        buildCopies(*pattern);
    // The tile textures must exist before rendering and can go right after it, because the result
    // holds pixels and no reference to them. renderToTexture() reports failure through m_error and
    // returns normally, so they are deleted in that case too.
    loadTileTextures(*pattern, picture);
    renderToTexture();
    deleteTileTextures();
    if (!m_error.isEmpty())
        qWarning() << "TextureFBO:" << m_error;
}

TextureFBO::~TextureFBO()
{
    if (!resultTexture || m_contextAlive.isNull())
        return;
    // The texture belongs to the context it was made in; the guard makes that one current
    // when another one is (or none), and brings the previous one back.
    CGLContextGuard guard(m_context);
    // If the context could not be made current, no delete is issued: in another context the same
    // number could name a different texture.
    if (guard.isCurrent())
        glDeleteTextures(1, &resultTexture);
}

bool TextureFBO::checkSize()
{
    const QString tooLarge = tr("铺贴图案太大（%1×%2像素），无法生成纹理").arg(texWidth).arg(texHeight);
    if (texWidth <= 0 || texHeight <= 0) {
        m_error = tr("铺贴图案没有大小，无法生成纹理");
        return false;
    }
    GLint maxTexture = 0, maxRenderbuffer = 0, maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    // The image has to fit as a texture, as a render target and as a viewport, so the smallest
    // limit counts. A renderbuffer or viewport limit still at 0 after the query falls back to the
    // texture limit.
    const int limit = std::min({maxTexture, maxRenderbuffer > 0 ? maxRenderbuffer : maxTexture,
                                maxViewport[0] > 0 ? std::min(maxViewport[0], maxViewport[1])
                                                   : maxTexture});
    if (texWidth > limit || texHeight > limit) {
        m_error = tooLarge;
        return false;
    }
    // Widened to 64 bits before multiplying, since an int product could overflow. 8192 x 8192 x 4
    // is 268435456 bytes, exactly the allowance, and passes; one more row fails.
    if (static_cast<long long>(texWidth) * texHeight * 4 > maxImageBytes) {
        m_error = tooLarge;
        return false;
    }
    return true;
}

void TextureFBO::buildCopies(const SpliceShape& pattern)
{
    copies = PatternCopies::build(pattern);
}

void TextureFBO::loadTileTextures(const SpliceShape& pattern, const QImage* picture)
{
    GLint previousAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
    GLint previousBinding = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousBinding);
    for (int r = 0; r < pattern.regionCount(); ++r) {
        QImage tile;
        if (picture) {
            tile = picture->convertToFormat(QImage::Format_RGBA8888);
        } else {
            // Points come four per region, so 4r and 4r + 2 are opposite corners: region 2 uses
            // points 8 and 10. Their distances give the size the tile picture is scaled to.
            const CPlanPoint c0 = pattern.point(4 * r), c2 = pattern.point(4 * r + 2);
            const int w = regionExtent(c0.x, c2.x), h = regionExtent(c0.y, c2.y);
            QImage loaded(pattern.pictureName(r));
            if (!loaded.isNull() && w > 0 && h > 0) {
                // QImage stores the top row first while GL takes the first row as t = 0, so the
                // tile is flipped. The scaling ignores the picture's proportions.
                tile = loaded.convertToFormat(QImage::Format_RGBA8888)
                           .mirrored()
                           .scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            }
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glGenTextures(1, &tileTextures[r]);
        glBindTexture(GL_TEXTURE_2D, tileTextures[r]);
        setTextureParameters();
        // A picture that does not load leaves its texture empty: the region is drawn white.
        if (!tile.isNull()) {
            gluBuild2DMipmaps(GL_TEXTURE_2D, 4, tile.width(), tile.height(), GL_RGBA,
                              GL_UNSIGNED_BYTE, tile.constBits());
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousBinding));
}

void TextureFBO::deleteTileTextures()
{
    for (GLuint& id : tileTextures) {
        if (id)
            glDeleteTextures(1, &id);
        id = 0;
    }
}

void TextureFBO::renderToTexture()
{
    const int W = texWidth, H = texHeight;
    // Framebuffer binding and read buffer are queried by hand because the attribute groups pushed
    // below do not include them.
    GLint previousFramebuffer = 0, previousReadBuffer = 0, previousTexture = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_READ_BUFFER, &previousReadBuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glPushAttrib(GL_ENABLE_BIT | GL_TRANSFORM_BIT | GL_VIEWPORT_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT |
                 GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT | GL_DEPTH_BUFFER_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, W, 0, H);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_ALPHA_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, W, H);

    // The frame buffer: one RGBA8 colour texture, no depth or stencil.
    GLuint fbo = 0, colour = 0;
    glGenTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Older errors are drained first, so that the check after glTexImage2D sees only that call's
    // result, such as a failed allocation.
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const bool stored = glGetError() == GL_NO_ERROR;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);

    if (!stored || status != GL_FRAMEBUFFER_COMPLETE) {
        m_error = tr("铺贴图案的帧缓冲不可用（%1×%2像素，状态 0x%3），无法生成纹理")
                      .arg(W)
                      .arg(H)
                      .arg(status, 0, 16);
    } else {
        glColor4f(1.f, 1.f, 1.f, 1.f);
        glEnable(GL_TEXTURE_2D);
        for (const SpliceShape& copy : copies) {
            for (int r = 0; r < copy.regionCount(); ++r) {
                CPlanPoint c[4];
                // Outline corner k is taken rotation places back while texture coordinate k stays,
                // so the picture turns and the region keeps its place. With rotation 1, k = 0, 1,
                // 2, 3 reads corners 3, 0, 1, 2. Adding 4 keeps the left operand of % from going
                // negative for rotations up to 4.
                for (int k = 0; k < 4; ++k)
                    c[k] = copy.point(4 * r + (4 + k - copy.rotation()) % 4);
                if (regionExtent(c[0].x, c[2].x) == 0 || regionExtent(c[0].y, c[2].y) == 0)
                    continue;
                // A region index past the end of tileTextures gets texture 0 instead of a read
                // outside the array.
                glBindTexture(GL_TEXTURE_2D, r < SpliceShape::maxRegions ? tileTextures[r] : 0);
                glBegin(GL_POLYGON);
                for (int k = 0; k < 4; ++k) {
                    float u = 0, v = 0;
                    copy.texCoord(4 * r + k, &u, &v);
                    glTexCoord2f(u, v);
                    // Image y grows downwards and GL y upwards: with H = 200, a corner at y = 50
                    // is drawn at 150.
                    glVertex3f(static_cast<float>(c[k].x), static_cast<float>(H - c[k].y), 0.f);
                }
                glEnd();
            }
        }
        glDisable(GL_TEXTURE_2D);

        std::vector<unsigned char> pixels;
        // An exception leaving here would skip the GL state restoration at the end, so a failed
        // allocation becomes an error text.
        try {
            pixels.resize(static_cast<size_t>(W) * static_cast<size_t>(H) * 4);
        } catch (const std::bad_alloc&) {
            m_error = tr("内存不足，无法生成铺贴纹理（%1×%2像素）").arg(W).arg(H);
        }
        if (m_error.isEmpty()) {
            glReadBuffer(GL_COLOR_ATTACHMENT0);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));

            glGenTextures(1, &resultTexture);
            glBindTexture(GL_TEXTURE_2D, resultTexture);
            setTextureParameters();
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // GLU returns 0 on success. After an error the name is deleted and reset, because
            // isValid() tests only for a non-zero name.
            const GLint built = gluBuild2DMipmaps(GL_TEXTURE_2D, 4, W, H, GL_RGBA,
                                                  GL_UNSIGNED_BYTE, pixels.data());
            if (built != 0) {
                glDeleteTextures(1, &resultTexture);
                resultTexture = 0;
                m_error = tr("无法生成铺贴纹理（%1×%2像素）").arg(W).arg(H);
            } else if (g_house) {
                // Moved rather than copied, now that GLU has finished with the buffer. Its first
                // row is the bottom row of the image.
                g_house->patternPixels = std::move(pixels);
            }
        }
    }

    // The earlier framebuffer comes back first: the read buffer set below and the draw buffer
    // restored by glPopAttrib belong to whichever framebuffer is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &colour);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    glReadBuffer(static_cast<GLenum>(previousReadBuffer));
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}
