/*
 * Keeps a line's two end points, works out its extents and draws it with QPainter or OpenGL. read
 * runs the base class's readFields, which calls back into applyPair for each pair from the first
 * code 10 on. paint stores the screen ends and the screen box that getScreenPoints and
 * getScreenBounds hand out, so after a change of view or points these stay old until the next
 * paint. glew.h stands first because it must come before any other OpenGL header.
 */
#include <GL/glew.h>

#include "dxf/DXFLine.h"

#include "dxf/DXFInput.h"
#include "dxf/DXFScreen.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <ostream>

DXFLine::DXFLine(int lineCount, int seekByte)
    : DXFMeta(lineCount, seekByte)
{
    m_type = Line;
}

// With an empty text form, the current info size is just the header size.
QString DXFLine::toString() { return QString(); }

void DXFLine::applyPair(const std::string& code, const std::string& value)
{
    // toCoordinate, not toNumber: a NaN or an infinity has to survive until hasUsableCoordinates
    // can refuse it.
    if (code == "10")
        m_start[0] = DXFInput::toCoordinate(value);
    else if (code == "20")
        m_start[1] = DXFInput::toCoordinate(value);
    else if (code == "30")
        m_start[2] = DXFInput::toCoordinate(value);
    else if (code == "11")
        m_end[0] = DXFInput::toCoordinate(value);
    else if (code == "21")
        m_end[1] = DXFInput::toCoordinate(value);
    else if (code == "31")
        m_end[2] = DXFInput::toCoordinate(value);
}

DXFInput& DXFLine::read(DXFInput& in, DXFLine& line)
{
    // The result is dropped on purpose of the interface: callers look at the state of the returned
    // input.
    line.readFields(in);
    return in;
}

void DXFLine::paint(QPainter* painter)
{
    // The screen fields are set before the painter is tested, so paint(nullptr) measures the line
    // without drawing it.
    m_screenStartX = mapXExact(m_start[0]);
    m_screenStartY = mapYExact(m_start[1]);
    m_screenEndX = mapXExact(m_end[0]);
    m_screenEndY = mapYExact(m_end[1]);
    const int x1 = DXFScreen::toInt(m_screenStartX);
    const int y1 = DXFScreen::toInt(m_screenStartY);
    const int x2 = DXFScreen::toInt(m_screenEndX);
    const int y2 = DXFScreen::toInt(m_screenEndY);
    m_screenMaxY = std::max(y1, y2);
    m_screenMinY = std::min(y1, y2);
    m_screenMinX = std::min(x1, x2);
    m_screenMaxX = std::max(x1, x2);
    if (!painter)
        return;
    QLineF segment;
    if (DXFScreen::clipSegment(x1, y1, x2, y2, segment))
        painter->drawLine(segment);
}

void DXFLine::drawGL()
{
    const double x1 = 100.0 * mapX(m_start[0]);
    const double z1 = 100.0 * mapY(m_start[1]);
    const double x2 = 100.0 * mapX(m_end[0]);
    const double z2 = 100.0 * mapY(m_end[1]);
    // The three bits cover what is changed below: the enable flags, the line width and the colour.
    // Changing other state needs its own bit here.
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    glColor3f(1.0f, 1.0f, 1.0f);
    glVertex3d(x1, 0.0, z1);
    glColor3f(1.0f, 0.0f, 1.0f);
    glVertex3d(x2, 0.0, z2);
    glEnd();
    glPopAttrib();
}

DXFExtents DXFLine::getExtents()
{
    // Worked out anew on each call, so the box follows setPoints.
    m_extents.top = std::max(m_start[1], m_end[1]);
    m_extents.bottom = std::min(m_start[1], m_end[1]);
    m_extents.left = std::min(m_start[0], m_end[0]);
    m_extents.right = std::max(m_start[0], m_end[0]);
    return m_extents;
}

bool DXFLine::hasUsableCoordinates() const
{
    return areUsableCoordinates(m_start, 3) && areUsableCoordinates(m_end, 3);
}

void DXFLine::getScreenPoints(QPoint& start, QPoint& end) const
{
    start = QPoint(DXFScreen::toInt(m_screenStartX), DXFScreen::toInt(m_screenStartY));
    end = QPoint(DXFScreen::toInt(m_screenEndX), DXFScreen::toInt(m_screenEndY));
}

void DXFLine::setPoints(const double start[3], const double end[3])
{
    std::copy(start, start + 3, m_start);
    std::copy(end, end + 3, m_end);
    updateInfoSize();
}

void DXFLine::getPoints(double start[3], double end[3]) const
{
    std::copy(m_start, m_start + 3, start);
    std::copy(m_end, m_end + 3, end);
}

void DXFLine::dump(std::ostream& out) const
{
    // dump is not virtual: called through a DXFMeta reference, it writes the bookkeeping without
    // the points.
    DXFMeta::dump(out);
    out << '\n';
    out << "\nStart Point[x=" << m_start[0] << ",y=" << m_start[1] << ",z=" << m_start[2] << "]";
    out << "\nEnd Point[x=" << m_end[0] << ",y=" << m_end[1] << ",z=" << m_end[2] << "]";
}
