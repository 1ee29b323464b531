#include "dxf/DXFCircle.h"

#include "dxf/DXFInput.h"
#include "dxf/DXFScreen.h"

#include <QPainter>

#include <algorithm>
#include <ostream>

DXFCircle::DXFCircle(int lineCount, int seekByte)
    : DXFMeta(lineCount, seekByte)
{
    m_type = Circle;
}

QString DXFCircle::toString() { return QString(); }

void DXFCircle::applyPair(const std::string& code, const std::string& value)
{
    if (code == "10")
        m_center[0] = DXFInput::toNumber(value);
    else if (code == "20")
        m_center[1] = DXFInput::toNumber(value);
    else if (code == "30")
        m_center[2] = DXFInput::toNumber(value);
    else if (code == "40")
        m_radius = DXFInput::toNumber(value);
}

DXFInput& DXFCircle::read(DXFInput& in, DXFCircle& circle)
{
    circle.readFields(in);
    return in;
}

void DXFCircle::paint(QPainter* painter)
{
    const double ax = mapXExact(m_center[0] - m_radius);
    const double ay = mapYExact(m_center[1] - m_radius);
    const double bx = mapXExact(m_center[0] + m_radius);
    const double by = mapYExact(m_center[1] + m_radius);
    if (!painter || !DXFScreen::withinLimit(ax, ay, bx, by))
        return;
    const int x1 = static_cast<int>(ax);
    const int y1 = static_cast<int>(ay);
    const int x2 = static_cast<int>(bx);
    const int y2 = static_cast<int>(by);
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    painter->drawEllipse(left, top, std::max(x1, x2) - left, std::max(y1, y2) - top);
}

void DXFCircle::drawGL() {}

DXFExtents DXFCircle::getExtents()
{
    m_extents.top = m_center[1] + m_radius;
    m_extents.bottom = m_center[1] - m_radius;
    m_extents.left = m_center[0] - m_radius;
    m_extents.right = m_center[0] + m_radius;
    return m_extents;
}

void DXFCircle::dump(std::ostream& out) const
{
    DXFMeta::dump(out);
    out << '\n';
    out << "\nCenter[x=" << m_center[0] << ",y=" << m_center[1] << ",z=" << m_center[2] << "]";
    out << "\nradius=" << m_radius << "]";
}
