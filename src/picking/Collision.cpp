/*
 * Finds contacts between scene objects and the push-out that ends them. A pair passes through a
 * bounding-sphere test, a height test and a separating-axis test of the plan footprints; the scene
 * scans run this against the listed objects and keep the contact with the largest push-out.
 * snapToNearestWall() scans twice, before and after turning the object to line up with a wall.
 * Plan vectors hold scene x and z, so the y of a VECTOR2D is a scene z. The oriented and min-max
 * box tests at the end are separate from this path.
 */
#include <GL/glew.h>

#include "picking/Collision.h"

#include "Scene/AxisAlignedBox.h"
#include "Scene/HomeObject.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <list>

namespace {

// Least overlap of the heights for a contact, cm.
constexpr float minHeightOverlap = 0.2f;

// A half size truncated toward zero to whole centimetres, saturated at the int range
// (NaN gives 0).
int truncatedHalf(float v)
{
    // NaN is unequal to itself. It has to be caught before the cast, which is undefined for values
    // an int cannot hold.
    if (!(v == v))
        return 0;
    // As a float this constant is 2 to the power 31, one more than INT_MAX, so equality must
    // saturate too.
    if (v >= 2147483647.0f)
        return INT_MAX;
    if (v <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(v);
}

// Half extents, spheres and vertical intervals of a pair (a the tested object).
struct Pair {
    // The halves of a keep their fractions, while those of b are truncated: a size of 75 gives
    // 37.5 for a and 37 for b. Swapping the two objects can therefore change a close result.
    VECTOR3D halfA;
    VECTOR3D halfB;  // whole centimetres
    BoundingSphere sphereA;
    BoundingSphere sphereB;
    float bottomA = 0.0f;
    float topA = 0.0f;
    float bottomB = 0.0f;
    float topB = 0.0f;
};

Pair measurePair(CHomeObject* a, CHomeObject* b, const VECTOR3D& move)
{
    const CAxisAlignedBox* boxA = a->ensureBoundingBox();
    const CAxisAlignedBox* boxB = b->ensureBoundingBox();
    Pair p;
    p.halfA = VECTOR3D(boxA->sizeX * 0.5f, boxA->sizeY * 0.5f, boxA->sizeZ * 0.5f);
    const int hb[3] = {truncatedHalf(boxB->sizeX * 0.5f), truncatedHalf(boxB->sizeY * 0.5f),
                       truncatedHalf(boxB->sizeZ * 0.5f)};
    p.halfB = VECTOR3D(static_cast<float>(hb[0]), static_cast<float>(hb[1]), static_cast<float>(hb[2]));

    // The move shifts the sphere of a but not its height interval below; testMovedCollision() adds
    // the vertical part there itself.
    p.sphereA.centre = boxA->centre + a->position() + move;
    p.sphereA.radius = std::sqrt(p.halfA.x * p.halfA.x + p.halfA.y * p.halfA.y + p.halfA.z * p.halfA.z);
    p.sphereB.centre = boxB->centre + b->position();
    // The squares summed as integers; 64 bits, so that objects beyond 46340 cm do not
    // overflow the sum.
    uint64_t sum = 0;
    for (int h : hb)
        sum += static_cast<uint64_t>(static_cast<int64_t>(h) * h);
    // The radius is half the box's diagonal: halves of 30, 40 and 120 give the root of 16900,
    // which is 130.
    p.sphereB.radius = static_cast<float>(std::sqrt(static_cast<double>(sum)));

    p.bottomA = boxA->centre.y - p.halfA.y + a->positionY();
    p.topA = boxA->centre.y + p.halfA.y + a->positionY();
    p.bottomB = boxB->centre.y - p.halfB.y + b->positionY();
    p.topB = boxB->centre.y + p.halfB.y + b->positionY();
    return p;
}

bool heightsApart(const Pair& p, float bottomA, float topA)
{
    // With topA at 80, a bottomB of 79.9 is apart, since 80 is below 80.1, while 79.7 is a
    // contact. An object resting on another thus does not collide with it.
    return p.topB < bottomA + minHeightOverlap || topA < p.bottomB + minHeightOverlap;
}

CollisionPolygon footprintPolygon(CHomeObject* obj)
{
    float c[8];
    obj->footprintCorners(c);
    CollisionPolygon polygon;
    float sx = 0.0f;
    float sy = 0.0f;
    for (int i = 0; i < 4; ++i) {
        polygon.points.emplace_back(c[2 * i], c[2 * i + 1]);
        sx += c[2 * i];
        sy += c[2 * i + 1];
    }
    // The mean of the corners; polygonsCollide() uses it just to choose which way to push.
    polygon.centre = VECTOR2D(sx / 4, sy / 4);
    return polygon;
}

float depthOf(const CollisionResult& r)
{
    // The squared length of the whole push-out, enough for comparing contacts without a root.
    return r.translation.squaredLength() + r.vertical * r.vertical;
}

// The deepest contact of obj probed by `move` among the other listed objects: its
// object and push-out, or null when nothing is touched.
CHomeObject* deepestContact(CHomeObject* obj, const std::list<CObject*>& list, const VECTOR3D& move,
                            CollisionResult* deepest)
{
    CHomeObject* nearest = nullptr;
    float most = -FLT_MAX;
    CollisionResult result;
    for (CObject* o : list) {
        auto* other = dynamic_cast<CHomeObject*>(o);
        if (!other || other == obj)
            continue;
        testMovedCollision(obj, other, move, result);
        // A pair that touches now but is parted by the move also counts here, unlike in
        // collideWithScene(). Its plan push-out is zero, and starting from -FLT_MAX lets even that
        // depth win.
        if (!result.hitNow && !result.hitWhenMoved)
            continue;
        const float depth = depthOf(result);
        // On equal depths the object listed first stays. When nothing is touched, *deepest is not
        // written.
        if (depth > most) {
            most = depth;
            nearest = other;
            *deepest = result;
        }
    }
    return nearest;
}

std::list<CObject*> sceneObjects()
{
    CSceneMan* scene = g_sceneMan;
    // Callers get a list of their own, empty when there is no scene, so their loops then find
    // nothing.
    return scene ? scene->objects() : std::list<CObject*>();
}

float component(const VECTOR3D& v, int i)
{
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

} // namespace

// ---- Scene scans ----

bool collideWithScene(CHomeObject* obj, const VECTOR3D& move, VECTOR3D& pushOut)
{
    if (!obj)
        return false;
    const std::list<CObject*> list = sceneObjects();
    bool hit = false;
    float deepest = -FLT_MAX;
    CollisionResult result;
    for (CObject* o : list) {
        auto* other = dynamic_cast<CHomeObject*>(o);
        if (!other || other == obj)
            continue;
        testMovedCollision(obj, other, move, result);
        if (!result.hitWhenMoved)
            continue;
        hit = true;
        const float depth = depthOf(result);
        if (depth > deepest) {
            deepest = depth;
            // pushOut is written on a hit alone; without one the caller's value stays.
            pushOut = VECTOR3D(result.translation.x, result.vertical, result.translation.y);
        }
    }
    return hit;
}

bool collidesWithAnyObject(CHomeObject* obj)
{
    if (!obj)
        return false;
    const std::list<CObject*> list = sceneObjects();
    // The loop below stops at the first hit, so the boxes are brought up to date here for the
    // whole list, including objects it does not reach.
    for (CObject* o : list)
        if (o)
            o->ensureBoundingBox();
    for (CObject* o : list) {
        auto* other = dynamic_cast<CHomeObject*>(o);
        if (other && other != obj && objectsCollide(obj, other))
            return true;
    }
    return false;
}

void snapToNearestWall(CHomeObject* obj, const VECTOR3D& direction)
{
    if (!obj)
        return;
    const CAxisAlignedBox* box = obj->ensureBoundingBox();
    const float reachX = 0.2f * box->sizeX;
    const float reachZ = 0.2f * box->sizeZ;
    // For a unit direction the probe is a fifth of the box's plan diagonal: sizes 60 and 80 give
    // reaches 12 and 16, and a probe of 20.
    const VECTOR3D probe = direction * std::sqrt(reachX * reachX + reachZ * reachZ);
    const std::list<CObject*> list = sceneObjects();

    CollisionResult contact;
    // The cast gives null both when nothing is touched and when the deepest contact is not a wall;
    // either way the object stays where it is.
    const auto* wall = dynamic_cast<const CWall*>(deepestContact(obj, list, probe, &contact));
    if (!wall)
        return;

    float c[8];
    obj->footprintCorners(c);
    VECTOR2D w(static_cast<float>(wall->direction[0]), static_cast<float>(wall->direction[1]));
    w.normalize();
    VECTOR2D e = VECTOR2D(c[2], c[3]) - VECTOR2D(c[0], c[1]);
    e.normalize();
    // Never turn by more than 45 degrees: a side further off the wall gives way to the other.
    if (std::fabs(e.dot(w)) < 0.70710677f) {
        // The next side stands at a right angle to the first in a rectangular footprint, so one of
        // the two lies within 45 degrees of the wall.
        e = VECTOR2D(c[4], c[5]) - VECTOR2D(c[2], c[3]);
        e.normalize();
    }
    const float d = e.dot(w);
    // A side has no preferred direction, so it is reversed to point along the wall, which keeps
    // the turn small.
    if (d < 0)
        e = -e;
    // acos gives the size of the angle but not its sense; the sign of this cross product supplies
    // it. With w = (1, 0) and e = (0.866, 0.5), d is 0.866 and cross is 0.5, so the turn is +30
    // degrees. A nearly zero cross means the side is already parallel.
    const float cross = e.y * w.x - e.x * w.y;
    float turn = 0.0f;
    if (std::fabs(cross) > 0.00001f) {
        // |d| may round just above 1.
        turn = std::acos(std::fmin(std::fabs(d), 1.0f)) * 57.29578f;
        if (cross < 0)
            turn = -turn;
    }

    const float r0 = obj->rotationY();
    float r = r0 + turn;
    // One correction is enough for a start within 0..360, as the turn is small: 350 + 30 = 380
    // becomes 20.
    if (r > 360.0f)
        r -= 360.0f;
    else if (r < 0.0f)
        r += 360.0f;
    obj->setRotation(0.0f, r, 0.0f);

    // The turn changed the footprint, so the first push-out no longer fits and the scan is
    // repeated. The object then takes the full probe step and is pushed back until it touches.
    // This second contact may be with something other than the wall.
    CollisionResult pushed;
    if (deepestContact(obj, list, probe, &pushed)) {
        const VECTOR3D push(pushed.translation.x, 0.0f, pushed.translation.y);
        obj->setPosition(obj->position() + probe + push);
    } else {
        // The turned object no longer reaches anything. Its position was not changed yet, so
        // restoring the angle is enough.
        obj->setRotation(0.0f, r0, 0.0f);
    }
}

// ---- Pair tests ----

void testMovedCollision(CHomeObject* a, CHomeObject* b, const VECTOR3D& move, CollisionResult& out)
{
    const Pair p = measurePair(a, b, move);
    if (!spheresIntersect(p.sphereA, p.sphereB)) {
        // Callers reuse one result for many pairs, so a miss must replace what the previous pair
        // left.
        out = CollisionResult();
        return;
    }
    float bottomA = p.bottomA;
    float topA = p.topA;
    // The interval grows on the side a moves toward and so covers the whole path: a bottom at 100
    // with move.y = -30 is tested from 70.
    if (move.y < 0)
        bottomA += move.y;
    else
        topA += move.y;
    if (heightsApart(p, bottomA, topA)) {
        out = CollisionResult();
        return;
    }
    out = polygonsCollide(footprintPolygon(a), footprintPolygon(b), VECTOR2D(move.x, move.z));
    if (move.y != 0.0f) {
        if (out.hitNow || out.hitWhenMoved) {
            // The heights are already known to meet, so touching footprints make a contact. A
            // vertical move is answered by undoing it in full, with no plan push: move.y = -30
            // gives vertical = 30.
            out.vertical = -move.y;
            out.hitWhenMoved = true;
        } else {
            out.hitWhenMoved = false;
        }
        out.translation = VECTOR2D();
    }
}

bool objectsCollide(CHomeObject* a, CHomeObject* b)
{
    // With a zero move the result describes the objects where they stand, and hitNow alone
    // decides.
    const Pair p = measurePair(a, b, VECTOR3D());
    if (!spheresIntersect(p.sphereA, p.sphereB))
        return false;
    if (!polygonsCollide(footprintPolygon(a), footprintPolygon(b), VECTOR2D()).hitNow)
        return false;
    return !heightsApart(p, p.bottomA, p.topA);
}

bool pushOutVector(CHomeObject* a, CHomeObject* b, const VECTOR3D& move, VECTOR3D& out)
{
    CollisionResult result;
    testMovedCollision(a, b, move, result);
    if (!result.hitWhenMoved) {
        // Unlike collideWithScene(), a miss clears the output.
        out = VECTOR3D();
        return false;
    }
    out = VECTOR3D(result.translation.x, result.vertical, result.translation.y);
    return true;
}

// ---- Plan polygons ----

void projectOntoAxis(const VECTOR2D& axis, const CollisionPolygon& polygon, float& min, float& max)
{
    if (polygon.points.empty()) {
        min = max = 0.0f;
        return;
    }
    // Starting both ends from the first point makes min <= max hold throughout, so a point can
    // extend just one of them.
    min = max = axis.dot(polygon.points[0]);
    for (size_t i = 1; i < polygon.points.size(); ++i) {
        const float p = axis.dot(polygon.points[i]);
        if (p < min)
            min = p;
        else if (p > max)
            max = p;
    }
}

float intervalGap(float minA, float maxA, float minB, float maxB)
{
    // Positive is the free distance, zero is touching, and negative is the overlap measured from
    // the interval that starts lower: 0..10 against 8..20 gives 8 - 10 = -2.
    return minA < minB ? minB - maxA : minA - maxB;
}

CollisionResult polygonsCollide(const CollisionPolygon& a, const CollisionPolygon& b, const VECTOR2D& velocity)
{
    CollisionResult result;
    // Both hits are assumed until an axis disproves them. This is the separating-axis test: convex
    // polygons are apart exactly when the normal of some edge shows a gap, so both polygons must
    // be convex.
    result.hitWhenMoved = true;
    result.hitNow = true;
    float least = FLT_MAX;
    VECTOR2D chosen;

    const size_t na = a.points.size();
    const size_t nb = b.points.size();
    for (size_t k = 0; k < na + nb; ++k) {
        const CollisionPolygon& owner = k < na ? a : b;
        const size_t n = k < na ? na : nb;
        const size_t i = k < na ? k : k - na;
        const VECTOR2D edge = owner.points[(i + 1) % n] - owner.points[i];
        VECTOR2D axis(-edge.y, edge.x);
        // Unit length makes the gaps below plain scene distances, comparable between axes.
        axis.normalize();

        float minA = 0.0f;
        float maxA = 0.0f;
        float minB = 0.0f;
        float maxB = 0.0f;
        projectOntoAxis(axis, a, minA, maxA);
        projectOntoAxis(axis, b, minB, maxB);
        if (intervalGap(minA, maxA, minB, maxB) > 0)
            result.hitNow = false;

        // The interval of a is stretched along the move, not shifted, so nothing on the way is
        // skipped. A move of 5 turns 0..10 into 0..15; against 12..20 the gap goes from 2 to -3, a
        // hit when moved but not now. A push of 3 would then end it.
        const float p = axis.dot(velocity);
        if (p < 0)
            minA += p;
        else
            maxA += p;
        const float gap = intervalGap(minA, maxA, minB, maxB);
        if (gap > 0)
            result.hitWhenMoved = false;
        if (!result.hitNow && !result.hitWhenMoved)
            break;
        // The axis with the smallest overlap is the shortest way out. The absolute value serves
        // because the result is used just when no swept gap was positive.
        if (std::fabs(gap) < least) {
            least = std::fabs(gap);
            chosen = axis;
        }
    }

    if (result.hitWhenMoved) {
        // The axis may point either way; it is turned to lead from b to a, so that the translation
        // moves a off b.
        if ((a.centre - b.centre).dot(chosen) < 0)
            chosen = -chosen;
        result.translation = chosen * least;
    }
    return result;
}

bool spheresIntersect(const BoundingSphere& a, const BoundingSphere& b)
{
    const VECTOR3D d = a.centre - b.centre;
    const float reach = a.radius + b.radius;
    // Comparing squares avoids a root, and spheres that just touch count as intersecting.
    return d.dot(d) <= reach * reach;
}

bool circlesIntersect(const BoundingCircle& a, const BoundingCircle& b)
{
    const VECTOR2D d = a.centre - b.centre;
    const float reach = a.radius + b.radius;
    return d.dot(d) <= reach * reach;
}

// ---- Boxes ----

bool orientedBoxesIntersect(CHomeObject* a, CHomeObject* b)
{
    OrientedBox boxes[2];
    CHomeObject* objects[2] = {a, b};
    for (int k = 0; k < 2; ++k) {
        CHomeObject* obj = objects[k];
        const CAxisAlignedBox* box = obj->ensureBoundingBox();
        boxes[k].centre = obj->position();
        boxes[k].halfExtents = VECTOR3D(box->sizeX * 0.5f, box->sizeY * 0.5f, box->sizeZ * 0.5f);

        const VECTOR3D r = obj->rotation();
        GLfloat m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // The modelview stack serves as a calculator for the rotation, so a GL context must be
        // current. The caller's matrix is restored, but the matrix mode stays GL_MODELVIEW.
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glRotatef(r.z, 0, 0, 1);
        glRotatef(r.x, 1, 0, 0);
        glRotatef(r.y, 0, 1, 0);
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        glPopMatrix();
        // OpenGL stores matrices by column, so elements 0..2, 4..6 and 8..10 are the box's own x,
        // y and z axes after its turns.
        for (int column = 0; column < 3; ++column)
            boxes[k].axes[column] = VECTOR3D(m[4 * column], m[4 * column + 1], m[4 * column + 2]);
    }
    return orientedBoxesOverlap(boxes[0], boxes[1]);
}

bool orientedBoxesOverlap(const OrientedBox& a, const OrientedBox& b)
{
    float R[3][3];
    float Q[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // R holds the axes of b as seen from a. The small addition in Q widens the reach,
            // because nearly parallel edges have a cross product close to zero and rounding could
            // otherwise report a false separation.
            R[i][j] = a.axes[i].dot(b.axes[j]);
            Q[i][j] = std::fabs(R[i][j]) + 0.01f;
        }
    }
    const VECTOR3D T = b.centre - a.centre;
    const float t[3] = {T.dot(a.axes[0]), T.dot(a.axes[1]), T.dot(a.axes[2])};
    const float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};

