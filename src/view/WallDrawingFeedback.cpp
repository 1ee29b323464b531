// The immediate-mode feedback of wall drawing: dashed distance lines, the dragged wall's
// length and the snap indicator. The view's context is current (the overlay of the paint).
#include "view/WallDrawingTool.h"

#include "view/OverlayText.h"

#include <QColor>
#include <QOpenGLWidget>
#include <QFont>

namespace {

// The feedback lies in a level plane: plan x and y go to GL x and z, and this height is GL y.
constexpr double kFeedbackHeight = 5.0;

QFont labelFont(int pointSize)
{
    QFont font(QStringLiteral("Times"), pointSize);
    font.setBold(true);
    return font;
}

void dashedWhiteLine(const CPlanPoint& a, const CPlanPoint& b)
{
    // Saves the whole attribute state, so the stipple, colour and disabled lighting set below do
    // not leak into later drawing.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LINE_STIPPLE);
    // The pattern draws four pixels, skips four, and repeats.
    glLineStipple(1, 0x0F0F);
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_LINES);
    glVertex3d(a.x, kFeedbackHeight, a.y);
    glVertex3d(b.x, kFeedbackHeight, b.y);
    glEnd();
    glPopAttrib();
}

void addText(OverlayText* labels, const CPlanPoint& at, const QString& text, int pointSize)
{
    // A line without text, as cursorDistanceLines makes for short distances, gets no label.
    if (labels && !text.isEmpty())
        labels->add(at.x, kFeedbackHeight, at.y, text, labelFont(pointSize), QColor(0, 255, 0));
}

} // namespace

void CWallDrawingTool::paintFeedback(QWidget* view)
{
    setView(qobject_cast<QOpenGLWidget*>(view));
    // Labels are gathered while the lines are drawn and drawn after all of them.
    OverlayText labels;
    drawFeedback(&labels);
    labels.draw();
}

void CWallDrawingTool::drawFeedback(OverlayText* labels)
{
    // The dragged wall shows while a stroke runs or a drag still waits to be served.
    if (m_stroke || m_dragRequested)
        drawDraggedWallLength(labels);
    if (!isDrawing())
        return;
    for (const FeedbackLine& line : cursorDistanceLines())
        drawCursorDistance(line, labels);
    drawSnapIndicator();
}

void CWallDrawingTool::drawCursorDistance(const FeedbackLine& line, OverlayText* labels) const
{
    dashedWhiteLine(line.from, line.to);
    addText(labels, line.textAt, line.text, 12);
}

void CWallDrawingTool::drawDraggedWallLength(OverlayText* labels) const
{
    FeedbackLine line;
    if (!draggedWallLine(&line))
        return;
    dashedWhiteLine(line.from, line.to);
    addText(labels, line.textAt, line.text, 13);
}

void CWallDrawingTool::drawSnapIndicator() const
{
    // Goes through snapWall, so a target that has left the house draws nothing.
    const CWall* host = snapWall();
    if (!host)
        return;
    // One unit above the host's top keeps the line off the top face: a height of 280 puts the line
    // at 281 and the point at 284.
    const double h = host->getHeight() + 1;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x0F0F);
    glLineWidth(1.0f);
    glEnable(GL_POINT_SMOOTH);
    glPointSize(10.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_LINES);
    glVertex3d(host->startPoint.x, h, host->startPoint.y);
    glVertex3d(host->endPoint.x, h, host->endPoint.y);
    glEnd();
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_POINTS);
    glVertex3d(m_snapPoint.x, h + 3, m_snapPoint.y);
    glEnd();
    glPointSize(1.0f);
    glPopAttrib();
}
