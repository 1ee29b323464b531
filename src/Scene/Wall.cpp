#include "Scene/Wall.h"

#include "Scene/ElementRecord.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/Utils.h"
#include "Scene/WallDoor.h"
#include "Scene/WallOpening.h"
#include "Scene/WallWindow.h"

#include <QOpenGLWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Single-precision constants of the angle arithmetic.
constexpr double piF = 3.1415927410125732;
constexpr double twoPiF = 6.2831854820251465;
constexpr double quarterPiF = 0.7853981852531433;
// A cut within about 1.25 degrees of the wall direction is ignored.
constexpr double minCutCross = 0.021816616877913475;
constexpr double nearZero = 1e-10;
// Texture ids a wall keeps room for (faces, skirting and cornice bands).
constexpr int wallTextureSlots = 20;

int truncToInt(double v)
{
    return static_cast<int>(v);
}

CPlanPoint pointAt(double x, double y)
{
    return CPlanPoint(truncToInt(x), truncToInt(y));
}

void vertexAt(const CPlanPoint& p, int h)
{
    glVertex3i(p.x, h, p.y);
}

} // namespace

// ---- Construction ----

CWall::CWall()
{
    setCategory(CategoryBuildingElement);
    setKind(KindWall);
    baseMaterial.setName("walldefmat");
    region.createRectRgn(0, 0, 0, 0);
    textureIds = CTextureIdTable(wallTextureSlots);
    textureCount = 0;
    materialApplied = false;
    if (g_house)
        id = g_house->wallIdCounter++;
    openingBounds[0] = 0.0;
    openingBounds[1] = length;
    area = height * length;
}

CWall::CWall(const CWall& w, int mode)
{
    setCategory(CategoryBuildingElement);
    setKind(KindWall);
    textureIds = CTextureIdTable(wallTextureSlots);
    textureCount = 0;
    materialApplied = false;
    region.createRectRgn(0, 0, 0, 0);
    region.copyRgn(&w.region);
    copyFields(w);

    if (mode == 1)
        id = w.id;
    else if (g_house)
        id = g_house->wallIdCounter++;

    openingBounds[0] = 0.0;
    openingBounds[1] = length;
    if (mode != 0) {
        // Each opening belongs to one wall, which deletes it: the copy gets openings of
        // its own.
        for (int i = 0; i < w.openingCount(); ++i) {
            CHomeObject* copy = cloneOpening(w.openings[i], this);
            if (copy)
                openings.append(copy);
        }
        if (openings.size() == w.openings.size())
            std::copy(w.openingBounds, w.openingBounds + w.usedBounds(), openingBounds);
        else
            deleteAllOpenings();
    }
}

void CWall::copyFields(const CWall& w)
{
    startPoint = w.startPoint;
    endPoint = w.endPoint;
    length = w.length;
    halfThickness = w.halfThickness;
    std::copy(w.cornerPoints, w.cornerPoints + 5, cornerPoints);
    height = w.height;
    direction[0] = w.direction[0];
    direction[1] = w.direction[1];
    for (int e = 0; e < 2; ++e) {
        sideSlope[e][0] = w.sideSlope[e][0];
        sideSlope[e][1] = w.sideSlope[e][1];
    }
    baseMaterial = w.baseMaterial;
    baseMaterial.setName("walldefmat");
    tag = w.tag;
    area = w.area;
    for (int f = 0; f < 2; ++f) {
        texWidth[f] = w.texWidth[f];
        texHeight[f] = w.texHeight[f];
        texOffset[f] = w.texOffset[f];
        texOffsetAux[f] = w.texOffsetAux[f];
        textureAngle[f] = w.textureAngle[f];
        tileCount[f] = w.tileCount[f];
        skirtingHeight[f] = w.skirtingHeight[f];
        corniceHeight[f] = w.corniceHeight[f];
        skirtingTexWidth[f] = w.skirtingTexWidth[f];
        skirtingTexHeight[f] = w.skirtingTexHeight[f];
        corniceTexWidth[f] = w.corniceTexWidth[f];
        corniceTexHeight[f] = w.corniceTexHeight[f];
    }
    isMainWall = w.isMainWall;
}

