/*
 * Draws the ground of the plan with its grid, axis cross and optional underlay, and keeps the GL
 * texture of a picture underlay. A picture passes through two stages: loadBackgroundTexture()
 * leaves it in m_pendingImage, and uploadPendingTexture() turns it into a texture once a context
 * is current, either at once or from drawPictureUnderlay(). drawGround() asks the installed
 * PlanUnderlay at each call whether and how an underlay is drawn. The texture name is stored
 * together with its context so that releaseTexture() can delete it there.
 */
#include <GL/glew.h>

#include "Scene/BasePanel.h"

#include "texture/GLContextGuard.h"
#include "Scene/ObjectType.h"
#include "platform/PlanUnderlay.h"
#include "platform/FrameRequests.h"

#include <GL/glu.h>

#include <QImageReader>
#include <QPainter>
#include <QWidget>
#include <QtGlobal>

namespace {

// The ground's own states: no culling, depth test, no lighting or texturing.
void groundStates()
{
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
}

} // namespace

CBasePanel::CBasePanel(int width, int height) : m_width(width), m_height(height)
{
    computeCorners();
}

CBasePanel::~CBasePanel()
{
    releaseTexture();
}

void CBasePanel::computeCorners()
{
    // Integer halves: a width of 401 gives x from -200 to 200. The corners run round the edge, as
    // GL_QUADS needs, and for positive sizes corner 0 holds the smallest x and z and corner 2 the
    // largest, which the grid loops rely on.
    const int hw = m_width / 2;
    const int hh = m_height / 2;
    m_corners[0] = {-hw, -hh};
    m_corners[1] = {-hw, hh};
    m_corners[2] = {hw, hh};
    m_corners[3] = {hw, -hh};
}

QString CBasePanel::underlayPath() const
{
    const PlanUnderlay* source = PlanUnderlay::current();
    // Without an installed underlay the result is a single space, for which isEmpty() is false.
    return source ? source->getUnderlayPath() : QStringLiteral(" ");
}

// ---- Underlay texture ----

void CBasePanel::loadBackgroundTexture()
{
    const PlanUnderlay* source = PlanUnderlay::current();
    if (!source)
        return;
    const QString path = source->getUnderlayPath();
    if (path.isEmpty())
        return;
    QImage picture;
    if (!picture.load(path)) {
        qWarning("could not read image file using single-color instead");
        picture = QImage(128, 128, QImage::Format_RGB32);
        picture.fill(12u);
    }
    // QImage stores the top row first while GL takes the first row as t = 0; after the flip the
    // picture's top lies at t = 1.
    const QImage converted = picture.convertToFormat(QImage::Format_RGBA8888).mirrored();
    if (converted.isNull())
        return;
    // A second picture loaded before the upload replaces the first.
    m_pendingImage = converted;
    if (CGLContextGuard::current())
        uploadPendingTexture();
    // Without a context the picture is uploaded by the next frame that draws the underlay.
    FrameRequests::request();
}

void CBasePanel::uploadPendingTexture()
{
    if (m_pendingImage.isNull())
        return;
    QOpenGLContext* context = CGLContextGuard::current();
    // The pending picture is kept here, so a later call can try again.
    if (!context)
        return;
    releaseTexture();
    // Clearing the member makes each loaded picture upload once; the local copy keeps the pixels
    // alive until GLU has read them.
    const QImage image = m_pendingImage;
    m_pendingImage = QImage();

    glGenTextures(1, &m_textureId);
    m_textureContext = context;
    m_textureContextAlive = CGLContextGuard::track(context);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glBindTexture(GL_TEXTURE_2D, m_textureId);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                      image.constBits());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void CBasePanel::releaseTexture()
{
    if (m_textureId == 0)
        return;
    const GLuint name = m_textureId;
    m_textureId = 0;
    // Deleted in the context that made it, while that context lives.
    CGLContextGuard::runWith(m_textureContext, m_textureContextAlive, [name] { glDeleteTextures(1, &name); });
    m_textureContext = nullptr;
    m_textureContextAlive.clear();
}

// ---- Drawing ----

