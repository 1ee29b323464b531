/*
 * Lays out tile patterns as rectangular regions, held as four corner points each in one flat
 * array, together with an outline, sizes, texture coordinates and picture names. A layout comes
 * from the built-in table (setShape), from two tiles (setShapeFromTiles) or from one tile laid in
 * offset rows (setBrickPattern). The region, point and outline counts say how much of the arrays
 * is in use, and scale and rotate go by them while changing the points in place, so repeated calls
 * add up. setShape clears the picture names and finishLayout resets the texture coordinates, so
 * pictures and own coordinates have to be set afterwards.
 */
#include "Scene/SpliceShape.h"

#include "Scene/House.h"
#include "records/MaterialInfo.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

struct RegionSpan
{
    // Both x values come before the y values, in the order that setRegion takes them.
    int x0, x1, y0, y1;
};

struct PatternLayout
{
    std::vector<RegionSpan> regions;
    // Given separately, as it need not follow the region edges: kind 7 has slanted sides although
    // its regions are upright rectangles. Both cover the same area, 270000.
    std::vector<CPlanPoint> outline;
    // The largest x and y that the regions reach, which can lie beyond the outline: kind 10 has
    // width 525 while its outline ends at x = 375.
    int width, height;
    int textureWidth, textureHeight;
    // The sum comes first, then one share per region in proportion to its area. Kind 1 has 5, 4, 1
    // for regions of 300 x 300 and 150 x 150.
    std::vector<int> shares;  // empty: the kind has no area shares
};

