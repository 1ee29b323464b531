/*
 * Reads the part of an entity that is common to its types and maps drawing coordinates to widget
 * pixels. readFields seeks to the entity's start, walks its pairs and hands them to
 * applyCommonPair and the virtual applyPair, keeping the byte and line counts as it goes.
 * setViewport fits the view to a drawing and setScale zooms it; mapXExact and mapYExact read the
 * resulting scale and view. Scale and view belong together: one changed without the other shifts
 * the drawing.
 */
#include "dxf/DXFMeta.h"

#include "dxf/DXFInput.h"
#include "dxf/DXFScreen.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <ostream>

DXFMeta::DXFMeta(int lineCount, int seekByte)
    : m_seekByte(seekByte)
    , m_endByte(seekByte)
    , m_endLine(lineCount)
    , m_startLine(lineCount + 1)
{
}

DXFMeta::~DXFMeta() = default;

std::string DXFMeta::getTypeName() const
{
    // A type number outside the table is named like type 0.
    if (m_type < 0 || m_type > 5)
        return g_dxfTypeNames[0];
    return g_dxfTypeNames[m_type];
}

bool DXFMeta::areUsableCoordinates(const double* values, int count)
{
    return std::all_of(values, values + count, isUsableCoordinate);
}

void DXFMeta::updateInfoSize()
{
    m_curInfoSize = static_cast<int>(toString().toLocal8Bit().size()) + m_headerSize;
}

void DXFMeta::setScale(double scale)
{
    // Written as !(scale > 0.0) so that NaN is refused too.
    if (!(scale > 0.0) || !std::isfinite(scale))
        return;
    const int halfW = (m_view.right - m_view.left) / 2;
    const int halfH = (m_view.bottom - m_view.top) / 2;
    DXFView view = m_view;
    // The drawing point at the centre stays put: add the old half width in drawing units, take off
    // the new one. With leftX 0, halfW 200 and the scale going from 1 to 2, leftX becomes 0 + 10 -
    // 5 = 5 and rightX 400 / 2 / 20 + 5 = 15, so the centre is 10 before and after.
    view.leftX = m_view.leftX + halfW / (m_scale * 20) - halfW / (scale * 20);
    view.bottomY = m_view.bottomY + halfH / (m_scale * 20) - halfH / (scale * 20);
    // Top and right are derived from the new bottom and left, so they come after them.
    view.topY = (m_view.bottom - m_view.top) / scale / 20 + view.bottomY;
    view.rightX = (m_view.right - m_view.left) / scale / 20 + view.leftX;
    // A zoom so deep or so far out that the window can no longer be measured is refused.
    if (!std::isfinite(view.leftX) || !std::isfinite(view.bottomY) || !std::isfinite(view.topY)
        || !std::isfinite(view.rightX))
        return;
    m_view = view;
    m_scale = scale;
}

void DXFMeta::setViewport(QRect rect, DXFExtents extents)
{
    // QRect::right() is left + width - 1, so w and h are one less than the rectangle's width and
    // height.
    const int w = rect.right() - rect.left();
    const int h = rect.bottom() - rect.top();
    double dx = extents.right - extents.left;
    double dy = extents.top - extents.bottom;
    // An empty drawing (the extents' starting values) or one too large to measure: no fit.
    if (!(dx >= 0.0) || !(dy >= 0.0) || !std::isfinite(dx) || !std::isfinite(dy))
        return;
    // A single point is shown in the middle, as if it were one drawing unit across.
    if (dx == 0.0 && dy == 0.0) {
        // Only left and bottom are moved, as right and top are not used again below.
        extents.left -= 0.5;
        extents.bottom -= 0.5;
        dx = dy = 1.0;
    }
    // A rectangle within the margin still gets a positive scale.
    const double usableW = w - 20 > 0 ? w - 20 : 1;
    const double usableH = h - 20 > 0 ? h - 20 : 1;
    // A drawing flat in one direction divides by zero here, and the infinity leaves the choice to
    // the other direction. With w 420, h 220 and a box of 10 by 10, sx is 400 / 200 = 2 and sy is
    // 200 / 200 = 1, so the scale is 1.
    const double sx = usableW / (dx * 20);
    const double sy = usableH / (dy * 20);
    double scale = sx <= sy ? sx : sy;
    if (!std::isfinite(scale) || !(scale > 0.0))
        scale = 1.0;
    m_scale = scale;
    // Half of the spare room goes to each side: w 420 at scale 1 shows 21 units, so a drawing 10
    // wide gets 5.5 units left and right.
    m_view.bottomY = extents.bottom - (h / (scale * 20) - dy) / 2;
    m_view.leftX = extents.left - (w / (scale * 20) - dx) / 2;
    m_view.topY = h / scale / 20 + m_view.bottomY;
    m_view.rightX = w / scale / 20 + m_view.leftX;
    m_view.bottom = rect.bottom();
    m_view.left = rect.left();
    m_view.top = rect.top();
    m_view.right = rect.right();
}

void DXFMeta::getScreenBounds(int& maxY, int& minY, int& minX, int& maxX) const
{
    maxY = m_screenMaxY;
    minY = m_screenMinY;
    minX = m_screenMinX;
    maxX = m_screenMaxX;
}

