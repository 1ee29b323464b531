/*
 * Emits the wall either straight to OpenGL or into its own mesh. Corners 0 and 1 lie at the start,
 * 2 and 3 at the end, with 0 and 3 on face 1, for the wall and its openings alike. The full
 * drawing fills each face piece by piece between the openings' corners in list order, so the list
 * must be sorted along the wall. The strip methods instead cut a face by the distances in
 * openingBounds and set their quads slightly in front of it.
 */
#include "Scene/Wall.h"

#include "Scene/ObjectType.h"
#include "Scene/WallMaths.h"
#include "Scene/WallOpening.h"

#include <QOpenGLWidget>

#include <algorithm>
#include <cmath>
#include <vector>

// Drawing a wall: its faces with their openings cut out, top and end caps, the pick block,
// the plan outline, and the face quads and strips of the texture bands.

namespace {

void vertexAt(const CPlanPoint& p, int h)
{
    // Plan y becomes OpenGL's z, and the height h becomes y.
    glVertex3i(p.x, h, p.y);
}

} // namespace

// The caller must have glBegin(GL_QUADS) open. Each end's normal is its cut direction turned a
// quarter: a wall along +x cut square, with slope (0, -1), gets (-1, 0, 0) at the start and (1, 0,
// 0) at the end, both pointing outward.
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

// The faces are drawn whole, so a hit on a door or window area still lands on the wall's block.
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
    // Up first, then along: seen from outside, the corners run counter-clockwise, in agreement
    // with the normal (sn, 0, -cs). Face 2 looks the other way and therefore goes along first.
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

    // cut1 and cut2 mark how far the two faces are filled. Each opening adds the solid piece up to
    // its near corners, then moves the marks to its far corners; the quads after the loop fill the
    // rest.
    CPlanPoint cut1 = c[0];
    CPlanPoint cut2 = c[1];
    for (CHomeObject* op : openings) {
        const CWallOpening* o = CWallOpening::from(op);
        // A skipped entry leaves the marks where they are, so the next solid piece runs straight
        // across it.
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

            // The jambs face into the opening: the near one along the wall's direction, the far
            // one against it.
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
            // In a wall 270 high, a window from 90 to 210 leaves 0 to 90 below and 210 to 270
            // above; one that starts at 0 leaves nothing below and gets no sill.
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
    // The matching glPopAttrib brings back the attributes saved here, so the switches made in
    // between do not reach the caller.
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

    // The end cut applies only when from is within nearZero of 0, and further down when to is that
    // close to the length, so callers must pass those ends exactly.
    if (std::fabs(from) < nearZero) {
        const double* s0 = w.sideSlope[0];
        const double cross = std::fabs(s0[0] * s - s0[1] * c);
        // Going k along a slanted cut moves only k x cross away from the axis, so the division
        // keeps that distance at endOffset: for a unit slope at 45 degrees cross is about 0.707,
        // and an offset of 11 needs k of about 15.6. A cut parallel to the axis would divide by
        // zero.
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
    // One unit in front of the wall's face, since a quad in the same plane would flicker against
    // it in the depth test.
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
    // Texture positions count from the wall's start and the floor, not from the piece, so
    // neighbouring pieces continue one pattern: with tiles 100 wide, a piece from 150 starts at u
    // = 1.5.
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
        // Interval k lies between bounds k and k + 1, and the first and last are trimmed to the
        // strip. With bounds 0, 100, 240, 500, j = 0 and i = 3, a strip from 50 to 300 splits at
        // 100 and 240.
        const double a = k == j ? from : openingBounds[k];
        const double b = k + 1 == i ? to : openingBounds[k + 1];
        // Even intervals are solid wall and odd ones are openings; the halving below drops the
        // remainder, so interval 3 belongs to opening 1.
        if (k % 2 == 0) {
            quad(a, b, 0.0, height);
            continue;
        }
        const CWallOpening* o = CWallOpening::from(openings.value(k / 2));
        if (!o)
            continue;
        if (o->getKind() == KindDoor) {
            const double doorTop = o->getTop();
            // Only the test truncates: with a wall height of 270, a door top of 269.5 leaves a
            // quad from 269.5 to 270, while 270.4 leaves none.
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
    // The strip goes into the same mesh that buildMesh fills, and buildFaceQuad needs the
    // primitive opened here around its vertices.
    resetMesh();
    beginPrimitive(GL_QUADS);
    setMaterial(stripMaterial);
    drawFacePieces(side, from, to, true, tileW, tileH);
    endPrimitive();
}
