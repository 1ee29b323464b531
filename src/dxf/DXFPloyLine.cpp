/*
 * Collects the points of a POLYLINE's VERTEX entities as x, y, z triples and answers the extents
 * and coordinate checks from them. read() stores the list in one step near its end, and
 * getExtents() and hasUsableCoordinates() walk whatever it left there.
 */
#include "dxf/DXFPloyLine.h"

#include "dxf/DXFInput.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

DXFPloyLine::DXFPloyLine(int lineCount, int seekByte)
    : DXFMeta(lineCount, seekByte)
{
    m_type = PolyLine;
}

QString DXFPloyLine::toString()
{
    throw std::logic_error("The method or operation is not implemented.");
}

void DXFPloyLine::paint(QPainter*) {}

void DXFPloyLine::drawGL() {}

DXFExtents DXFPloyLine::getExtents()
{
    const double big = std::numeric_limits<double>::max();
    m_extents.top = -big;
    m_extents.left = big;
    m_extents.bottom = big;
    m_extents.right = -big;
    for (const Point& p : m_vertices) {
        m_extents.top = std::max(m_extents.top, p[1]);
        m_extents.bottom = std::min(m_extents.bottom, p[1]);
        m_extents.left = std::min(m_extents.left, p[0]);
        m_extents.right = std::max(m_extents.right, p[0]);
    }
    return m_extents;
}

bool DXFPloyLine::hasUsableCoordinates() const
{
    // Without vertices the test holds, as std::all_of is true for an empty range.
    return std::all_of(m_vertices.begin(), m_vertices.end(),
                       [](const Point& p) { return areUsableCoordinates(p.data(), int(p.size())); });
}

DXFInput& DXFPloyLine::read(DXFInput& in, DXFPloyLine& polyLine)
{
    in.seek(polyLine.m_seekByte);
    std::string code;
    std::string value;
    // Gathered apart from the object, so a read cut off midway returns with the former vertices
    // kept, though m_endLine and m_endByte have already moved.
    std::vector<Point> points;
    int pairStart = polyLine.m_endByte;
    // The polyline's own pairs, up to its first group-code-0 pair.
    do {
        pairStart = polyLine.m_endByte;
        if (!readPair(in, code, value, &polyLine.m_endLine, &polyLine.m_endByte))
            return in;
    } while (DXFInput::trimmed(code) != "0");
    // Its VERTEX entities.
    while (DXFInput::trimmed(value) == "VERTEX") {
        // A coordinate the vertex leaves out stays 0. At the code 0 pair that ends the vertex,
        // `value` holds the next entity's name, which decides whether the outer loop goes on.
        Point point = {0.0, 0.0, 0.0};
        for (;;) {
            pairStart = polyLine.m_endByte;
            if (!readPair(in, code, value, &polyLine.m_endLine, &polyLine.m_endByte))
                return in;
            const std::string tc = DXFInput::trimmed(code);
            if (tc == "0")
                break;
            if (tc == "10") {
                polyLine.m_headerSize = pairStart - polyLine.m_seekByte;
                point[0] = DXFInput::toCoordinate(value);
            } else if (tc == "20") {
                point[1] = DXFInput::toCoordinate(value);
            } else if (tc == "30") {
                point[2] = DXFInput::toCoordinate(value);
            }
        }
        points.push_back(point);
    }
    polyLine.m_vertices = std::move(points);
    // The pair that ended the last vertex belongs to the next entity: the end goes back to that
    // pair's first byte and up its two lines, so that reading on from there meets it again.
    polyLine.m_endByte = pairStart;
    polyLine.m_endLine -= 2;
    return in;
}