CWall::~CWall()
{
    deleteAllOpenings();
    region.deleteObject();
}

CHomeObject* CWall::cloneOpening(const CHomeObject* op, CWall* host)
{
    const CWallOpening* source = CWallOpening::from(op);
    return source ? source->clone(host) : nullptr;
}

// ---- Geometry ----

void CWall::setEndCorners(int end, double k)
{
    const double* s = sideSlope[end];
    if (end == 0) {
        cornerPoints[0] = pointAt(startPoint.x + k * s[0], startPoint.y + k * s[1]);
        cornerPoints[1] = pointAt(startPoint.x - k * s[0], startPoint.y - k * s[1]);
        cornerPoints[4] = cornerPoints[0];
    } else {
        cornerPoints[2] = pointAt(endPoint.x - k * s[0], endPoint.y - k * s[1]);
        cornerPoints[3] = pointAt(endPoint.x + k * s[0], endPoint.y + k * s[1]);
    }
}

void CWall::setSideSlope(const double dir[2], int end)
{
    if (end != 0 && end != 1)
        return;
    sideSlope[end][0] = dir[0];
    sideSlope[end][1] = dir[1];
    setEndCorners(end, halfThickness);
}

void CWall::setSideSlopeOffset(const double dir[2], double offset, int end)
{
    if (end != 0 && end != 1)
        return;
    sideSlope[end][0] = dir[0];
    sideSlope[end][1] = dir[1];
    setEndCorners(end, truncToInt(offset));
}

void CWall::setMitreSlope(double dx, double dy, int end)
{
    if (end != 0 && end != 1)
        return;
    const double norm = std::sqrt(dx * dx + dy * dy);
    if (norm == 0.0)
        return;
    dx /= norm;
    dy /= norm;
    const double cross = dx * direction[1] - dy * direction[0];
    if (std::fabs(cross) < minCutCross)
        return;
    if (cross < 0) {
        sideSlope[end][0] = -dx;
        sideSlope[end][1] = -dy;
    } else {
        sideSlope[end][0] = dx;
        sideSlope[end][1] = dy;
    }
    setEndCorners(end, halfThickness / std::fabs(cross));
}

void CWall::setCutCorners(int end, const double face1[2], const double face2[2])
{
    if (end != 0 && end != 1)
        return;
    const double dx = face1[0] - face2[0];
    const double dy = face1[1] - face2[1];
    const double gap = std::hypot(dx, dy);
    const double limit = 2.0 * coordinateLimit + 1.0;
    if (!(gap > 0) || !std::isfinite(gap) || !(std::fabs(face1[0]) < limit) ||
        !(std::fabs(face1[1]) < limit) || !(std::fabs(face2[0]) < limit) || !(std::fabs(face2[1]) < limit))
        return;
    sideSlope[end][0] = dx / gap;
    sideSlope[end][1] = dy / gap;
    const CPlanPoint onFace1(int(std::lround(face1[0])), int(std::lround(face1[1])));
    const CPlanPoint onFace2(int(std::lround(face2[0])), int(std::lround(face2[1])));
    if (end == 0) {
        cornerPoints[0] = onFace1;
        cornerPoints[1] = onFace2;
        cornerPoints[4] = onFace1;
    } else {
        cornerPoints[3] = onFace1;
        cornerPoints[2] = onFace2;
    }
}

void CWall::setHalfThickness(int h)
{
    halfThickness = h;
    setEndCorners(0, h);
    setEndCorners(1, h);
    for (CHomeObject* op : openings)
        if (CWallOpening* o = CWallOpening::from(op))
            o->updatePlacement();
}

