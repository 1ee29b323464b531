// The wall's own 3D mesh: two end caps, the top and both long faces in three horizontal
// bands (middle, skirting, cornice), each face cut around the doors and windows, with
// the openings' reveals (jambs, heads, sills). Also the tile counts and the area that
// the bill of materials reads.
#include "Scene/Wall.h"

#include "Scene/ObjectType.h"
#include "Scene/WallOpening.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Truncation toward zero that never converts out of range: NaN gives 0, values beyond
// the int range the nearest end of it.
int saturatingTrunc(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

int saturatingInt(std::int64_t v)
{
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Tiles along one dimension: a partial tile counts when more than a tenth of it is
// covered.
int tilesAlong(double extent, double tile)
{
    return saturatingTrunc(extent / tile + 0.9);
}

// The texture coordinate of a face vertex at texture position s (offset included) and
// height y: the point (s, y) turned counter-clockwise by angle, divided by the tile.
void faceTexCoord(CHomeObject& mesh, double s, double y, double angle, double tileWidth,
                  double tileHeight)
{
    const double r = std::sqrt(s * s + y * y);
    const double phi = std::atan2(y, s);
    mesh.texCoord2d(r * std::cos(phi + angle) / tileWidth, r * std::sin(phi + angle) / tileHeight);
}

// What one face of one pass needs.
struct FaceBand
{
    int face;  // 0 face 1, 1 face 2
    int bottom;
    int top;
    const MATERIAL3D* material;
    double normal[3];
    double tileWidth;
    double tileHeight;
    double angle;
    double texOffset;
};

// A piece of a face between plan points L and R (L nearer the wall's start) and heights
// y0 and y1, with texture positions pL and pR. Face 1 runs (L, y0), (L, y1), (R, y1),
// (R, y0); face 2 (L, y0), (R, y0), (R, y1), (L, y1).
void emitPiece(CWall& wall, const FaceBand& band, const CPlanPoint& l, const CPlanPoint& r, double pL,
               double pR, int y0, int y1)
{
    auto put = [&](const CPlanPoint& p, double position, int y) {
        faceTexCoord(wall, position + band.texOffset, y, band.angle, band.tileWidth, band.tileHeight);
        wall.vertex3i(p.x, y, p.y);
    };
    if (band.face == 0) {
        put(l, pL, y0);
        put(l, pL, y1);
        put(r, pR, y1);
        put(r, pR, y0);
    } else {
        put(l, pL, y0);
        put(r, pR, y0);
        put(r, pR, y1);
        put(l, pL, y1);
    }
}

void beginFace(CWall& wall, const FaceBand& band)
{
    wall.setMaterial(*band.material);
    wall.normal3d(band.normal[0], band.normal[1], band.normal[2]);
}

// The piece over a door of top d, if the band has one.
void emitOverDoor(CWall& wall, const FaceBand& band, const CPlanPoint& l, const CPlanPoint& r,
                  double pL, double pR, int d)
{
    const int b = band.bottom;
    const int t = band.top;
    if (d <= b)
        emitPiece(wall, band, l, r, pL, pR, b, t);
    else if (d < t)
        emitPiece(wall, band, l, r, pL, pR, d, t);
}

// The pieces under and over a window between w0 and w1, if the band has them.
void emitAroundWindow(CWall& wall, const FaceBand& band, const CPlanPoint& l, const CPlanPoint& r,
                      double pL, double pR, int w0, int w1)
{
    const int b = band.bottom;
    const int t = band.top;
    if (w0 > 0 && w0 >= b) {
        if (w0 < t)
            emitPiece(wall, band, l, r, pL, pR, b, w0);
        else
            emitPiece(wall, band, l, r, pL, pR, b, t);
    }
    if (w1 > w0 && b < w1 && w1 < t && w0 < t)
        emitPiece(wall, band, l, r, pL, pR, w1, t);
    else if (w1 <= b)
        emitPiece(wall, band, l, r, pL, pR, b, t);
}

// An untextured quad (caps, top, reveals): texture coordinate (0, 0) at every vertex.
void emitPlainQuad(CWall& wall, double nx, double ny, double nz,
                std::initializer_list<std::pair<const CPlanPoint*, int>> points)
{
    wall.normal3d(nx, ny, nz);
    for (const auto& [p, y] : points) {
        wall.texCoord2f(0.0f, 0.0f);
        wall.vertex3i(p->x, y, p->y);
    }
}

const CWallOpening* openingOf(const CHomeObject* op)
{
    if (!op || (op->getKind() != KindDoor && op->getKind() != KindWindow))
        return nullptr;
    return dynamic_cast<const CWallOpening*>(op);
}

} // namespace

void CWall::buildMesh(int, double, double)
{
    resetMesh();

    for (int f = 0; f < 2; ++f) {
        const std::int64_t usable =
            static_cast<std::int64_t>(height) - skirtingHeight[f] - corniceHeight[f];
        if (texWidth[f] != 0.0 && texHeight[f] != 0.0) {
            const std::int64_t along = tilesAlong(length, texWidth[f]);
            const std::int64_t up = tilesAlong(static_cast<double>(usable), texHeight[f]);
            tileCount[f] = saturatingInt(along * up);
        }
        if (texWidth[f] == untiled)
            tileCount[f] = 0;
    }

    area = height * length;

    beginPrimitive(GL_QUADS);
    setMaterial(baseMaterial);
    const CPlanPoint* c = cornerPoints;
    const int h = height;
    // Start cap, end cap, top.
    emitPlainQuad(*this, sideSlope[0][1], 0.0, -sideSlope[0][0],
                  {{&c[0], 0}, {&c[1], 0}, {&c[1], h}, {&c[0], h}});
    emitPlainQuad(*this, -sideSlope[1][1], 0.0, sideSlope[1][0],
                  {{&c[2], 0}, {&c[3], 0}, {&c[3], h}, {&c[2], h}});
    emitPlainQuad(*this, 0.0, 1.0, 0.0, {{&c[0], h}, {&c[1], h}, {&c[2], h}, {&c[3], h}});

    // Where the cornice band begins on each face (band heights read from files may be
    // anything; the difference saturates instead of overflowing).
    const int cornice1 = saturatingInt(static_cast<std::int64_t>(h) - corniceHeight[0]);
    const int cornice2 = saturatingInt(static_cast<std::int64_t>(h) - corniceHeight[1]);
    buildFaceMesh(skirtingHeight[0], cornice1, skirtingHeight[1], cornice2, faceMaterial[0],
                  faceMaterial[1], texWidth[0], texHeight[0], texWidth[1], texHeight[1],
                  textureAngle[0], textureAngle[1]);
    buildFaceMesh(0, skirtingHeight[0], 0, skirtingHeight[1], skirtingMaterial[0],
                  skirtingMaterial[1], skirtingTexWidth[0], skirtingTexHeight[0],
                  skirtingTexWidth[1], skirtingTexHeight[1], 0.0, 0.0);
    buildFaceMesh(cornice1, h, cornice2, h, corniceMaterial[0],
                  corniceMaterial[1], corniceTexWidth[0], corniceTexHeight[0], corniceTexWidth[1],
                  corniceTexHeight[1], 0.0, 0.0);
    endPrimitive();

    buildShadowModel();
}

void CWall::buildFaceMesh(int bottom1, int top1, int bottom2, int top2, MATERIAL3D material1,
                          MATERIAL3D material2, double tileWidth1, double tileHeight1,
                          double tileWidth2, double tileHeight2, double angle1, double angle2)
{
    const double cs = direction[0];
    const double sn = direction[1];
    const FaceBand face1{0, bottom1, top1, &material1, {sn, 0.0, -cs}, tileWidth1, tileHeight1,
                         angle1, texOffset[0]};
    const FaceBand face2{1, bottom2, top2, &material2, {-sn, 0.0, cs}, tileWidth2, tileHeight2,
                         angle2, texOffset[1]};

    // The bounds array has room for maxOpenings openings; any listed beyond cut no hole.
    const int n = std::min(openingCount(), maxOpenings);
    CPlanPoint left1 = cornerPoints[0];
    CPlanPoint left2 = cornerPoints[1];
    for (int i = 0; i < n; ++i) {
        const CWallOpening* op = openingOf(openings[i]);
        if (!op)
            continue;
        CPlanPoint o[4];
        op->getCorners(o);
        const bool door = op->getKind() == KindDoor;
        const int top = saturatingTrunc(op->getTop());
        const int bottom = door ? 0 : saturatingTrunc(op->getBottomHeight());
        const double before = openingBounds[2 * i];
        const double s = openingBounds[2 * i + 1];
        const double e = openingBounds[2 * i + 2];

        auto span = [&](const FaceBand& band, const CPlanPoint& left, const CPlanPoint& l,
                        const CPlanPoint& r) {
            beginFace(*this, band);
            emitPiece(*this, band, left, l, before, s, band.bottom, band.top);
            if (door)
                emitOverDoor(*this, band, l, r, s, e, top);
            else
                emitAroundWindow(*this, band, l, r, s, e, bottom, top);
        };
        span(face1, left1, o[0], o[3]);
        span(face2, left2, o[1], o[2]);

        setMaterial(baseMaterial);
        if (door) {
            emitPlainQuad(*this, cs, 0.0, sn, {{&o[0], 0}, {&o[0], top}, {&o[1], top}, {&o[1], 0}});
            if (top < top2)
                emitPlainQuad(*this, 0.0, -1.0, 0.0,
                           {{&o[0], top}, {&o[3], top}, {&o[2], top}, {&o[1], top}});
            emitPlainQuad(*this, -cs, 0.0, -sn, {{&o[2], 0}, {&o[2], top}, {&o[3], top}, {&o[3], 0}});
        } else {
            if (top > bottom) {
                emitPlainQuad(*this, cs, 0.0, sn,
                           {{&o[0], bottom}, {&o[0], top}, {&o[1], top}, {&o[1], bottom}});
                emitPlainQuad(*this, -cs, 0.0, -sn,
                           {{&o[2], bottom}, {&o[2], top}, {&o[3], top}, {&o[3], bottom}});
            }
            if (top < top2)
                emitPlainQuad(*this, 0.0, -1.0, 0.0,
                           {{&o[0], top}, {&o[3], top}, {&o[2], top}, {&o[1], top}});
            if (bottom > 0)
                emitPlainQuad(*this, 0.0, 1.0, 0.0,
                           {{&o[0], bottom}, {&o[1], bottom}, {&o[2], bottom}, {&o[3], bottom}});
        }

        left1 = o[3];
        left2 = o[2];
    }

    // Texture positions of the last piece: from the end of the last opening to the
    // length (the whole wall when there is none).
    const double last = n == 0 ? 0.0 : openingBounds[2 * n];
    const double end = n == 0 ? length : openingBounds[2 * n + 1];
    beginFace(*this, face1);
    emitPiece(*this, face1, left1, cornerPoints[3], last, end, bottom1, top1);
    beginFace(*this, face2);
    emitPiece(*this, face2, left2, cornerPoints[2], last, end, bottom2, top2);
}