void CBasePanel::drawGround(QWidget* view)
{
    groundStates();

    const Corner* c = m_corners;
    glBegin(GL_QUADS);
    glColor3f(color[0], color[1], color[2]);
    for (int i = 0; i < 4; ++i)
        glVertex3i(c[i].x, groundLevel, c[i].z);
    glEnd();

    glBegin(GL_LINES);
    // 64-bit steps: a panel near the int limits must not overflow its loop.
    for (long long x = c[0].x; x <= c[2].x; x += gridStep) {
        // Lines start at the corner, not at the origin. With a half width of 1000 they fall at
        // -1000, -980 and so on, and each fifth one is a multiple of 100; % gives 0 for negative
        // multiples too.
        const float grey = x % majorStep == 0 ? 0.58f : 0.7f;
        glColor3f(grey, grey, grey);
        glVertex3i(static_cast<int>(x), gridLevel, c[0].z);
        glVertex3i(static_cast<int>(x), gridLevel, c[2].z);
    }
    for (long long z = c[0].z; z <= c[2].z; z += gridStep) {
        const float grey = z % majorStep == 0 ? 0.4f : 0.7f;
        glColor3f(grey, grey, grey);
        glVertex3i(c[0].x, gridLevel, static_cast<int>(z));
        glVertex3i(c[2].x, gridLevel, static_cast<int>(z));
    }
    glEnd();

    glBegin(GL_LINES);
    glColor3f(1, 0, 0);
    glVertex3i(-30, 0, 0);
    glVertex3i(30, 0, 0);
    glVertex3i(0, 0, -30);
    glVertex3i(0, 0, 30);
    glEnd();

    // Only current values such as the colour and texture coordinates are saved, so the glEnable
    // and glDisable calls made before glPopAttrib stay in force for whatever is drawn next.
    glPushAttrib(GL_CURRENT_BIT);
    groundStates();

    if (const PlanUnderlay* source = PlanUnderlay::current()) {
        if (!source->underlayFlag()) {
            switch (PlanUnderlay::kindOf(source->getUnderlayPath())) {
            case PlanUnderlay::Kind::Picture:
                drawPictureUnderlay(view);
                break;
            case PlanUnderlay::Kind::Drawing:
                drawDxfUnderlay(view);
                break;
            case PlanUnderlay::Kind::None:
                break;
            }
        }
    }

    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
    glPopAttrib();
}

void CBasePanel::underlayPictureSize(const QString& path, double* w, double* h)
{
    // Only the size is needed: the reader gives it without decoding the picture.
    QSize size = QImageReader(path).size();
    // When the reader cannot tell the size, the whole picture is decoded to get it.
    if (!size.isValid())
        size = QImage(path).size();
    *w = size.isValid() ? size.width() : 0.0;
    *h = size.isValid() ? size.height() : 0.0;
    // The width is scaled first, while the old height is still there: 1200 x 900 becomes 800 x
    // 600.
    if (*h > 600) {
        *w = *w / *h * 600;
        *h = 600;
    }
}

void CBasePanel::drawPictureUnderlay(QWidget*)
{
    // Drawing has a current context, so a picture that was loaded without one gets its texture
    // now.
    uploadPendingTexture();
    glEnable(GL_TEXTURE_2D);
    double w = 0;
    double h = 0;
    underlayPictureSize(underlayPath(), &w, &h);
    const PlanUnderlay* source = PlanUnderlay::current();
    const double scale = source ? source->underlayScale() : 1.0;
    w *= scale;
    h *= scale;
    // These are half extents, so at scale 1 a pixel of the capped size spans three plan units: 800
    // x 600 reaches from -1200 to 1200 in x and from -900 to 900 in z.
    const float x = static_cast<float>(1.5 * w);
    const float z = static_cast<float>(1.5 * h);

    glBindTexture(GL_TEXTURE_2D, m_textureId);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-x, 0, z);
    glTexCoord2f(1, 0);
    glVertex3f(x, 0, z);
    glTexCoord2f(1, 1);
    glVertex3f(x, 0, -z);
    glTexCoord2f(0, 1);
    glVertex3f(-x, 0, -z);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

void CBasePanel::drawDxfUnderlay(QWidget* view)
{
    const PlanUnderlay* source = PlanUnderlay::current();
    if (!view || !source)
        return;
    // Qt's painter draws with GL programs and buffers of its own; the GL state of the
    // frame is saved around it and the fixed-function pipeline put back afterwards.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    {
        // The inner block ends the painter's life before the GL state is put back.
        QPainter painter;
        if (painter.begin(view)) {
            source->paintDxfUnderlay(&painter);
            painter.end();
        }
    }
    // The current program belongs to no attribute group, so the pops alone would leave the
    // painter's program in use.
    glUseProgram(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glPopClientAttrib();
    glPopAttrib();
}

void CBasePanel::drawPickQuad()
{
    // A hit reports the names in the order they were pushed, category before code. Both are popped
    // again, which leaves the name stack at its earlier depth.
    glPushName(static_cast<GLuint>(CategoryBuildingElement));
    glPushName(static_cast<GLuint>(pickCode));
    glDisable(GL_LIGHTING);
    glBegin(GL_QUADS);
    for (const Corner& c : m_corners)
        glVertex3i(c.x, groundLevel, c.z);
    glEnd();
    glEnable(GL_LIGHTING);
    glPopName();
    glPopName();
}
