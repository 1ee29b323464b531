/*
 * Reads a circle from its DXF pairs, moves its centre into world coordinates, and then paints it
 * or gives its bounding box from that centre and radius.
 */
#include "dxf/DXFCircle.h"

#include "dxf/DXFInput.h"
#include "dxf/DXFObjectAxes.h"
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
    applyCirclePair(code, value, m_center, m_radius);
}

DXFInput& DXFCircle::read(DXFInput& in, DXFCircle& circle)
{
    if (circle.readFields(in)) {
        const DXFObjectAxes axes(circle.m_extrusion);
        // A copy, because toWorld writes into the same m_center it would otherwise be reading
        // from.
        const double object[3] = {circle.m_center[0], circle.m_center[1], circle.m_center[2]};
        axes.toWorld(object, circle.m_center);
    }
    return in;
}

void DXFCircle::paint(QPainter* painter)
{
    QRect box;
    if (!painter || !circleScreenBox(m_center, m_radius, &box))
        return;
    painter->drawEllipse(box.left(), box.top(), box.width(), box.height());
}

void DXFCircle::drawGL() {}

DXFExtents DXFCircle::getExtents()
{
    // Top is the larger y, as in the plan: centre (10, 5) with radius 3 gives top 8, bottom 2,
    // left 7 and right 13.
    m_extents.top = m_center[1] + m_radius;
    m_extents.bottom = m_center[1] - m_radius;
    m_extents.left = m_center[0] - m_radius;
    m_extents.right = m_center[0] + m_radius;
    return m_extents;
}

bool DXFCircle::hasUsableCoordinates() const
{
    // The radius is tested along with the centre, since the box adds it to both coordinates.
    return areUsableCoordinates(m_center, 3) && isUsableCoordinate(m_radius);
}

void DXFCircle::dump(std::ostream& out) const
{
    DXFMeta::dump(out);
    out << '\n';
    out << "\nCenter[x=" << m_center[0] << ",y=" << m_center[1] << ",z=" << m_center[2] << "]";
    out << "\nradius=" << m_radius << "]";
}
