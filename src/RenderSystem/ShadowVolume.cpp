/*
 * Turns lit faces into the quads of a stencil shadow volume and measures where those quads can
 * fall. The light is brought into an object's coordinates, marking writes each face's lit flag,
 * and the silhouette is then read from those flags, so marking must come before building whenever
 * the light or the object moves. A built volume is kept in the mesh as vertices and indices; from
 * there its quads can be placed in the scene, joined into longer ones, and boxed for the frustum
 * and window-rectangle tests.
 */
#include "RenderSystem/ShadowVolume.h"

#include "mesh/tModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace ShadowVolume {

bool isShadowMesh(const t3DObject& mesh)
{
    const std::string_view name(mesh.name, strnlen(mesh.name, sizeof(mesh.name)));
    // "_Shad" is caught by "_Sha".
    return name.find("_Sha") != std::string_view::npos || name.find("_sha") != std::string_view::npos;
}

int meshCount(const tModel& model)
{
    // A negative objectCount is raised to 0 before it becomes a size_t; converted directly, -1
    // would turn into a huge number and the whole list would count as declared.
    return static_cast<int>(std::min(model.objects.size(), static_cast<size_t>(std::max(model.objectCount, 0))));
}

VECTOR3D objectSpaceLight(const VECTOR3D& light, const VECTOR3D& position, float rotationYDegrees)
{
    // The object is drawn with translate(position) then rotate(angle about y); the
    // inverse turns back by the angle after moving the light by -position.
    const float radians = rotationYDegrees * 3.14159265358979323846f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // For a light one unit along x from the position and a turn of 90 degrees, c is 0 and s is 1,
    // giving (0, 0, 1); turning that forward again gives (1, 0, 0).
    const VECTOR3D d = light - position;
    // Rotation about y: x' = c·x + s·z, z' = -s·x + c·z; its transpose undoes it.
    return VECTOR3D(c * d.x - s * d.z, d.y, s * d.x + c * d.z);
}

void markLitFaces(t3DObject& mesh, const VECTOR3D& light, LitTest test)
{
    if (!mesh.faces)
        return;
    for (int i = 0; i < mesh.faceCount; ++i) {
        t3DFace& face = mesh.faces[i];
        // The flag is cleared rather than left alone because neighbours read it: a lit face beside
        // this one then gets a silhouette edge on their common side.
        if (!faceInside(mesh, face)) {
            face.lit = false;
            continue;
        }
        float value = 0.0f;
        if (test == LitTest::VertexNormals) {
            if (!mesh.normals) {
                face.lit = false;
                continue;
            }
            const CVector3& n0 = mesh.normals[face.vertexIndex[0]];
            const CVector3& n1 = mesh.normals[face.vertexIndex[1]];
            const CVector3& n2 = mesh.normals[face.vertexIndex[2]];
            const float sx = n0.x + n1.x + n2.x;
            const float sy = n0.y + n1.y + n2.y;
            const float sz = n0.z + n1.z + n2.z;
            // The sum is neither averaged nor normalised, since only its sign is used. The light's
            // position serves as a direction from the object's origin; no vertex is subtracted
            // from it.
            value = sx * light.x + sy * light.y + sz * light.z;
        } else {
            value = face.plane[0] * light.x + face.plane[1] * light.y + face.plane[2] * light.z + face.plane[3];
        }
        // Not-a-number compares false: unlit.
        face.lit = value > 0.0f;
    }
}

void markLitFaces(tModel& model, const VECTOR3D& light, LitTest test)
{
    const int count = meshCount(model);
    for (int i = 0; i < count; ++i) {
        t3DObject& mesh = model.objects[size_t(i)];
        // Shadow meshes are passed over entirely, so their faces keep whatever flags they had.
        if (!isShadowMesh(mesh))
            markLitFaces(mesh, light, test);
    }
}