    // Fifteen axes can separate two boxes. These are the three face normals of a: the boxes are
    // apart when the centre distance along one exceeds the sum of both half extents projected on
    // it.
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * Q[i][0] + eb[1] * Q[i][1] + eb[2] * Q[i][2];
        if (std::fabs(t[i]) > ea[i] + rb)
            return false;
    }
    // The three face normals of b, with the centre offset carried over from the frame of a by R.
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * Q[0][j] + ea[1] * Q[1][j] + ea[2] * Q[2][j];
        if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + eb[j])
            return false;
    }
    // The nine cross products of an edge of a with an edge of b, which catch boxes that pass edge
    // to edge without any face normal parting them. Axis i itself drops out of the product, so
    // just the other two, i1 and i2, contribute.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float reach = ea[i1] * Q[i2][j] + ea[i2] * Q[i1][j] + eb[j1] * Q[i][j2] + eb[j2] * Q[i][j1];
            if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > reach)
                return false;
        }
    }
    return true;
}

bool boxesOverlap(const MinMaxBox& a, const MinMaxBox& b)
{
    for (int axis = 0; axis < 3; ++axis) {
        // Strict comparisons, so boxes that share a face, an edge or a corner overlap.
        if (component(b.maximum, axis) < component(a.minimum, axis) ||
            component(b.minimum, axis) > component(a.maximum, axis))
            return false;
    }
    return true;
}

float maxOfThree(float a, float b, float c)
{
    // When a ties with the larger of the others this test fails, but the line below returns an
    // equal value: 5, 5, 3 gives b, which is 5.
    if (a > b && a > c)
        return a;
    return b > c ? b : c;
}
