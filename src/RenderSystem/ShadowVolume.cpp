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
    return static_cast<int>(std::min(model.objects.size(), static_cast<size_t>(std::max(model.objectCount, 0))));
}

VECTOR3D objectSpaceLight(const VECTOR3D& light, const VECTOR3D& position, float rotationYDegrees)
{
    // The object is drawn with translate(position) then rotate(angle about y); the
    // inverse turns back by the angle after moving the light by -position.
    const float radians = rotationYDegrees * 3.14159265358979323846f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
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
        const auto partner = waiting.find(EdgeKey{to, from});
        if (partner != waiting.end() && !partner->second.empty()) {
            dropped[partner->second.back()] = true;
            dropped[i] = true;
            partner->second.pop_back();
            continue;
        }
        waiting[EdgeKey{from, to}].push_back(i);
    }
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
    return VECTOR3D(v.x + extrusion * (v.x - light.x), v.y + extrusion * (v.y - light.y),
                    v.z + extrusion * (v.z - light.z));
}

VECTOR3D extrude(const VECTOR3D& v, const VECTOR3D& light, float floorY)
{
    const VECTOR3D e = extrude(v, light);
    if (!(e.y < floorY && v.y > floorY && light.y > v.y))
        return e;
    // Stopped at the floor height: the part of the way from v to e down to it.
    const float t = (v.y - floorY) / (v.y - e.y);
    return VECTOR3D(v.x + t * (e.x - v.x), floorY, v.z + t * (e.z - v.z));
}

void buildVolume(t3DObject& mesh, const VECTOR3D& light)
{
    buildVolume(mesh, light, -std::numeric_limits<float>::infinity());
}

void buildVolume(t3DObject& mesh, const VECTOR3D& light, float floorY)
{
    mesh.shadowVolumeIndices.clear();
    mesh.shadowVolumeVertices.clear();
    if (!mesh.vertices || mesh.vertexCount <= 0)
        return;
    mesh.shadowVolumeVertices.reserve(size_t(mesh.vertexCount) * 6);
    for (int i = 0; i < mesh.vertexCount; ++i) {
        const CVector3& p = mesh.vertices[i];
        const VECTOR3D v(p.x, p.y, p.z);
        const VECTOR3D e = extrude(v, light, floorY);
        mesh.shadowVolumeVertices.insert(mesh.shadowVolumeVertices.end(), {v.x, v.y, v.z, e.x, e.y, e.z});
    }
    for (const auto& [a, b] : uncancelledSilhouetteEdges(mesh)) {
        const unsigned int ua = static_cast<unsigned int>(a);
        const unsigned int ub = static_cast<unsigned int>(b);
        mesh.shadowVolumeIndices.insert(mesh.shadowVolumeIndices.end(), {2 * ua, 2 * ua + 1, 2 * ub + 1, 2 * ub});
    }
}

bool widenByVolume(const t3DObject& mesh, VECTOR3D& lo, VECTOR3D& hi)
{
    if (mesh.shadowVolumeIndices.empty())
        return false;
    return widenByPoints(mesh.shadowVolumeVertices, lo, hi);
}

bool widenByPoints(const std::vector<float>& points, VECTOR3D& lo, VECTOR3D& hi)
{
    if (points.size() < 3)
        return false;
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
    ScreenRect box;
    for (int corner = 0; corner < 8; ++corner) {
        const float x = (corner & 1) ? hi.x : lo.x;
        const float y = (corner & 2) ? hi.y : lo.y;
        const float z = (corner & 4) ? hi.z : lo.z;
        const float cx = m[0] * x + m[4] * y + m[8] * z + m[12];
        const float cy = m[1] * x + m[5] * y + m[9] * z + m[13];
        const float cw = m[3] * x + m[7] * y + m[11] * z + m[15];
        if (!(cw > 1e-6f))
            return false;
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
    forEachSilhouetteEdge(mesh, [&](int a, int b) {
        const VECTOR3D va(mesh.vertices[a].x, mesh.vertices[a].y, mesh.vertices[a].z);
        const VECTOR3D vb(mesh.vertices[b].x, mesh.vertices[b].y, mesh.vertices[b].z);
        const VECTOR3D ea = extrude(va, light, floorY);
        const VECTOR3D eb = extrude(vb, light, floorY);
        out.insert(out.end(), {va.x, va.y, va.z, ea.x, ea.y, ea.z, eb.x, eb.y, eb.z, vb.x, vb.y, vb.z});
    });
}

} // namespace ShadowVolume
