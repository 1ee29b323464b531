#pragma once
#include "Scene/HomeObject.h"
#include "mesh/tModel.h"

#include <array>
#include <initializer_list>
#include <vector>

// Small meshes for the scene tests.
namespace fixtures {

// A mesh object with the given vertices and faces; every face record starts at zero.
inline t3DObject makeMesh(const char* name, std::initializer_list<std::array<float, 3>> points,
                          std::initializer_list<std::array<int, 3>> triangles)
{
    t3DObject mesh;
    mesh.setName(name);
    mesh.vertexCount = static_cast<int>(points.size());
    mesh.faceCount = static_cast<int>(triangles.size());
    mesh.vertices = t3DObject::newVectorArray(mesh.vertexCount);
    mesh.normals = t3DObject::newVectorArray(mesh.vertexCount);
    mesh.faces = t3DObject::newFaceArray(mesh.faceCount);
    int i = 0;
    for (const auto& p : points)
        mesh.vertices[i++] = CVector3(p[0], p[1], p[2]);
    i = 0;
    for (const auto& t : triangles) {
        for (int k = 0; k < 3; ++k)
            mesh.faces[i].vertexIndex[k] = t[k];
        ++i;
    }
    return mesh;
}

// Appends a mesh to a model and keeps its count.
inline void addMesh(tModel& model, t3DObject mesh)
{
    model.objects.push_back(std::move(mesh));
    model.objectCount = static_cast<int>(model.objects.size());
}

inline std::array<int, 3> neighbours(const t3DObject& mesh, int face)
{
    const t3DFace& f = mesh.faces[face];
    return {f.neighbour[0], f.neighbour[1], f.neighbour[2]};
}

// A building element or piece of furniture whose position stream is the given points.
class MeshObject : public CHomeObject
{
public:
    MeshObject(int category, int kind, std::initializer_list<std::array<float, 3>> points = {})
    {
        setCategory(category);
        setKind(kind);
        for (const auto& p : points)
            vertices.insert(vertices.end(), {p[0], p[1], p[2]});
    }
};

// The eight corners of an axis-aligned block, three floats each.
inline std::vector<float> blockVertices(float x0, float x1, float y0, float y1, float z0, float z1)
{
    std::vector<float> v;
    for (float x : {x0, x1})
        for (float y : {y0, y1})
            for (float z : {z0, z1})
                v.insert(v.end(), {x, y, z});
    return v;
}

} // namespace fixtures