namespace {

// A mesh corner's place as exact bits (-0 taken as 0), so that corners at one place match.
struct Place
{
    std::uint32_t bits[3];
    bool operator==(const Place& o) const
    {
        return bits[0] == o.bits[0] && bits[1] == o.bits[1] && bits[2] == o.bits[2];
    }
};

Place placeOf(const CVector3& p)
{
    Place place{};
    // Adding 0.0f turns -0 into +0 and leaves other numbers as they are. Without it two corners
    // that compare equal as floats could differ in their bits and never match.
    const float values[3] = {p.x + 0.0f, p.y + 0.0f, p.z + 0.0f};
    std::memcpy(place.bits, values, sizeof(values));
    return place;
}

struct EdgeKey
{
    Place from, to;
    bool operator==(const EdgeKey& o) const { return from == o.from && to == o.to; }
};

struct EdgeKeyHash
{
    std::size_t operator()(const EdgeKey& k) const
    {
        // The words are folded in order, from before to, so the hash depends on the direction of
        // the edge as the equality test does.
        std::size_t h = 1469598103934665603ull;
        for (const Place* p : {&k.from, &k.to}) {
            for (std::uint32_t b : p->bits)
                h = (h ^ b) * 1099511628211ull;
        }
        return h;
    }
};

} // namespace

std::vector<std::pair<int, int>> uncancelledSilhouetteEdges(const t3DObject& mesh)
{
    std::vector<std::pair<int, int>> edges;
    forEachSilhouetteEdge(mesh, [&](int a, int b) { edges.emplace_back(a, b); });
    // Without vertices there are no places to compare, so the edges are returned unfiltered.
    if (!mesh.vertices)
        return edges;
    // Edges still waiting for a partner running the other way between the same places.
    std::unordered_map<EdgeKey, std::vector<size_t>, EdgeKeyHash> waiting;
    std::vector<bool> dropped(edges.size(), false);
    for (size_t i = 0; i < edges.size(); ++i) {
        const Place from = placeOf(mesh.vertices[edges[i].first]);
        const Place to = placeOf(mesh.vertices[edges[i].second]);
        if (from == to) {
            dropped[i] = true;  // no area: it darkens nothing
            continue;
        }
        // The lookup swaps the ends to find an edge running the other way. Each edge cancels at
        // most one partner: with P to Q twice and then Q to P, the third drops itself and the
        // second, and the first stays. Dropping every match instead would lose an edge that still
        // counts.
        const auto partner = waiting.find(EdgeKey{to, from});
        if (partner != waiting.end() && !partner->second.empty()) {
            dropped[partner->second.back()] = true;
            dropped[i] = true;
            partner->second.pop_back();
            continue;
        }
        waiting[EdgeKey{from, to}].push_back(i);
    }
    // Dropped edges are only flagged until here, so the indices held in the waiting lists stay
    // valid and the survivors keep their face and edge order.
    std::vector<std::pair<int, int>> kept;
    kept.reserve(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        if (!dropped[i])
            kept.push_back(edges[i]);
    }
    return kept;
}

VECTOR3D extrude(const VECTOR3D& v, const VECTOR3D& light)
{
    // With v at (2, 3, 0) and the light at (0, 5, 0) this gives (22, -17, 0), eleven times as far
    // from the light as v is.
    return VECTOR3D(v.x + extrusion * (v.x - light.x), v.y + extrusion * (v.y - light.y),
                    v.z + extrusion * (v.z - light.z));
}

VECTOR3D extrude(const VECTOR3D& v, const VECTOR3D& light, float floorY)
{
    const VECTOR3D e = extrude(v, light);
    // Together these tests put v above the floor and e below it, so the divisor below is positive
    // and t lies between 0 and 1. A vertex already at or below the floor keeps its full reach, as
    // does any comparison with not-a-number.
    if (!(e.y < floorY && v.y > floorY && light.y > v.y))
        return e;
    // Stopped at the floor height: the part of the way from v to e down to it.
    const float t = (v.y - floorY) / (v.y - e.y);
    // For the vertex (2, 3, 0) extruded to (22, -17, 0) and a floor at 0, t is 3 / 20 = 0.15 and
    // the result is (5, 0, 0). The height is set to floorY itself rather than interpolated, so
    // stopped points share exactly one height.
    return VECTOR3D(v.x + t * (e.x - v.x), floorY, v.z + t * (e.z - v.z));
}

void buildVolume(t3DObject& mesh, const VECTOR3D& light)
{
    // No height is below minus infinity, so the floor test never holds and every vertex keeps its
    // full extrusion.
    buildVolume(mesh, light, -std::numeric_limits<float>::infinity());
}