// The built-in kinds 1 to 21, region 0 first.
const std::vector<PatternLayout>& builtInLayouts()
{
    // Built once, at the first call. The position in the list is the kind minus one, so inserting
    // an entry in the middle would renumber all kinds after it.
    static const std::vector<PatternLayout> layouts = {
        // 1
        {{{0, 300, 150, 450}, {150, 300, 0, 150}},
         {{0, 150}, {0, 450}, {300, 450}, {300, 0}, {150, 0}, {150, 150}},
         300, 450, 750, 750, {5, 4, 1}},
        // 2
        {{{0, 150, 0, 300}, {150, 300, 0, 150}},
         {{0, 0}, {0, 300}, {150, 300}, {150, 150}, {300, 150}, {300, 0}},
         300, 300, 450, 450, {3, 2, 1}},
        // 3
        {{{0, 150, 0, 150}, {0, 150, 150, 450}, {150, 450, 0, 150}, {150, 450, 150, 450}},
         {{0, 0}, {0, 450}, {450, 450}, {450, 0}},
         450, 450, 450, 450, {9, 1, 2, 2, 4}},
        // 4
        {{{0, 300, 0, 150}, {0, 150, 150, 300}, {0, 150, 300, 600}, {300, 450, 0, 150},
          {150, 450, 150, 450}, {150, 300, 450, 600}, {450, 600, 0, 300}, {450, 600, 300, 450},
          {300, 600, 450, 600}},
         {{0, 0}, {0, 600}, {600, 600}, {600, 0}},
         600, 600, 600, 600, {}},
        // 5
        {{{0, 150, 0, 150}, {0, 150, 150, 450}, {0, 150, 450, 750}, {150, 450, 0, 150},
          {150, 450, 150, 450}, {150, 450, 450, 750}, {450, 750, 0, 150}, {450, 750, 150, 450},
          {450, 750, 450, 750}},
         {{0, 0}, {0, 750}, {750, 750}, {750, 0}},
         750, 750, 750, 750, {}},
        // 6
        {{{0, 150, 0, 150}, {150, 450, 0, 150}, {300, 450, 150, 300}, {300, 450, 300, 600}},
         {{0, 0}, {0, 150}, {300, 150}, {300, 600}, {450, 600}, {450, 0}},
         450, 600, 900, 900, {}},
        // 7
        {{{150, 750, 0, 300}, {0, 600, 300, 450}},
         {{150, 0}, {0, 450}, {600, 450}, {750, 0}},
         750, 450, 600, 450, {3, 2, 1}},
        // 8
        {{{0, 300, 0, 150}, {0, 150, 150, 450}, {150, 300, 150, 300}},
         {{0, 0}, {0, 450}, {150, 450}, {150, 300}, {300, 300}, {300, 0}},
         300, 450, 750, 750, {5, 2, 2, 1}},
        // 9
        {{{0, 300, 0, 300}, {0, 300, 300, 450}, {0, 150, 450, 600}, {150, 300, 450, 600},
          {0, 150, 600, 750}, {0, 150, 750, 900}, {150, 300, 600, 900}, {300, 450, 0, 150},
          {450, 600, 0, 150}, {300, 600, 150, 300}, {300, 600, 300, 600}, {300, 600, 600, 900},
          {600, 750, 0, 150}, {600, 750, 150, 300}, {750, 900, 0, 300}, {600, 900, 300, 600},
          {600, 900, 600, 900}},
         {{0, 0}, {0, 900}, {900, 900}, {900, 0}},
         900, 900, 900, 900, {}},
        // 10
        {{{0, 300, 0, 150}, {150, 450, 150, 225}, {225, 525, 225, 300}, {75, 375, 300, 400}},
         {{0, 0}, {75, 400}, {375, 400}, {300, 0}},
         525, 400, 300, 400, {}},
        // 11
        {{{0, 300, 0, 150}, {0, 150, 150, 450}, {150, 300, 150, 300}, {300, 450, 0, 300},
          {150, 450, 300, 450}},
         {{0, 0}, {0, 450}, {450, 450}, {450, 0}},
         450, 450, 450, 450, {9, 2, 2, 1, 2, 2}},
        // 12
        {{{0, 300, 0, 300}, {0, 150, 300, 600}, {150, 300, 300, 450}},
         {{0, 0}, {0, 600}, {150, 600}, {150, 450}, {300, 450}, {300, 0}},
         300, 600, 750, 750, {}},
        // 13
        {{{0, 150, 0, 300}, {0, 150, 300, 450}, {0, 300, 450, 600}, {300, 450, 450, 600},
          {150, 450, 150, 450}, {150, 300, 0, 150}, {300, 600, 0, 150}, {450, 600, 150, 300},
          {600, 900, 0, 300}},
         {{0, 0}, {0, 600}, {450, 600}, {450, 300}, {900, 300}, {900, 0}},
         900, 600, 1350, 900, {}},
        // 14
        {{{0, 450, 0, 450}, {0, 300, 450, 750}, {450, 600, 0, 150}, {600, 750, 0, 150},
          {450, 750, 150, 450}, {150, 300, 750, 900}, {150, 300, 900, 1050},
          {300, 750, 450, 1050}},
         {{0, 0}, {0, 750}, {150, 750}, {150, 1050}, {750, 1050}, {750, 0}},
         750, 1050, 4950, 4950, {}},
        // 15
        {{{0, 450, 0, 450}, {0, 450, 450, 900}, {450, 750, 0, 300}, {750, 1050, 0, 300},
          {450, 1050, 300, 750}},
         {{0, 0}, {0, 900}, {450, 900}, {450, 750}, {1050, 750}, {1050, 0}},
         1050, 900, 5700, 5700, {}},
        // 16
        {{{0, 300, 150, 450}, {0, 450, 450, 900}, {300, 600, 150, 450}, {600, 1200, 150, 450},
          {1200, 1500, 0, 300}, {450, 750, 450, 750}, {750, 1200, 450, 900},
          {1200, 1500, 300, 900}},
         {{0, 150}, {0, 900}, {450, 900}, {450, 750}, {750, 750}, {750, 900}, {1500, 900},
          {1500, 0}, {1200, 0}, {1200, 150}},
         1500, 900, 1500, 1500, {}},
        // 17
        {{{0, 450, 0, 450}, {450, 750, 0, 600}, {750, 1350, 0, 300}, {450, 750, 600, 900},
          {750, 1050, 300, 900}, {1050, 1350, 300, 600}, {1050, 1350, 600, 900}},
         {{0, 0}, {0, 450}, {450, 450}, {450, 900}, {1350, 900}, {1350, 0}},
         1350, 900, 2250, 2250, {}},
        // 18
        {{{0, 450, 0, 450}, {450, 750, 0, 600}, {750, 1050, 0, 300}, {1050, 1350, 0, 300},
          {450, 750, 600, 900}, {750, 1050, 300, 600}, {750, 1050, 600, 900},
          {1050, 1350, 300, 900}},
         {{0, 0}, {0, 450}, {450, 450}, {450, 900}, {1350, 900}, {1350, 0}},
         1350, 900, 2250, 2250, {}},
        // 19
        {{{0, 450, 0, 450}, {450, 750, 0, 300}, {750, 1050, 0, 600}, {450, 750, 300, 600},
          {450, 1050, 600, 900}},
         {{0, 0}, {0, 450}, {450, 450}, {450, 900}, {1050, 900}, {1050, 0}},
         1050, 900, 1650, 4950, {}},
        // 20
        {{{0, 450, 0, 200}, {100, 550, 200, 350}, {0, 450, 350, 450}},
         {{0, 0}, {0, 450}, {450, 450}, {450, 0}},
         550, 450, 450, 4050, {}},
        // 21
        {{{300, 900, 0, 300}, {0, 600, 300, 600}},
         {{300, 0}, {0, 600}, {600, 600}, {900, 0}},
         900, 600, 600, 1200, {2, 1, 1}},
    };
    return layouts;
}