void CWall::setEndPoints(const CPlanPoint pts[2], int which)
{
    const bool startUnchanged = pts[0] == startPoint;
    const bool onlyStartMoved = !startUnchanged && pts[1] == endPoint;

    const double oldLength = length;
    startPoint = pts[0];
    endPoint = pts[1];
    const double dx = static_cast<double>(startPoint.x) - endPoint.x;
    const double dy = static_cast<double>(startPoint.y) - endPoint.y;
    length = std::sqrt(dx * dx + dy * dy);

    if (length <= 0) {
        deleteAllOpenings();
        return;
    }

    adjustOpeningsForLength(oldLength, onlyStartMoved);

    direction[0] = (endPoint.x - startPoint.x) / length;
    direction[1] = (endPoint.y - startPoint.y) / length;

    const double c = direction[0];
    const double s = direction[1];
    if (which == 2 || which == 0)
        setMitreSlope(s, -c, 0);
    if (which == 2 || which == 1)
        setMitreSlope(s, -c, 1);

    for (int i = 0; i < openingCount(); ++i) {
        CWallOpening* o = CWallOpening::from(openings[i]);
        if (!o)
            continue;
        o->setPosition((openingBounds[2 * i + 1] + openingBounds[2 * i + 2]) / 2);
        o->updateTransform();
    }
}

bool CWall::isValid() const
{
    const int coords[4] = {startPoint.x, startPoint.y, endPoint.x, endPoint.y};
    for (int v : coords)
        if (v > coordinateLimit || v < -coordinateLimit)
            return false;
    return 3.0 * halfThickness <= length;
}

void CWall::getEndPoint(int which, CPlanPoint* out) const
{
    if (which == 0)
        *out = startPoint;
    else if (which == 1)
        *out = endPoint;
}

void CWall::getEnd(int which, CPlanPoint* out) const
{
    getEndPoint(which, out);
}

void CWall::getEndXY(int which, int out[2]) const
{
    if (which != 0 && which != 1)
        return;
    const CPlanPoint& p = which == 0 ? startPoint : endPoint;
    out[0] = p.x;
    out[1] = p.y;
}

CPlanPoint* CWall::getCorners(CPlanPoint out[4]) const
{
    std::copy(cornerPoints, cornerPoints + 4, out);
    return out;
}

void CWall::getDirection(double out[2]) const
{
    out[0] = direction[0];
    out[1] = direction[1];
}

void CWall::resetFootprint()
{
    length = 0.0;
    region.deleteObject();
    region.createRectRgn(0, 0, 0, 0);
}

void CWall::snapAngle(const CPlanPoint& from, CPlanPoint& to, int steps)
{
    const int dx = to.x - from.x;
    if (dx == 0 || steps == 0)
        return;
    const int dy = from.y - to.y;
    const double r = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
    double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    if (a < 0)
        a += twoPiF;
    const double q = steps * a / 2 / piF;
    int n = truncToInt(q);
    if (q - n >= 0.5)
        ++n;
    const double snapped = n * 2 * piF / steps;
    to.x = from.x + truncToInt(r * std::cos(snapped));
    to.y = from.y - truncToInt(r * std::sin(snapped));
}

void CWall::getSectionCorners(double from, double to, int out[8]) const
{
    const double h = halfThickness;
    const double c = direction[0];
    const double s = direction[1];
    const double nx = s;
    const double ny = -c;
    const double sx = startPoint.x;
    const double sy = startPoint.y;

    // At the wall's own ends the section follows the end cuts: the corners themselves,
    // wherever a joint has put them.
    if (std::fabs(from) < nearZero) {
        out[0] = cornerPoints[0].x;
        out[1] = cornerPoints[0].y;
        out[2] = cornerPoints[1].x;
        out[3] = cornerPoints[1].y;
    } else {
        out[0] = truncToInt(sx + from * c + h * nx);
        out[1] = truncToInt(sy + from * s + h * ny);
        out[2] = truncToInt(sx + from * c - h * nx);
        out[3] = truncToInt(sy + from * s - h * ny);
    }

    if (std::fabs(to - length) < nearZero) {
        out[4] = cornerPoints[2].x;
        out[5] = cornerPoints[2].y;
        out[6] = cornerPoints[3].x;
        out[7] = cornerPoints[3].y;
    } else {
        out[4] = truncToInt(sx + to * c - h * nx);
        out[5] = truncToInt(sy + to * s - h * ny);
        out[6] = truncToInt(sx + to * c + h * nx);
        out[7] = truncToInt(sy + to * s + h * ny);
    }
}