void buildVolume(t3DObject& mesh, const VECTOR3D& light, float floorY)
{
    // Both arrays are emptied before the early return, so a mesh without vertices does not keep a
    // volume from an earlier build.
    mesh.shadowVolumeIndices.clear();
    mesh.shadowVolumeVertices.clear();
    if (!mesh.vertices || mesh.vertexCount <= 0)
        return;
    mesh.shadowVolumeVertices.reserve(size_t(mesh.vertexCount) * 6);
    // Every vertex gets its pair, on the silhouette or not, so that an index follows from the
    // vertex number alone with no table between them.
    for (int i = 0; i < mesh.vertexCount; ++i) {
        const CVector3& p = mesh.vertices[i];
        const VECTOR3D v(p.x, p.y, p.z);
        const VECTOR3D e = extrude(v, light, floorY);
        mesh.shadowVolumeVertices.insert(mesh.shadowVolumeVertices.end(), {v.x, v.y, v.z, e.x, e.y, e.z});
    }
    for (const auto& [a, b] : uncancelledSilhouetteEdges(mesh)) {
        const unsigned int ua = static_cast<unsigned int>(a);
        const unsigned int ub = static_cast<unsigned int>(b);
        // An edge from vertex 3 to vertex 5 becomes 6, 7, 11, 10: down one side and back up the
        // other. Changing this order would flip the winding that tells front from back.
        mesh.shadowVolumeIndices.insert(mesh.shadowVolumeIndices.end(), {2 * ua, 2 * ua + 1, 2 * ub + 1, 2 * ub});
    }
}

void appendPlacedVolumeQuads(const t3DObject& mesh, const VECTOR3D& position, float rotationYDegrees,
                             std::vector<float>& out)
{
    const std::vector<float>& points = mesh.shadowVolumeVertices;
    const std::vector<unsigned int>& indices = mesh.shadowVolumeIndices;
    const size_t pointCount = points.size() / 3;
    // All indices are checked before anything is appended, so out never receives part of a volume.
    for (unsigned int i : indices) {
        if (i >= pointCount)
            return;
    }
    // As glRotatef turns about y: x' = c·x + s·z, z' = -s·x + c·z. Unturned objects (every
    // wall) keep their points exactly.
    const bool turned = rotationYDegrees != 0.0f;
    const float radians = rotationYDegrees * 3.14159265358979323846f / 180.0f;
    const float c = turned ? std::cos(radians) : 1.0f;
    const float s = turned ? std::sin(radians) : 0.0f;
    out.reserve(out.size() + (indices.size() / 4) * 12);
    for (size_t q = 0; q + 4 <= indices.size(); q += 4) {
        for (size_t k = 0; k < 4; ++k) {
            const float* p = &points[size_t(indices[q + k]) * 3];
            if (turned)
                out.insert(out.end(), {c * p[0] + s * p[2] + position.x, p[1] + position.y,
                                       -s * p[0] + c * p[2] + position.z});
            else
                out.insert(out.end(), {p[0] + position.x, p[1] + position.y, p[2] + position.z});
        }
    }
}

namespace {

// One corner of a quad as exact bits, with the next corner: the key a continuing quad starts by.
struct SideKey
{
    std::uint32_t bits[6];
    bool operator==(const SideKey& o) const { return std::memcmp(bits, o.bits, sizeof(bits)) == 0; }
};

struct SideKeyHash
{
    std::size_t operator()(const SideKey& k) const
    {
        std::size_t h = 1469598103934665603ull;
        for (std::uint32_t b : k.bits)
            h = (h ^ b) * 1099511628211ull;
        return h;
    }
};

SideKey sideKey(const float* p, const float* q)
{
    SideKey key{};
    // The near corner comes first and the extruded one second; both callers must keep that order
    // for a last side to match a first side.
    const float values[6] = {p[0] + 0.0f, p[1] + 0.0f, p[2] + 0.0f, q[0] + 0.0f, q[1] + 0.0f, q[2] + 0.0f};
    std::memcpy(key.bits, values, sizeof(values));
    return key;
}

// Whether c continues the segment from a to b along its line, past b.
bool continuesLine(const float* a, const float* b, const float* c)
{
    // The differences and products are taken in double, so that rounding here does not add to the
    // rounding already in the float corners.
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double v[3] = {double(c[0]) - b[0], double(c[1]) - b[1], double(c[2]) - b[2]};
    const double cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    const double dot = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    // The squared cross product over uu times vv is the squared sine of the bend, so the limit of
    // 1e-10 allows a sine of about 0.00001. The positive dot product refuses a segment that folds
    // back, and the length tests refuse one of no length.
    const double crossSquared = cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2];
    // Float corners of one straight line are off it by a few units in the last place.
    return uu > 0.0 && vv > 0.0 && dot > 0.0 && crossSquared <= 1e-10 * uu * vv;
}

} // namespace