// Cuts toward zero and does not round: 75 at factor 0.5 gives 37.
int truncated(double factor, int value)
{
    return static_cast<int>(factor * value);
}

CPlanPoint scaledPoint(double factor, CPlanPoint p)
{
    return CPlanPoint(truncated(factor, p.x), truncated(factor, p.y));
}

}  // namespace

SpliceShape::SpliceShape() = default;

// Corners go around the rectangle from (x0, y0) by way of (x0, y1). The default texture
// coordinates follow the same order, and regionRect counts on corners 0 and 2 being opposite.
// Region 1 of kind 1 fills points 4 to 7 with (150,0), (150,150), (300,150), (300,0). The region
// number is not checked.
void SpliceShape::setRegion(int region, int x0, int x1, int y0, int y1)
{
    m_points[4 * region + 0] = CPlanPoint(x0, y0);
    m_points[4 * region + 1] = CPlanPoint(x0, y1);
    m_points[4 * region + 2] = CPlanPoint(x1, y1);
    m_points[4 * region + 3] = CPlanPoint(x1, y0);
}

// Centre, offset and the default texture coordinates of every region.
void SpliceShape::finishLayout()
{
    // Whole-number halves: a width of 525 puts the centre at x = 262.
    m_centre = CPlanPoint(m_width / 2, m_height / 2);
    m_offset = CPlanPoint(0, 0);
    // In the corner order of setRegion, so each region shows its whole picture once.
    static const float corners[4][2] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}};
    for (int r = 0; r < m_regionCount; ++r) {
        for (int k = 0; k < 4; ++k)
            m_texCoords[4 * r + k] = {corners[k][0], corners[k][1]};
    }
}

// Starts a pattern over: pictures, labels and rotation are reset for any kind. A kind outside the
// table is still stored as the type, but the regions, outline and sizes stay as they were.
void SpliceShape::setShape(int kind)
{
    clearPictureNames();
    for (QString& label : m_tileLabels)
        label.clear();
    m_rotation = 0;
    m_type = kind;

    if (kind >= firstKind && kind <= lastKind) {
        const PatternLayout& layout = builtInLayouts()[static_cast<size_t>(kind - 1)];
        m_regionCount = static_cast<int>(layout.regions.size());
        for (int r = 0; r < m_regionCount; ++r) {
            const RegionSpan& s = layout.regions[static_cast<size_t>(r)];
            setRegion(r, s.x0, s.x1, s.y0, s.y1);
        }
        m_pointCount = 4 * m_regionCount;
        m_outlineCount = static_cast<int>(layout.outline.size());
        // Only as many points as the kind has are copied; entries after them may be left from an
        // earlier kind, so readers must stop at m_outlineCount.
        std::copy(layout.outline.begin(), layout.outline.end(), m_outline.begin());
        m_width = layout.width;
        m_height = layout.height;
        m_textureWidth = layout.textureWidth;
        m_textureHeight = layout.textureHeight;
        std::copy(layout.shares.begin(), layout.shares.end(), areaShares.begin());
    }
    finishLayout();
}

// Each coordinate is cut to a whole number by itself. Equal coordinates stay equal, so regions
// that shared an edge still do, but the loss adds up over calls: 75 scaled by 0.5 and then by 2
// ends at 74. Texture coordinates are fractions of the picture and need no scaling.
void SpliceShape::scale(double factor)
{
    for (int i = 0; i < m_pointCount; ++i)
        m_points[i] = scaledPoint(factor, m_points[i]);
    for (int i = 0; i < m_outlineCount; ++i)
        m_outline[i] = scaledPoint(factor, m_outline[i]);
    m_centre = scaledPoint(factor, m_centre);
    m_offset = scaledPoint(factor, m_offset);
    m_width = truncated(factor, m_width);
    m_height = truncated(factor, m_height);
    m_textureWidth = truncated(factor, m_textureWidth);
    m_textureHeight = truncated(factor, m_textureHeight);
}