void CWall::updateTransform()
{
    m_position = VECTOR3D(0.0f, 0.0f, 0.0f);
    m_rotation = VECTOR3D(0.0f, 0.0f, 0.0f);
    m_scale = VECTOR3D(1.0f, 1.0f, 1.0f);
    for (CHomeObject* op : openings)
        op->updateTransform();
}

bool CWall::planCornerPoints(float out[8]) const
{
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = static_cast<float>(cornerPoints[i].x);
        out[2 * i + 1] = static_cast<float>(cornerPoints[i].y);
    }
    return true;
}

// ---- Picking ----

bool CWall::hitTest(int x, int y)
{
    for (CHomeObject* op : openings)
        if (op->getKind() == KindDoor && op->containsPoint(x, y))
            return false;
    return Utils::pointInPolygon(x, y, cornerPoints, 4) != 0;
}

bool CWall::containsPoint(int x, int y)
{
    return Utils::pointInPolygon(x, y, cornerPoints, 4) != 0;
}

// ---- Drawing ----

void CWall::emitTopAndEnds() const
{
    const CPlanPoint* c = cornerPoints;
    const int h = height;
    const double* s0 = sideSlope[0];
    const double* s1 = sideSlope[1];
    glNormal3d(0.0, 1.0, 0.0);
    vertexAt(c[0], h);
    vertexAt(c[1], h);
    vertexAt(c[2], h);
    vertexAt(c[3], h);

    glNormal3d(s0[1], 0.0, -s0[0]);
    vertexAt(c[0], 0);
    vertexAt(c[1], 0);
    vertexAt(c[1], h);
    vertexAt(c[0], h);

    glNormal3d(-s1[1], 0.0, s1[0]);
    vertexAt(c[2], 0);
    vertexAt(c[3], 0);
    vertexAt(c[3], h);
    vertexAt(c[2], h);
}

void CWall::drawPickBlock()
{
    const CPlanPoint* c = cornerPoints;
    const int h = height;
    const double cs = direction[0];
    const double sn = direction[1];

    glBegin(GL_QUADS);
    emitTopAndEnds();

    glNormal3d(sn, 0.0, -cs);
    vertexAt(c[0], 0);
    vertexAt(c[0], h);
    vertexAt(c[3], h);
    vertexAt(c[3], 0);

    glNormal3d(-sn, 0.0, cs);
    vertexAt(c[1], 0);
    vertexAt(c[2], 0);
    vertexAt(c[2], h);
    vertexAt(c[1], h);
    glEnd();
}

namespace {

// A quad of face 1 between plan points a (nearer the start) and b.
void face1Quad(const CPlanPoint& a, const CPlanPoint& b, int bottom, int top)
{
    vertexAt(a, bottom);
    vertexAt(a, top);
    vertexAt(b, top);
    vertexAt(b, bottom);
}

// A quad of face 2 between plan points a (nearer the start) and b.
void face2Quad(const CPlanPoint& a, const CPlanPoint& b, int bottom, int top)
{
    vertexAt(a, bottom);
    vertexAt(b, bottom);
    vertexAt(b, top);
    vertexAt(a, top);
}

} // namespace