void joinCollinearQuads(std::vector<float>& quads)
{
    const size_t count = quads.size() / 12;
    if (count < 2)
        return;
    // Quads by their first side (a, a'); a side two quads start by is no one's continuation.
    std::unordered_map<SideKey, size_t, SideKeyHash> byFirstSide;
    // When emplace finds the side taken it keeps the earlier quad, and both are flagged. A flagged
    // quad is never absorbed, but it may still absorb the one that follows it.
    std::vector<bool> shared(count, false);
    byFirstSide.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const float* q = &quads[12 * i];
        const auto placed = byFirstSide.emplace(sideKey(q, q + 3), i);
        if (!placed.second)
            shared[placed.first->second] = shared[i] = true;
    }
    std::vector<bool> alive(count, true);
    for (size_t i = 0; i < count; ++i) {
        if (!alive[i])
            continue;
        // Offsets 0, 3, 6 and 9 hold a, a', b' and b. Joining rewrites only the last two, so the
        // first side, and with it the map's key for this quad, stays true however long the quad
        // grows.
        float* q = &quads[12 * i];
        for (;;) {
            // This quad's last side (b, b') is the next one's first.
            const auto next = byFirstSide.find(sideKey(q + 9, q + 6));
            if (next == byFirstSide.end())
                break;
            const size_t j = next->second;
            if (j == i || !alive[j] || shared[j])
                break;
            const float* r = &quads[12 * j];
            // Both the near and the extruded edges must run straight on; if only one did, the
            // joined quad would cover a different region.
            if (!continuesLine(q, q + 9, r + 9) || !continuesLine(q + 3, q + 6, r + 6))
                break;
            // Copies c' and c over b' and b. If the absorbed quad came earlier in the list and has
            // already grown, its far end is the end of its whole run, so pieces join whatever
            // their order.
            std::copy(r + 6, r + 12, q + 6);
            alive[j] = false;
            byFirstSide.erase(next);
        }
    }
    // Survivors are moved forward in their old order. The target is never past the source and is
    // at least one whole quad before it when they differ, so the copied ranges do not overlap.
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!alive[i])
            continue;
        if (kept != i)
            std::copy(quads.begin() + std::ptrdiff_t(12 * i), quads.begin() + std::ptrdiff_t(12 * i + 12),
                      quads.begin() + std::ptrdiff_t(12 * kept));
        ++kept;
    }
    quads.resize(12 * kept);
}

bool widenByVolume(const t3DObject& mesh, VECTOR3D& lo, VECTOR3D& hi)
{
    // The vertices alone do not show that there is a volume: buildVolume fills them even when no
    // silhouette edge is found, and boxing them would then widen for nothing drawn.
    if (mesh.shadowVolumeIndices.empty())
        return false;
    return widenByPoints(mesh.shadowVolumeVertices, lo, hi);
}

bool widenByPoints(const std::vector<float>& points, VECTOR3D& lo, VECTOR3D& hi)
{
    if (points.size() < 3)
        return false;
    // The incoming lo and hi take part in the comparison, so the caller must start them from a
    // real box or point, or from an inverted box that any point replaces.
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
        lo = VECTOR3D(std::min(lo.x, points[i]), std::min(lo.y, points[i + 1]), std::min(lo.z, points[i + 2]));
        hi = VECTOR3D(std::max(hi.x, points[i]), std::max(hi.y, points[i + 1]), std::max(hi.z, points[i + 2]));
    }
    return true;
}

Frustum frustumOf(const float m[16])
{
    // Row r of the column-major matrix: m[r], m[4 + r], m[8 + r], m[12 + r]. The planes are
    // row 3 plus or minus rows 0, 1 and 2 (left, right, bottom, top, near, far).
    const auto row = [&](int r, int k) { return m[4 * k + r]; };
    // These come from the clip rule -w <= x <= w, and likewise for y and z, written as w + x >= 0
    // and w - x >= 0. The planes are not normalised, so the sign of a result has meaning but its
    // size is not a distance.
    Frustum f{};
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            const float sign = side == 0 ? 1.0f : -1.0f;
            float* plane = f.planes[2 * axis + side];
            for (int k = 0; k < 4; ++k)
                plane[k] = row(3, k) + sign * row(axis, k);
        }
    }
    return f;
}