void SpliceShape::setPicturesFromHouse()
{
    // Without a house the picture names stay as they are.
    if (g_house)
        setPicturesFromProducts(g_house->surfaceProducts);
}

void SpliceShape::setPicturesFromProducts(const QList<MaterialInfo>& products)
{
    // Products beyond maxRegions are ignored; with fewer products, the later names keep their
    // value.
    const int n = std::min<int>(static_cast<int>(products.size()), maxRegions);
    for (int i = 0; i < n; ++i)
        m_pictureNames[i] = products[i].filePath;
}

// Builds kinds 1, 2, 7 and 21 from the real sizes of two tiles, a for region 0 and b for region 1.
// Unlike setShape it works on top of the present state: rotation, labels, area shares and the
// names of further pictures are left alone.
void SpliceShape::setShapeFromTiles(int kind, const PictureInfo& a, const PictureInfo& b)
{
    m_type = kind;
    const int La = a.length, Wa = a.width, Lb = b.length, Wb = b.width;
    const int halfLb = Lb / 2;
    switch (kind) {
    case 1: {
        // Both tiles end at the longer length, so they are flush on the right. With a of 300 x 300
        // and b of 150 x 150, region 0 spans x 0 to 300 and y 150 to 450, and region 1 spans x 150
        // to 300 and y 0 to 150, as in the built-in kind 1.
        const int L = std::max(La, Lb);
        setRegion(0, L - La, L, Wb, Wa + Wb);
        setRegion(1, L - Lb, L, 0, Wb);
        m_outline[0] = CPlanPoint(L - La, Wb);
        m_outline[1] = CPlanPoint(L - La, Wa + Wb);
        m_outline[2] = CPlanPoint(L, Wa + Wb);
        m_outline[3] = CPlanPoint(L, 0);
        m_outline[4] = CPlanPoint(L - Lb, 0);
        m_outline[5] = CPlanPoint(L - Lb, Wb);
        m_outlineCount = 6;
        m_width = L;
        m_height = Wa + Wb;
        m_textureWidth = Lb + 2 * La;
        m_textureHeight = Wb + 2 * Wa;
        break;
    }
    case 2:
        setRegion(0, 0, La, 0, Wa);
        setRegion(1, La, La + Lb, 0, Wb);
        m_outline[0] = CPlanPoint(0, 0);
        m_outline[1] = CPlanPoint(0, Wa);
        m_outline[2] = CPlanPoint(La, Wa);
        m_outline[3] = CPlanPoint(La, Wb);
        m_outline[4] = CPlanPoint(La + Lb, Wb);
        m_outline[5] = CPlanPoint(La + Lb, 0);
        m_outlineCount = 6;
        m_width = La + Lb;
        m_height = std::max(Wa, Wb);
        m_textureWidth = Lb + 2 * La;
        m_textureHeight = Wa + Wb;
        break;
    case 7:
    case 21: {
        // In kind 21 the second row is as long as the first tile, and the length of b only sets
        // the shift of the first row. Two tiles of 600 x 300 shift it by 300 and give the built-in
        // kind 21, 900 wide and 600 high.
        const int secondLength = kind == 7 ? Lb : La;
        setRegion(0, halfLb, halfLb + La, 0, Wa);
        setRegion(1, 0, secondLength, Wa, Wa + Wb);
        m_outline[0] = CPlanPoint(halfLb, 0);
        m_outline[1] = CPlanPoint(0, Wa + Wb);
        m_outline[2] = CPlanPoint(secondLength, Wa + Wb);
        m_outline[3] = CPlanPoint(halfLb + La, 0);
        m_outlineCount = 4;
        // Agrees with the right edge of region 0 for odd lengths too: Lb = 151 and La = 600 give
        // 675.5, cut to 675, and halfLb + La is 75 + 600.
        m_width = static_cast<int>(0.5 * Lb + La);
        m_height = Wa + Wb;
        m_textureWidth = La;
        m_textureHeight = kind == 7 ? Wa + Wb : 2 * (Wa + Wb);
        break;
    }
    default:
        break;
    }
    // For other kinds the counts must keep describing the regions already there.
    if (kind == 1 || kind == 2 || kind == 7 || kind == 21) {
        m_regionCount = 2;
        m_pointCount = 8;
    }
    m_pictureNames[0] = a.path;
    m_pictureNames[1] = b.path;
    finishLayout();
}

