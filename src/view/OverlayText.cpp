/*
 * Draws text labels over a GL scene at the window positions of 3D points. add() projects a point
 * at once with the matrices and viewport then set, so it must be called while the scene's own
 * matrices are loaded; draw() later paints the collected labels as textured quads and empties the
 * list. Labels therefore have to be added again for each draw. Both need a current GL context.
 */
#include "view/OverlayText.h"

#include <GL/glu.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include <cmath>

void OverlayText::add(double x, double y, double z, const QString& text, const QFont& font,
                      const QColor& colour)
{
    GLdouble modelView[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0;
    if (gluProject(x, y, z, modelView, projection, viewport, &wx, &wy, &wz) != GL_TRUE)
        return;
    // Depth outside 0 to 1 means in front of the near plane or past the far one, so such a label
    // is dropped.
    if (!std::isfinite(wx) || !std::isfinite(wy) || wz < 0.0 || wz > 1.0)
        return;
    m_labels.push_back(Label{QPointF(wx, wy), text, font, colour});
}

void OverlayText::draw()
{
    if (m_labels.empty())
        return;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel, so the window coordinates kept by add() serve directly as vertices.
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // The image's alpha is not premultiplied, which is what this blend expects.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The texture replaces the current GL colour, which would otherwise tint the text.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

    for (const Label& label : m_labels) {
        const QFontMetrics metrics(label.font);
        // One spare pixel on each side; the minimum of 1 keeps the image valid for a font without
        // extent.
        const int w = std::max(1, metrics.horizontalAdvance(label.text) + 2);
        const int h = std::max(1, metrics.height());
        QImage image(w, h, QImage::Format_RGBA8888);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setFont(label.font);
            p.setPen(label.colour);
            p.drawText(1, metrics.ascent(), label.text);
        }
        // GL rows run bottom-up.
        const QImage rows = image.mirrored();
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.constBits());
        // The baseline sits at the projected point.
        const double x0 = std::floor(label.at.x());
        // The descent lies below the baseline: with y 300.7 and a descent of 4 the quad starts at
        // 296 and the baseline falls on 300. Whole pixels keep the glyphs sharp.
        const double y0 = std::floor(label.at.y()) - metrics.descent();
        glBegin(GL_QUADS);
        glTexCoord2d(0, 0);
        glVertex2d(x0, y0);
        glTexCoord2d(1, 0);
        glVertex2d(x0 + w, y0);
        glTexCoord2d(1, 1);
        glVertex2d(x0 + w, y0 + h);
        glTexCoord2d(0, 1);
        glVertex2d(x0, y0 + h);
        glEnd();
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
    }

    // The attribute stack does not hold the matrices, so both are popped by hand.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    m_labels.clear();
}