bool boxOutside(const Frustum& frustum, const VECTOR3D& lo, const VECTOR3D& hi)
{
    // For the plane -x + 5 >= 0 and a box from x = 6 to 8, the negative factor picks 6, giving -1,
    // so the box is outside. A box that just touches a plane gives 0 and is kept.
    for (const auto& p : frustum.planes) {
        // The corner farthest along the plane's normal: when even it is outside, all are.
        const float x = p[0] >= 0.0f ? hi.x : lo.x;
        const float y = p[1] >= 0.0f ? hi.y : lo.y;
        const float z = p[2] >= 0.0f ? hi.z : lo.z;
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0.0f)
            return true;
    }
    return false;
}

bool widenByProjectedBox(const float m[16], const int viewport[4], const VECTOR3D& lo, const VECTOR3D& hi,
                         ScreenRect& rect)
{
    // The eight corners are gathered in a local rectangle, so that a failure at a later corner
    // leaves the caller's rect untouched.
    ScreenRect box;
    // Bits 0, 1 and 2 of the number choose hi over lo for x, y and z: corner 5 is (hi.x, lo.y,
    // hi.z).
    for (int corner = 0; corner < 8; ++corner) {
        const float x = (corner & 1) ? hi.x : lo.x;
        const float y = (corner & 2) ? hi.y : lo.y;
        const float z = (corner & 4) ? hi.z : lo.z;
        const float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
        const float cy = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        // Dividing by a w that is zero or negative would put the point at infinity or mirror it
        // across the window. The negated test also refuses not-a-number.
        if (!(cw > 1e-6f))
            return false;
        // The division gives -1 to 1 across the viewport: 0.5 in a viewport 800 wide starting at 0
        // lands at 1.5 * 0.5 * 800 = 600.
        const float wx = viewport[0] + (cx / cw + 1.0f) * 0.5f * float(viewport[2]);
        const float wy = viewport[1] + (cy / cw + 1.0f) * 0.5f * float(viewport[3]);
        if (box.empty) {
            box = ScreenRect{wx, wy, wx, wy, false};
        } else {
            box.x0 = std::min(box.x0, wx);
            box.y0 = std::min(box.y0, wy);
            box.x1 = std::max(box.x1, wx);
            box.y1 = std::max(box.y1, wy);
        }
    }
    // An empty rect is replaced, not widened, because its zeros would otherwise pull the window's
    // origin into the result.
    if (rect.empty) {
        rect = box;
    } else {
        rect.x0 = std::min(rect.x0, box.x0);
        rect.y0 = std::min(rect.y0, box.y0);
        rect.x1 = std::max(rect.x1, box.x1);
        rect.y1 = std::max(rect.y1, box.y1);
    }
    return true;
}

void appendSilhouetteQuads(const t3DObject& mesh, const VECTOR3D& light, std::vector<float>& out)
{
    appendSilhouetteQuads(mesh, light, -std::numeric_limits<float>::infinity(), out);
}

void appendSilhouetteQuads(const t3DObject& mesh, const VECTOR3D& light, float floorY, std::vector<float>& out)
{
    if (!mesh.vertices)
        return;
    // This walks the raw silhouette, so pairs of opposite edges along a seam both give quads here,
    // unlike in buildVolume. It needs current lit flags but no built volume, and leaves the mesh
    // unchanged.
    forEachSilhouetteEdge(mesh, [&](int a, int b) {
        const VECTOR3D va(mesh.vertices[a].x, mesh.vertices[a].y, mesh.vertices[a].z);
        const VECTOR3D vb(mesh.vertices[b].x, mesh.vertices[b].y, mesh.vertices[b].z);
        const VECTOR3D ea = extrude(va, light, floorY);
        const VECTOR3D eb = extrude(vb, light, floorY);
        out.insert(out.end(), {va.x, va.y, va.z, ea.x, ea.y, ea.z, eb.x, eb.y, eb.z, vb.x, vb.y, vb.z});
    });
}

} // namespace ShadowVolume