// One whole tile with a second row above it in y, shifted by half a length. The halves meet at L /
// 2 for odd lengths too: 301 splits into 150 and 151.
void SpliceShape::setBrickPattern(const PictureInfo& tile)
{
    const int L = tile.length, W = tile.width;
    for (int i = 0; i < 3; ++i)
        m_pictureNames[i] = tile.path;
    setRegion(0, 0, L, 0, W);
    setRegion(1, 0, L / 2, W, 2 * W);
    setRegion(2, L / 2, L, W, 2 * W);
    m_regionCount = 3;
    m_pointCount = 12;
    m_width = L;
    m_height = W;
    m_textureWidth = L;
    m_textureHeight = 2 * W;
    // The two half tiles of the second row show the right and the left half of the picture.
    static const float coords[12][2] = {
        {0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f},
        {0.5f, 0.f}, {0.5f, 1.f}, {1.f, 1.f}, {1.f, 0.f},
        {0.f, 0.f}, {0.f, 1.f}, {0.5f, 1.f}, {0.5f, 0.f}};
    // Written directly, since finishLayout would put the whole picture on each half tile. When the
    // pattern repeats sideways, region 2 and the next region 1 join into one full picture.
    for (int i = 0; i < 12; ++i)
        m_texCoords[i] = {coords[i][0], coords[i][1]};
}

// Moves the points by one quarter turn per call, in the direction given by the sign, while
// m_rotation advances by the full number. Pass 1 or -1 to keep the two in step. Texture
// coordinates stay with their points, so the pictures turn along.
void SpliceShape::rotate(int quarterTurns)
{
    // The added 4s keep the result in 0 to 3 for negative turns: from 0, a turn of -1 gives 7 % 4
    // = 3.
    m_rotation = ((m_rotation + quarterTurns) % 4 + 4 + 4) % 4;
    const bool odd = (m_rotation % 2) == 1;
    const bool forward = quarterTurns > 0;
    // m_width and m_height keep the unturned sizes, so the parity of the new rotation tells which
    // of them the points span in x before this turn. In a 300 x 450 pattern, (0,450) turns forward
    // to (450,300), and a second turn, using the height, gives (300,0), the opposite corner.
    auto turn = [&](CPlanPoint p) {
        if (odd)
            return forward ? CPlanPoint(p.y, m_width - p.x) : CPlanPoint(m_height - p.y, p.x);
        return forward ? CPlanPoint(p.y, m_height - p.x) : CPlanPoint(m_width - p.y, p.x);
    };
    for (int i = 0; i < m_pointCount; ++i)
        m_points[i] = turn(m_points[i]);
    for (int i = 0; i < m_outlineCount; ++i)
        m_outline[i] = turn(m_outline[i]);
    m_centre = CPlanPoint(m_width / 2, m_height / 2);
}

void SpliceShape::texCoord(int pointIndex, float* u, float* v) const
{
    // For an index out of range, u and v are not written, so the caller should give them a value
    // beforehand.
    if (pointIndex < 0 || pointIndex >= m_pointCount)
        return;
    *u = m_texCoords[pointIndex][0];
    *v = m_texCoords[pointIndex][1];
}

void SpliceShape::setTexCoordU(int pointIndex, float u)
{
    if (pointIndex >= 0 && pointIndex < m_pointCount)
        m_texCoords[pointIndex][0] = u;
}

void SpliceShape::setTexCoordV(int pointIndex, float v)
{
    if (pointIndex >= 0 && pointIndex < m_pointCount)
        m_texCoords[pointIndex][1] = v;
}

void SpliceShape::clearPictureNames()
{
    for (QString& name : m_pictureNames)
        name.clear();
}

// Counts the names in use wherever they stand, so the result is not necessarily the index of the
// first free one.
int SpliceShape::pictureCount() const
{
    return static_cast<int>(std::count_if(m_pictureNames.begin(), m_pictureNames.end(),
                                          [](const QString& n) { return !n.isEmpty(); }));
}

// Takes opposite corners as they stand, without sorting them. After rotate(1), region 0 of kind 1
// has corners (150,300) and (450,0), so top is greater than bottom and a caller needing a valid
// rectangle must normalise it. QRect counts both edges as inside, so a region from 0 to 300
// reports a width of 301.
QRect SpliceShape::regionRect(int region) const
{
    const CPlanPoint c0 = m_points[4 * region];
    const CPlanPoint c2 = m_points[4 * region + 2];
    QRect rect;
    rect.setTopLeft(QPoint(c0.x, c0.y));
    rect.setBottomLeft(QPoint(c0.x, c2.y));
    rect.setBottomRight(QPoint(c2.x, c2.y));
    rect.setTopRight(QPoint(c2.x, c0.y));
    return rect;
}