double DXFMeta::mapXExact(double x) const
{
    return m_view.left + std::trunc((x - m_view.leftX) * 20 * m_scale);
}

double DXFMeta::mapYExact(double y) const
{
    // Widget y grows downwards and drawing y upwards, hence the distance is taken off the bottom
    // edge.
    return m_view.bottom - std::trunc((y - m_view.bottomY) * 20 * m_scale);
}

bool DXFMeta::applyCirclePair(const std::string& code, const std::string& value, double* center,
                              double& radius)
{
    if (code == "10")
        center[0] = DXFInput::toCoordinate(value);
    else if (code == "20")
        center[1] = DXFInput::toCoordinate(value);
    else if (code == "30")
        center[2] = DXFInput::toCoordinate(value);
    else if (code == "40")
        radius = DXFInput::toCoordinate(value);
    else
        return false;
    return true;
}

bool DXFMeta::circleScreenBox(const double* center, double radius, QRect* box) const
{
    const double ax = mapXExact(center[0] - radius);
    const double ay = mapYExact(center[1] - radius);
    const double bx = mapXExact(center[0] + radius);
    const double by = mapYExact(center[1] + radius);
    // Checked before the casts, because casting a double outside the int range is undefined. On
    // false, box is left untouched.
    if (!DXFScreen::withinLimit(ax, ay, bx, by))
        return false;
    const int x1 = static_cast<int>(ax);
    const int y1 = static_cast<int>(ay);
    const int x2 = static_cast<int>(bx);
    const int y2 = static_cast<int>(by);
    // The larger drawing y gives the smaller widget y, so the corners are put in order first.
    const int left = std::min(x1, x2);
    const int top = std::min(y1, y2);
    *box = QRect(left, top, std::max(x1, x2) - left, std::max(y1, y2) - top);
    return true;
}

int DXFMeta::mapX(double x) const { return DXFScreen::toInt(mapXExact(x)); }

int DXFMeta::mapY(double y) const { return DXFScreen::toInt(mapYExact(y)); }

bool DXFMeta::readPair(DXFInput& in, std::string& code, std::string& value, int* lineCount,
                       int* byteOffset)
{
    return in.readPair(code, value, *lineCount, *byteOffset);
}

int DXFMeta::accountLine(DXFMeta* entity, const std::string& line)
{
    const int bytes = static_cast<int>(line.size()) + 1;
    entity->m_endLine += 1;
    entity->m_endByte += bytes;
    std::cout << "ReadLine at:" << entity->m_endLine << "\tEndPos:" << entity->m_endByte << '\n';
    return bytes;
}

bool DXFMeta::readFields(DXFInput& in)
{
    in.seek(m_seekByte);
    std::string code;
    std::string value;
    // pairStart is the byte where the latest pair began, counting blank lines before its code as
    // part of it.
    int pairStart = m_endByte;
    if (!readPair(in, code, value, &m_endLine, &m_endByte))
        return false;
    std::string tc = DXFInput::trimmed(code);
    // Only code 10 ends this loop; a code 0 is passed over, so reading may start at the entity's
    // own 0 pair.
    while (tc != "10") {
        applyCommonPair(tc, value);
        pairStart = m_endByte;
        if (!readPair(in, code, value, &m_endLine, &m_endByte))
            return false;
        tc = DXFInput::trimmed(code);
    }
    while (tc != "0") {
        // The header is what precedes the code 10 pair: a seek byte of 100 and a pair at 160 give
        // 60. A repeated code 10 sets it again.
        if (tc == "10")
            m_headerSize = pairStart - m_seekByte;
        applyCommonPair(tc, value);
        applyPair(tc, value);
        pairStart = m_endByte;
        if (!readPair(in, code, value, &m_endLine, &m_endByte))
            return false;
        tc = DXFInput::trimmed(code);
    }
    // The closing code 0 pair belongs to what follows, so its bytes and its two lines are taken
    // back.
    m_endByte = pairStart;
    m_endLine -= 2;
    updateInfoSize();
    m_orgInfoSize = m_curInfoSize;
    return true;
}

// Does nothing, so a type with no fields of its own need not override it.
void DXFMeta::applyPair(const std::string&, const std::string&) {}

void DXFMeta::applyCommonPair(const std::string& code, const std::string& value)
{
    // toNumber turns unreadable or non-finite text into 0, which here means model space.
    if (code == "67")
        m_paperSpace = DXFInput::toNumber(value) == 1.0;
    else if (code == "210")
        m_extrusion[0] = DXFInput::toNumber(value);
    else if (code == "220")
        m_extrusion[1] = DXFInput::toNumber(value);
    else if (code == "230")
        m_extrusion[2] = DXFInput::toNumber(value);
}

void DXFMeta::dump(std::ostream& out) const
{
    // No line feed is written at the end; DXFLine::dump adds its own.
    out << "Meta Info:\n"
        << "----------------------------------"
        << "\n\tMeta Name:" << getTypeName() << "\n\tOrgInfo Byte Size:" << m_orgInfoSize
        << "\tCurInfo Byte Size:" << m_curInfoSize << "\n\tStart At Line No:" << m_startLine
        << "\tEnd At Line No:" << m_endLine << "\n\tSeek Byte:" << m_seekByte;
}