void CWall::draw()
{
    const CPlanPoint* c = cornerPoints;
    const int h = height;
    const double cs = direction[0];
    const double sn = direction[1];

    glBegin(GL_QUADS);
    emitTopAndEnds();

    CPlanPoint cut1 = c[0];
    CPlanPoint cut2 = c[1];
    for (CHomeObject* op : openings) {
        const CWallOpening* o = CWallOpening::from(op);
        if (!o)
            continue;
        CPlanPoint oc[4];
        o->getCorners(oc);
        const int top = truncToInt(o->getTop());
        if (op->getKind() == KindDoor) {
            glNormal3d(sn, 0.0, -cs);
            face1Quad(cut1, oc[0], 0, h);
            if (top < h)
                face1Quad(oc[0], oc[3], top, h);
            glNormal3d(-sn, 0.0, cs);
            face2Quad(cut2, oc[1], 0, h);
            if (top < h)
                face2Quad(oc[1], oc[2], top, h);

            glNormal3d(cs, 0.0, sn);
            vertexAt(oc[0], 0);
            vertexAt(oc[0], top);
            vertexAt(oc[1], top);
            vertexAt(oc[1], 0);
            if (top < h) {
                glNormal3d(0.0, -1.0, 0.0);
                vertexAt(oc[0], top);
                vertexAt(oc[3], top);
                vertexAt(oc[2], top);
                vertexAt(oc[1], top);
            }
            glNormal3d(-cs, 0.0, -sn);
            vertexAt(oc[2], 0);
            vertexAt(oc[2], top);
            vertexAt(oc[3], top);
            vertexAt(oc[3], 0);
        } else {
            const int bottom = truncToInt(o->getBottomHeight());
            // A window of no height (a French window too tall for the wall) cuts no
            // hole: the faces run through it.
            const bool hole = bottom < top;
            glNormal3d(sn, 0.0, -cs);
            face1Quad(cut1, oc[0], 0, h);
            if (!hole)
                face1Quad(oc[0], oc[3], 0, h);
            if (hole && bottom > 0)
                face1Quad(oc[0], oc[3], 0, bottom);
            if (hole && top < h)
                face1Quad(oc[0], oc[3], top, h);
            glNormal3d(-sn, 0.0, cs);
            face2Quad(cut2, oc[1], 0, h);
            if (!hole)
                face2Quad(oc[1], oc[2], 0, h);
            if (hole && bottom > 0)
                face2Quad(oc[1], oc[2], 0, bottom);
            if (hole && top < h)
                face2Quad(oc[1], oc[2], top, h);

            if (hole) {
                glNormal3d(cs, 0.0, sn);
                vertexAt(oc[0], bottom);
                vertexAt(oc[0], top);
                vertexAt(oc[1], top);
                vertexAt(oc[1], bottom);
                glNormal3d(-cs, 0.0, -sn);
                vertexAt(oc[2], bottom);
                vertexAt(oc[2], top);
                vertexAt(oc[3], top);
                vertexAt(oc[3], bottom);
                if (top < h) {
                    glNormal3d(0.0, -1.0, 0.0);
                    vertexAt(oc[0], top);
                    vertexAt(oc[3], top);
                    vertexAt(oc[2], top);
                    vertexAt(oc[1], top);
                }
                if (bottom > 0) {
                    glNormal3d(0.0, 1.0, 0.0);
                    vertexAt(oc[0], bottom);
                    vertexAt(oc[1], bottom);
                    vertexAt(oc[2], bottom);
                    vertexAt(oc[3], bottom);
                }
            }
        }
        cut1 = oc[3];
        cut2 = oc[2];
    }
    glNormal3d(sn, 0.0, -cs);
    face1Quad(cut1, c[3], 0, h);
    glNormal3d(-sn, 0.0, cs);
    face2Quad(cut2, c[2], 0, h);
    glEnd();
}

void CWall::drawOutline(QOpenGLWidget* w)
{
    if (!w || length <= 0)
        return;
    w->makeCurrent();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glColor3f(0.9f, 0.9f, 0.9f);
    glLineWidth(1.0f);
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 4; ++i)
        vertexAt(cornerPoints[i], 5);
    glEnd();
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glPopAttrib();
}

