/*
 * Reads an arc from its DXF pairs, turns it from object into world coordinates, and then draws it
 * or gives its bounding box. The fields hold object coordinates until placeInWorld has run, which
 * read does once after the last pair. Painting and the box work from the same centre, radius and
 * angles, and both take the sweep as end minus start with a turn added when negative. The two must
 * keep that rule in common, or the box would no longer fit the drawn arc.
 */
#include "dxf/DXFArc.h"

#include "dxf/DXFInput.h"
#include "dxf/DXFObjectAxes.h"
#include "dxf/DXFScreen.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

// QPainter::drawArc counts angles in sixteenths of a degree, so a full turn is 5760.
constexpr int kFullTurn = 360 * 16;

// An angle in degrees brought into [0, 360).
double normalizedDegrees(double a)
{
    double r = std::fmod(a, 360.0);
    if (r < 0.0)
        r += 360.0;
    // A tiny negative remainder plus 360 can round to exactly 360, which would fall outside the
    // range; it becomes 0.
    return r >= 360.0 ? 0.0 : r;
}

} // namespace

DXFArc::DXFArc(int lineCount, int seekByte)
    : DXFMeta(lineCount, seekByte)
{
    m_type = Arc;
}

QString DXFArc::toString() { return QString(); }

void DXFArc::applyPair(const std::string& code, const std::string& value)
{
    // The centre and radius pairs are handled by the shared circle code; what it does not take is
    // tried as an angle.
    if (applyCirclePair(code, value, m_center, m_radius))
        return;
    if (code == "50")
        m_startAngle = DXFInput::toCoordinate(value);
    else if (code == "51")
        m_endAngle = DXFInput::toCoordinate(value);
}

DXFInput& DXFArc::read(DXFInput& in, DXFArc& arc)
{
    if (arc.readFields(in))
        arc.placeInWorld();
    return in;
}

void DXFArc::placeInWorld()
{
    const DXFObjectAxes axes(m_extrusion);
    if (axes.isWorld())
        return;
    // Copied first because toWorld writes its result into m_center; the angles below are copied
    // for the same reason.
    const double object[3] = {m_center[0], m_center[1], m_center[2]};
    axes.toWorld(object, m_center);
    const double start = m_startAngle;
    const double end = m_endAngle;
    axes.planAngles(start, end, &m_startAngle, &m_endAngle);
}

void DXFArc::paint(QPainter* painter)
{
    QRect box;
    if (!painter || !circleScreenBox(m_center, m_radius, &box))
        return;
    // Sixteenths of a degree; whole turns of the start change nothing, a span beyond a turn
    // draws the whole circle.
    const int start = DXFScreen::toInt(m_startAngle * 16) % kFullTurn;
    double span = m_endAngle - m_startAngle;
    // An arc across the x axis, from 350 to 10 degrees, gives -340 and then 20, a span of 320
    // sixteenths.
    if (span < 0.0)
        span += 360.0;
    const int span16 = std::clamp(DXFScreen::toInt(span * 16), -kFullTurn, kFullTurn);
    painter->drawArc(box.left(), box.top(), box.width(), box.height(), start, span16);
}

void DXFArc::drawGL() {}

DXFExtents DXFArc::getExtents()
{
    // A negative radius gives the same box as its positive value, with the minimum and maximum
    // kept in order.
    const double r = std::fabs(m_radius);
    const double cx = m_center[0];
    const double cy = m_center[1];
    // The sweep that paint draws: end minus start, a turn added when negative, at most a turn.
    const double a0 = normalizedDegrees(m_startAngle);
    double sweep = m_endAngle - m_startAngle;
    if (sweep < 0.0)
        sweep += 360.0;
    sweep = std::clamp(sweep, 0.0, 360.0);
    auto pointAt = [&](double degrees, double& x, double& y) {
        const double rad = degrees * M_PI / 180.0;
        x = cx + r * std::cos(rad);
        y = cy + r * std::sin(rad);
    };
    double x = 0.0;
    double y = 0.0;
    pointAt(a0, x, y);
    double minX = x, maxX = x, minY = y, maxY = y;
    pointAt(a0 + sweep, x, y);
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
    // The axis points that the counter-clockwise sweep passes.
    for (int k = 0; k < 4; ++k) {
        // Degrees from the start to this axis, counter-clockwise. From 350 with a sweep of 20, the
        // axis at 0 lies 10 along and widens the box to cx + r, while the one at 90 lies 100 along
        // and is skipped.
        double along = 90.0 * k - a0;
        if (along < 0.0)
            along += 360.0;
        if (along > sweep)
            continue;
        switch (k) {
        case 0: maxX = cx + r; break;
        case 1: maxY = cy + r; break;
        case 2: minX = cx - r; break;
        default: minY = cy - r; break;
        }
    }
    m_extents.top = maxY;
    m_extents.left = minX;
    m_extents.bottom = minY;
    m_extents.right = maxX;
    return m_extents;
}

bool DXFArc::hasUsableCoordinates() const
{
    return areUsableCoordinates(m_center, 3) && isUsableCoordinate(m_radius) && std::isfinite(m_startAngle)
           && std::isfinite(m_endAngle);
}

void DXFArc::setArc(const double center[3], double radius, double startAngle, double endAngle)
{
    std::copy(center, center + 3, m_center);
    m_radius = radius;
    m_startAngle = startAngle;
    m_endAngle = endAngle;
}

void DXFArc::getArc(double center[3], double* radius, double* startAngle, double* endAngle) const
{
    std::copy(m_center, m_center + 3, center);
    *radius = m_radius;
    *startAngle = m_startAngle;
    *endAngle = m_endAngle;
}

void DXFArc::dump(std::ostream& out) const
{
    DXFMeta::dump(out);
    out << '\n';
    out << "\nCenter[x=" << m_center[0] << ",y=" << m_center[1] << ",z=" << m_center[2] << "]";
    out << "\nradius=" << m_radius << "\nstartAngle=" << m_startAngle
        << "\nendAngle=" << m_endAngle;
}
