#pragma once
#include "models/LObject.h"
#include "models/LTypes.h"

#include <cstdint>
#include <vector>

// One triangle mesh as the L3DS reader found it: per-vertex positions, normals, tangents,
// binormals and texture coordinates (five lists of one length), triangles, the face groups (a
// material id and a face count each) and the mesh matrix.
//
// Every accessor by index is bounds-checked: a get past the end gives a zero record, a set past
// the end does nothing.
class LMesh : public LObject
{
public:
    // Vertex numbers are 16-bit: splitting vertices by smoothing group stops at this many.
    static constexpr std::uint32_t MaxVertices = 65536;

    LMesh();

    // Empties every list and resets the matrix to the identity.
    void clear();

    std::uint32_t getVertexCount() const { return std::uint32_t(m_vertices.size()); }
    void setVertexArraySize(std::uint32_t size);
    std::uint32_t getTriangleCount() const { return std::uint32_t(m_triangles.size()); }
    void setTriangleArraySize(std::uint32_t size);

    LVector4 getVertex(std::uint32_t index) const;
    LVector3 getNormal(std::uint32_t index) const;
    LVector2 getUV(std::uint32_t index) const;
    LVector3 getTangent(std::uint32_t index) const;
    LVector3 getBinormal(std::uint32_t index) const;
    void setVertex(const LVector4& v, std::uint32_t index);
    void setNormal(const LVector3& v, std::uint32_t index);
    void setUV(const LVector2& v, std::uint32_t index);
    void setTangent(const LVector3& v, std::uint32_t index);
    void setBinormal(const LVector3& v, std::uint32_t index);

    LTri getTri(std::uint32_t index) const;
    LTriangle getTriangle(std::uint32_t index) const;
    void setTriangle(const LTriangle& tri, std::uint32_t index);
    // Face i with its corners' vertices, normals and texture coordinates, its face normal
    // recomputed from the corners, and its material id.
    LFullTriangle getTriangleRecord(std::uint32_t index) const;

    const LMatrix4& getMatrix() const { return m_matrix; }
    void setMatrix(const LMatrix4& m) { m_matrix = m; }

    // Face groups.
    std::uint32_t addMaterial(std::uint32_t id);
    std::uint32_t addGroupFaceCount(std::uint16_t count);
    std::uint32_t getMaterial(std::uint32_t index) const;
    std::uint16_t getGroupFaceCount(std::uint32_t index) const;
    std::uint32_t getMaterialCount() const { return std::uint32_t(m_materials.size()); }

    // Level 0: every vertex moved by the mesh matrix; level 1: normals without smoothing groups;
    // level 2 (and above): normals with smoothing groups, then the texture space.
    void optimize(int level);

    // Every vertex number of every face names a vertex of the mesh.
    bool facesAreValid() const;

protected:
    void transformVertices();
    void calcNormals(bool useSmoothingGroups);
    void calcTextureSpace();
    // For each vertex, the faces that name it (each once): faces of vertex v are
    // m_faceOf[m_faceStart[v] .. m_faceStart[v + 1]).
    void buildFaceLists();

    std::vector<LVector4> m_vertices;
    std::vector<LVector3> m_normals;
    std::vector<LVector3> m_binormals;
    std::vector<LVector3> m_tangents;
    std::vector<LVector2> m_uv;
    std::vector<std::uint32_t> m_materials;
    std::vector<std::uint16_t> m_groupFaceCounts;
    std::vector<LTri> m_tris;
    std::vector<LTriangle> m_triangles;
    LMatrix4 m_matrix;

    std::vector<std::uint32_t> m_faceStart;
    std::vector<std::uint32_t> m_faceOf;
};