namespace {

// The end points of a face quad at two distances along a wall, `offset` outside the
// wall's axis on the given side. At the wall's ends the points lie on the end cuts.
struct FaceQuadPoints
{
    double a[2];
    double b[2];
    double normal[2];
};

FaceQuadPoints faceQuadPoints(const CWall& w, int side, double from, double to, double endOffset,
                              double offset)
{
    FaceQuadPoints q{};
    const double c = w.direction[0];
    const double s = w.direction[1];
    const double sign = side == 1 ? 1.0 : -1.0;
    q.normal[0] = sign * s;
    q.normal[1] = -sign * c;

    if (std::fabs(from) < nearZero) {
        const double* s0 = w.sideSlope[0];
        const double cross = std::fabs(s0[0] * s - s0[1] * c);
        const double k = cross == 0.0 ? endOffset : endOffset / cross;
        q.a[0] = w.startPoint.x + sign * k * s0[0];
        q.a[1] = w.startPoint.y + sign * k * s0[1];
    } else {
        q.a[0] = w.startPoint.x + from * c + offset * q.normal[0];
        q.a[1] = w.startPoint.y + from * s + offset * q.normal[1];
    }
    if (std::fabs(to - w.length) < nearZero) {
        const double* s1 = w.sideSlope[1];
        const double cross = std::fabs(s1[0] * s - s1[1] * c);
        const double k = cross == 0.0 ? endOffset : endOffset / cross;
        q.b[0] = w.endPoint.x + sign * k * s1[0];
        q.b[1] = w.endPoint.y + sign * k * s1[1];
    } else {
        q.b[0] = w.startPoint.x + to * c + offset * q.normal[0];
        q.b[1] = w.startPoint.y + to * s + offset * q.normal[1];
    }
    return q;
}

double texCoordOf(double value, float tile)
{
    return tile != 0.0f ? value / tile : 0.0;
}

} // namespace

void CWall::drawFaceQuad(int side, double from, double to, double bottom, double top)
{
    const double e = halfThickness + 1;
    const FaceQuadPoints q = faceQuadPoints(*this, side, from, to, e, e);
    glBegin(GL_QUADS);
    glNormal3d(q.normal[0], 0.0, q.normal[1]);
    if (side == 1) {
        glVertex3d(q.a[0], bottom, q.a[1]);
        glVertex3d(q.a[0], top, q.a[1]);
        glVertex3d(q.b[0], top, q.b[1]);
        glVertex3d(q.b[0], bottom, q.b[1]);
    } else {
        glVertex3d(q.a[0], bottom, q.a[1]);
        glVertex3d(q.b[0], bottom, q.b[1]);
        glVertex3d(q.b[0], top, q.b[1]);
        glVertex3d(q.a[0], top, q.a[1]);
    }
    glEnd();
}

void CWall::buildFaceQuad(int side, double from, double to, double bottom, double top, float tileW,
                          float tileH)
{
    const FaceQuadPoints q =
        faceQuadPoints(*this, side, from, to, halfThickness + 2, halfThickness + 3);
    normal3d(q.normal[0], 0.0, q.normal[1]);
    const double uA = texCoordOf(from, tileW);
    const double uB = texCoordOf(to, tileW);
    const double vBottom = texCoordOf(bottom, tileH);
    const double vTop = texCoordOf(top, tileH);
    auto putVertex = [this](const double p[2], double u, double y, double v) {
        texCoord2d(u, v);
        vertex3d(p[0], y, p[1]);
    };
    if (side == 1) {
        putVertex(q.a, uA, bottom, vBottom);
        putVertex(q.a, uA, top, vTop);
        putVertex(q.b, uB, top, vTop);
        putVertex(q.b, uB, bottom, vBottom);
    } else {
        putVertex(q.a, uA, bottom, vBottom);
        putVertex(q.b, uB, bottom, vBottom);
        putVertex(q.b, uB, top, vTop);
        putVertex(q.a, uA, top, vTop);
    }
}

void CWall::drawFacePieces(int side, double from, double to, bool intoMesh, float tileW,
                           float tileH)
{
    int j = 0;
    int i = 0;
    boundsBetween(from, to, &j, &i);

    auto quad = [&](double a, double b, double bottom, double top) {
        if (intoMesh)
            buildFaceQuad(side, a, b, bottom, top, tileW, tileH);
        else
            drawFaceQuad(side, a, b, bottom, top);
    };
    for (int k = j; k < i; ++k) {
        const double a = k == j ? from : openingBounds[k];
        const double b = k + 1 == i ? to : openingBounds[k + 1];
        if (k % 2 == 0) {
            quad(a, b, 0.0, height);
            continue;
        }
        const CWallOpening* o = CWallOpening::from(openings.value(k / 2));
        if (!o)
            continue;
        if (o->getKind() == KindDoor) {
            const double doorTop = o->getTop();
            if (truncToInt(doorTop) < height)
                quad(a, b, doorTop, height);
        } else {
            const double bottom = o->getBottomHeight();
            const double top = o->getTop();
            if (bottom > 0)
                quad(a, b, 0.0, bottom);
            if (truncToInt(top) < height)
                quad(a, b, top, height);
        }
    }
}

