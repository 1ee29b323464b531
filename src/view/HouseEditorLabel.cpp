// The dimension label of the selected wall: its text painted with QPainter into a picture,
// uploaded as a texture once per wall, length and thickness, and laid over the wall's top.
#include "view/HouseEditor.h"

#include "Scene/Utils.h"

#include <GL/glu.h>

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// The label's font: bold, with a Chinese face installed with the program's packages ahead
// of the classic serif, so the Chinese words are drawn and not left as boxes.
QFont labelFont()
{
    QFont font(QStringLiteral("Times"));
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Times")});
    font.setPointSize(26);
    font.setWeight(QFont::Bold);
    return font;
}

// The tag's font: 16 pixels whatever the screen, so the Chinese words stay readable.
QFont tagFont()
{
    QFont font = labelFont();
    font.setPixelSize(16);
    return font;
}

// A scene point in window pixels (GL's, origin at the bottom left) with the matrices and
// viewport current; false behind the eye.
bool toWindow(double x, double y, double z, double* wx, double* wy)
{
    GLdouble modelView[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wz = 0;
    if (gluProject(x, y, z, modelView, projection, viewport, wx, wy, &wz) != GL_TRUE)
        return false;
    return std::isfinite(*wx) && std::isfinite(*wy) && wz >= 0.0 && wz <= 1.0;
}

GLuint uploadTexture(const QImage& image)
{
    const QImage rows = image.convertToFormat(QImage::Format_RGBA8888).mirrored();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rows.width(), rows.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rows.constBits());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

int cappedPowerOfTwo(int n, int maxSize)
{
    return std::max(1, std::min(Utils::nextPowerOfTwo(std::max(1, n)), std::max(1, maxSize)));
}

} // namespace

QString CHouseEditor::wallLabelText(const CWall* wall)
{
    const int length = int(wall->getLength()) * 10;
    const int thickness = 2 * wall->getHalfThickness() * 10;
    return QCoreApplication::translate("CHouseEditor", "内墙长  :  %1 mm       墙宽  :  %2 mm")
        .arg(length, 0, 10, QLatin1Char(' '))
        .arg(thickness, 0, 10, QLatin1Char(' '));
}

QImage CHouseEditor::wallLabelPicture(const CWall* wall, int maxSize)
{
    const QString text = wallLabelText(wall);
    const int width = cappedPowerOfTwo(int(wall->getLength()), maxSize);
    const int height = cappedPowerOfTwo(2 * wall->getHalfThickness(), maxSize);
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    const QFont font = labelFont();
    {
        // Text wider than the picture: the picture takes the text's width (within the
        // size limit) and keeps its height.
        QPainter measure(&picture);
        measure.setFont(font);
        const QRect box = measure.boundingRect(picture.rect(), Qt::AlignCenter, text);
        measure.end();
        if (box.left() < 0)
            picture = picture.scaled(std::min(box.width(), std::max(1, maxSize)), height, Qt::IgnoreAspectRatio,
                                     Qt::FastTransformation);
    }
    picture.fill(QColor(250, 250, 250));
    QPainter painter(&picture);
    painter.setPen(QColor(255, 0, 0));
    painter.setBrush(Qt::black);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, text);
    painter.end();
    return picture;
}

QImage CHouseEditor::wallLabelTag(const CWall* wall)
{
    const QString text = wallLabelText(wall).simplified();
    const QFont font = tagFont();
    const QFontMetrics metrics(font);
    const int padding = 4;
    QImage tag(metrics.horizontalAdvance(text) + 2 * padding, metrics.height() + 2 * padding,
               QImage::Format_ARGB32_Premultiplied);
    tag.fill(QColor(250, 250, 250));
    QPainter painter(&tag);
    painter.setPen(QColor(255, 0, 0));
    painter.setFont(font);
    painter.drawText(tag.rect(), Qt::AlignCenter, text);
    painter.end();
    return tag;
}

