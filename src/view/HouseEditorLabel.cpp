// The dimension label of the selected wall: its text painted with QPainter into a picture,
// uploaded as a texture once per wall, length and thickness, and laid over the wall's top.
#include "view/HouseEditor.h"

#include "Scene/Utils.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <algorithm>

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
        const QImage picture = wallLabelPicture(wall, maxSize > 0 ? maxSize : 1024)
                                   .convertToFormat(QImage::Format_RGBA8888)
                                   .mirrored();
        glGenTextures(1, &m_label.texture);
        glBindTexture(GL_TEXTURE_2D, m_label.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width(), picture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     picture.constBits());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        m_label.width = picture.width();
        m_label.height = picture.height();
    }

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_label.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor3f(1.0f, 1.0f, 1.0f);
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
    glDisable(GL_TEXTURE_2D);
    glPopAttrib();
    glPopMatrix();
}

void CHouseEditor::releaseGL()
{
    if (m_label.texture != 0)
        glDeleteTextures(1, &m_label.texture);
    m_label.texture = 0;
    m_label.width = m_label.height = 0;
}