void CWall::drawFaceStrip(int side, double from, double to)
{
    drawFacePieces(side, from, to, false, 0.0f, 0.0f);
}

void CWall::buildFaceStrip(int side, double from, double to, float tileW, float tileH)
{
    resetMesh();
    beginPrimitive(GL_QUADS);
    setMaterial(stripMaterial);
    drawFacePieces(side, from, to, true, tileW, tileH);
    endPrimitive();
}

// ---- Textures ----

void CWall::turnSide1Texture()
{
    textureAngle[0] += quarterPiF;
    if (textureAngle[0] >= twoPiF)
        textureAngle[0] -= twoPiF;
}

void CWall::turnSide2Texture()
{
    textureAngle[1] += quarterPiF;
    if (textureAngle[1] >= twoPiF)
        textureAngle[1] -= twoPiF;
}

// ---- Element file record ----

namespace {

struct FixedRecord
{
    std::int32_t ends[4];
    std::int32_t corners[10];
    double direction[2];
    double slopes[4];
    double length;
    std::int32_t halfThickness;
    std::int32_t height;
    double bounds[CWall::boundCount];
};

bool isFinite(double v)
{
    return std::isfinite(v);
}

} // namespace

bool CWall::writeRecord(FILE* file) const
{
    using namespace ElementRecord;
    if (!file)
        return false;
    bool ok = writeInt32(file, startPoint.x) && writeInt32(file, startPoint.y) &&
              writeInt32(file, endPoint.x) && writeInt32(file, endPoint.y);
    for (int i = 0; ok && i < 5; ++i)
        ok = writeInt32(file, cornerPoints[i].x) && writeInt32(file, cornerPoints[i].y);
    ok = ok && writeDouble(file, direction[0]) && writeDouble(file, direction[1]);
    for (int e = 0; ok && e < 2; ++e)
        ok = writeDouble(file, sideSlope[e][0]) && writeDouble(file, sideSlope[e][1]);
    ok = ok && writeDouble(file, length) && writeInt32(file, halfThickness) &&
         writeInt32(file, height);
    for (int i = 0; ok && i < boundCount; ++i)
        ok = writeDouble(file, openingBounds[i]);
    ok = ok && writeInt32(file, openingCount());
    for (int i = 0; ok && i < openingCount(); ++i) {
        const CWallOpening* o = CWallOpening::from(openings[i]);
        if (!o)
            return false;
        ok = writeInt32(file, o->getKind()) && o->writeRecord(file);
    }
    return ok;
}