void CHouseEditor::drawWallLabelTag(double x, double y, double z, double dx, double dz)
{
    double cx = 0, cy = 0, ex = 0, ey = 0;
    if (!toWindow(x, y, z, &cx, &cy) || !toWindow(x + dx, y, z + dz, &ex, &ey))
        return;
    double angle = std::atan2(ey - cy, ex - cx);
    if (!std::isfinite(angle))
        angle = 0.0;
    // Upright: the text never reads from right to left or upside down.
    if (angle > M_PI / 2 + 1e-9)
        angle -= M_PI;
    else if (angle <= -M_PI / 2)
        angle += M_PI;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Whole pixels at the centre, so that an upright tag samples its picture one to one.
    glTranslated(std::floor(cx) + (m_label.tagWidth % 2) * 0.5, std::floor(cy) + (m_label.tagHeight % 2) * 0.5, 0.0);
    glRotated(angle * 180.0 / M_PI, 0.0, 0.0, 1.0);
    glDisable(GL_DEPTH_TEST);
    glBindTexture(GL_TEXTURE_2D, m_label.tagTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const double w = m_label.tagWidth / 2.0, h = m_label.tagHeight / 2.0;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2d(-w, -h);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2d(w, -h);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2d(w, h);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2d(-w, h);
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void CHouseEditor::drawWallLabel(CWall* wall)
{
    if (!wall)
        return;
    CPlanPoint corners[4];
    wall->getCorners(corners);
    double dir[2];
    wall->getDirection(dir);
    QPoint quad[4];
    wallLabelQuad(quad, corners, dir, 2 * wall->getHalfThickness());
    const int h = wall->getHeight() + 1;

    if (m_label.wall != wall || m_label.length != wall->getLength() ||
        m_label.halfThickness != wall->getHalfThickness() || m_label.texture == 0) {
        m_label.wall = wall;
        m_label.length = wall->getLength();
        m_label.halfThickness = wall->getHalfThickness();
        releaseGL();
        GLint maxSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        const QImage picture = wallLabelPicture(wall, maxSize > 0 ? maxSize : 1024);
        m_label.texture = uploadTexture(picture);
        m_label.width = picture.width();
        m_label.height = picture.height();
        const QImage tag = wallLabelTag(wall);
        m_label.tagTexture = uploadTexture(tag);
        m_label.tagWidth = tag.width();
        m_label.tagHeight = tag.height();
    }

    // The picture is readable where it is shown at least at its own size; on a wall smaller
    // than that on screen (every wall at the plan's usual zooms) the strip stays plain and the
    // text goes on a tag at screen resolution.
    double p0x = 0, p0y = 0, p1x = 0, p1y = 0, p3x = 0, p3y = 0;
    bool readable = false;
    if (toWindow(quad[0].x(), h, quad[0].y(), &p0x, &p0y) && toWindow(quad[1].x(), h, quad[1].y(), &p1x, &p1y) &&
        toWindow(quad[3].x(), h, quad[3].y(), &p3x, &p3y)) {
        const double along = std::hypot(p1x - p0x, p1y - p0y);
        const double across = std::hypot(p3x - p0x, p3y - p0y);
        readable = along >= m_label.width && across >= m_label.height;
    }

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    if (readable) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_label.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glColor3f(1.0f, 1.0f, 1.0f);
    } else {
        glDisable(GL_TEXTURE_2D);
        glColor3ub(250, 250, 250);
    }
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3i(quad[0].x(), h, quad[0].y());
    glTexCoord2f(0.0f, 0.0f);
    glVertex3i(quad[3].x(), h, quad[3].y());
    glTexCoord2f(1.0f, 0.0f);
    glVertex3i(quad[2].x(), h, quad[2].y());
    glTexCoord2f(1.0f, 1.0f);
    glVertex3i(quad[1].x(), h, quad[1].y());
    glEnd();
    if (!readable) {
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        double dir2[2];
        wall->getDirection(dir2);
        const double cx = (quad[0].x() + quad[1].x() + quad[2].x() + quad[3].x()) / 4.0;
        const double cz = (quad[0].y() + quad[1].y() + quad[2].y() + quad[3].y()) / 4.0;
        drawWallLabelTag(cx, h, cz, dir2[0], dir2[1]);
    }
    glDisable(GL_TEXTURE_2D);
    glPopAttrib();
    glPopMatrix();
}

void CHouseEditor::releaseGL()
{
    if (m_label.texture != 0)
        glDeleteTextures(1, &m_label.texture);
    if (m_label.tagTexture != 0)
        glDeleteTextures(1, &m_label.tagTexture);
    m_label.texture = m_label.tagTexture = 0;
    m_label.width = m_label.height = m_label.tagWidth = m_label.tagHeight = 0;
}
