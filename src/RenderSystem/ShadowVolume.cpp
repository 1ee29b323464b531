#include "RenderSystem/ShadowVolume.h"

#include "mesh/tModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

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

VECTOR3D extrude(const VECTOR3D& v, const VECTOR3D& light)
{
    return VECTOR3D(v.x + extrusion * (v.x - light.x), v.y + extrusion * (v.y - light.y),
                    v.z + extrusion * (v.z - light.z));
}

void buildVolume(t3DObject& mesh, const VECTOR3D& light)
{
    mesh.shadowVolumeIndices.clear();
    mesh.shadowVolumeVertices.clear();
    if (!mesh.vertices || mesh.vertexCount <= 0)
        return;
    mesh.shadowVolumeVertices.reserve(size_t(mesh.vertexCount) * 6);
    for (int i = 0; i < mesh.vertexCount; ++i) {
        const CVector3& p = mesh.vertices[i];
        const VECTOR3D v(p.x, p.y, p.z);
        const VECTOR3D e = extrude(v, light);
        mesh.shadowVolumeVertices.insert(mesh.shadowVolumeVertices.end(), {v.x, v.y, v.z, e.x, e.y, e.z});
    }
    forEachSilhouetteEdge(mesh, [&](int a, int b) {
        const unsigned int ua = static_cast<unsigned int>(a);
        const unsigned int ub = static_cast<unsigned int>(b);
        mesh.shadowVolumeIndices.insert(mesh.shadowVolumeIndices.end(), {2 * ua, 2 * ua + 1, 2 * ub + 1, 2 * ub});
    });
}

void appendSilhouetteQuads(const t3DObject& mesh, const VECTOR3D& light, std::vector<float>& out)
{
    if (!mesh.vertices)
        return;
    forEachSilhouetteEdge(mesh, [&](int a, int b) {
        const VECTOR3D va(mesh.vertices[a].x, mesh.vertices[a].y, mesh.vertices[a].z);
        const VECTOR3D vb(mesh.vertices[b].x, mesh.vertices[b].y, mesh.vertices[b].z);
        const VECTOR3D ea = extrude(va, light);
        const VECTOR3D eb = extrude(vb, light);
        out.insert(out.end(), {va.x, va.y, va.z, ea.x, ea.y, ea.z, eb.x, eb.y, eb.z, vb.x, vb.y, vb.z});
    });
}

} // namespace ShadowVolume