bool CWall::readRecord(FILE* file)
{
    using namespace ElementRecord;
    if (!file)
        return false;

    FixedRecord r{};
    bool ok = true;
    for (int i = 0; ok && i < 4; ++i)
        ok = readInt32(file, &r.ends[i]);
    for (int i = 0; ok && i < 10; ++i)
        ok = readInt32(file, &r.corners[i]);
    ok = ok && readDouble(file, &r.direction[0]) && readDouble(file, &r.direction[1]);
    for (int i = 0; ok && i < 4; ++i)
        ok = readDouble(file, &r.slopes[i]);
    ok = ok && readDouble(file, &r.length) && readInt32(file, &r.halfThickness) &&
         readInt32(file, &r.height);
    for (int i = 0; ok && i < boundCount; ++i)
        ok = readDouble(file, &r.bounds[i]);
    std::int32_t count = 0;
    ok = ok && readInt32(file, &count);
    if (!ok || count < 0 || count > maxOpenings)
        return false;

    // Plausible values only: finite numbers, a length that fits, bounds that run from 0
    // to the length without going back.
    const double values[] = {r.direction[0], r.direction[1], r.slopes[0], r.slopes[1],
                             r.slopes[2],    r.slopes[3],    r.length};
    for (double v : values)
        if (!isFinite(v))
            return false;
    if (r.length < 0 || r.length > 4.0 * coordinateLimit || r.halfThickness < 0 || r.height < 0)
        return false;
    const int used = 2 * count + 2;
    if (r.bounds[0] != 0.0)
        return false;
    for (int i = 0; i < used; ++i) {
        if (!isFinite(r.bounds[i]) || r.bounds[i] < 0 || r.bounds[i] > r.length + 1e-6)
            return false;
        if (i > 0 && r.bounds[i] < r.bounds[i - 1])
            return false;
    }
    if (std::fabs(r.bounds[used - 1] - r.length) > 1e-6)
        return false;

    // The openings are placed on the new geometry; keep the old state to put back when
    // one of them does not read.
    struct Saved
    {
        CPlanPoint start, end, corners[5];
        double direction[2], slopes[2][2], length, bounds[boundCount];
        int halfThickness, height;
    } saved{};
    saved.start = startPoint;
    saved.end = endPoint;
    std::copy(cornerPoints, cornerPoints + 5, saved.corners);
    std::copy(direction, direction + 2, saved.direction);
    for (int e = 0; e < 2; ++e)
        std::copy(sideSlope[e], sideSlope[e] + 2, saved.slopes[e]);
    saved.length = length;
    std::copy(openingBounds, openingBounds + boundCount, saved.bounds);
    saved.halfThickness = halfThickness;
    saved.height = height;
    QVector<CHomeObject*> oldOpenings;
    oldOpenings.swap(openings);

    startPoint = CPlanPoint(r.ends[0], r.ends[1]);
    endPoint = CPlanPoint(r.ends[2], r.ends[3]);
    for (int i = 0; i < 5; ++i)
        cornerPoints[i] = CPlanPoint(r.corners[2 * i], r.corners[2 * i + 1]);
    direction[0] = r.direction[0];
    direction[1] = r.direction[1];
    sideSlope[0][0] = r.slopes[0];
    sideSlope[0][1] = r.slopes[1];
    sideSlope[1][0] = r.slopes[2];
    sideSlope[1][1] = r.slopes[3];
    length = r.length;
    halfThickness = r.halfThickness;
    height = r.height;
    std::copy(r.bounds, r.bounds + boundCount, openingBounds);

    bool openingsOk = true;
    for (int i = 0; i < count && openingsOk; ++i) {
        std::int32_t kind = 0;
        if (!readInt32(file, &kind) || (kind != KindDoor && kind != KindWindow)) {
            openingsOk = false;
            break;
        }
        std::unique_ptr<CWallOpening> op;
        if (kind == KindDoor)
            op = std::make_unique<CWallDoor>();
        else
            op = std::make_unique<CWallWindow>();
        op->setWall(this);
        if (!op->readRecord(file)) {
            // The model may already have gone into the drawing list.
            discardOpening(op.release());
            openingsOk = false;
            break;
        }
        openings.append(op.release());
    }

    if (!openingsOk) {
        while (!openings.isEmpty())
            discardOpening(openings.takeLast());
        openings.swap(oldOpenings);
        startPoint = saved.start;
        endPoint = saved.end;
        std::copy(saved.corners, saved.corners + 5, cornerPoints);
        std::copy(saved.direction, saved.direction + 2, direction);
        for (int e = 0; e < 2; ++e)
            std::copy(saved.slopes[e], saved.slopes[e] + 2, sideSlope[e]);
        length = saved.length;
        std::copy(saved.bounds, saved.bounds + boundCount, openingBounds);
        halfThickness = saved.halfThickness;
        height = saved.height;
        return false;
    }
    while (!oldOpenings.isEmpty())
        discardOpening(oldOpenings.takeLast());
    return true;
}
