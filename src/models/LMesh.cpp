/*
 * Stores a triangle mesh and completes it with normals, tangents and binormals. The caller sizes
 * the arrays and sets vertices, texture coordinates and triangles first, then calls optimize. From
 * level 2 up, calcNormals computes face normals, indexes the faces around each vertex, splits
 * vertices between smoothing groups and sums the normals; calcTextureSpace then works from those
 * same face lists and normals. The five per-vertex lists must keep one length, and m_tris must
 * mirror the corner numbers in m_triangles, so code that changes one has to change the others.
 */
#include "models/LMesh.h"

#include <cmath>

LMesh::LMesh()
{
    clear();
}

void LMesh::clear()
{
    m_vertices.clear();
    m_normals.clear();
    m_binormals.clear();
    m_tangents.clear();
    m_uv.clear();
    m_materials.clear();
    m_groupFaceCounts.clear();
    m_tris.clear();
    m_triangles.clear();
    m_matrix = identityMatrix();
    m_faceStart.clear();
    m_faceOf.clear();
}

// Resizes all five per-vertex lists together because the normal and tangent passes index them with
// one vertex number; entries below the new size keep their values.
void LMesh::setVertexArraySize(std::uint32_t size)
{
    m_vertices.resize(size);
    m_normals.resize(size);
    m_binormals.resize(size);
    m_tangents.resize(size);
    m_uv.resize(size);
}

void LMesh::setTriangleArraySize(std::uint32_t size)
{
    m_tris.resize(size);
    m_triangles.resize(size);
}

LVector4 LMesh::getVertex(std::uint32_t index) const
{
    return index < m_vertices.size() ? m_vertices[index] : LVector4();
}

LVector3 LMesh::getNormal(std::uint32_t index) const
{
    return index < m_normals.size() ? m_normals[index] : LVector3();
}

LVector2 LMesh::getUV(std::uint32_t index) const
{
    return index < m_uv.size() ? m_uv[index] : LVector2();
}

LVector3 LMesh::getTangent(std::uint32_t index) const
{
    return index < m_tangents.size() ? m_tangents[index] : LVector3();
}

LVector3 LMesh::getBinormal(std::uint32_t index) const
{
    return index < m_binormals.size() ? m_binormals[index] : LVector3();
}

void LMesh::setVertex(const LVector4& v, std::uint32_t index)
{
    if (index < m_vertices.size())
        m_vertices[index] = v;
}

void LMesh::setNormal(const LVector3& v, std::uint32_t index)
{
    if (index < m_normals.size())
        m_normals[index] = v;
}

void LMesh::setUV(const LVector2& v, std::uint32_t index)
{
    if (index < m_uv.size())
        m_uv[index] = v;
}

void LMesh::setTangent(const LVector3& v, std::uint32_t index)
{
    if (index < m_tangents.size())
        m_tangents[index] = v;
}

void LMesh::setBinormal(const LVector3& v, std::uint32_t index)
{
    if (index < m_binormals.size())
        m_binormals[index] = v;
}

LTri LMesh::getTri(std::uint32_t index) const
{
    return index < m_tris.size() ? m_tris[index] : LTri();
}

LTriangle LMesh::getTriangle(std::uint32_t index) const
{
    return index < m_triangles.size() ? m_triangles[index] : LTriangle();
}

void LMesh::setTriangle(const LTriangle& tri, std::uint32_t index)
{
    if (index >= m_triangles.size())
        return;
    // Both lists are written so that getTri and getTriangle agree; the one bounds check serves
    // both because setTriangleArraySize gives them the same size.
    m_triangles[index] = tri;
    m_tris[index] = LTri{tri.a, tri.b, tri.c};
}

LFullTriangle LMesh::getTriangleRecord(std::uint32_t index) const
{
    LFullTriangle full;
    if (index >= m_triangles.size())
        return full;
    const LTriangle& t = m_triangles[index];
    const std::uint16_t corners[3] = {t.a, t.b, t.c};
    for (int k = 0; k < 3; ++k) {
        // The checked getters turn a corner number past the vertex list into zero values instead
        // of a read out of range.
        full.vertices[k] = getVertex(corners[k]);
        full.normals[k] = getNormal(corners[k]);
        full.texCoords[k] = getUV(corners[k]);
    }
    const LVector3 a = toVector3(full.vertices[0]);
    const LVector3 b = toVector3(full.vertices[1]);
    const LVector3 c = toVector3(full.vertices[2]);
    full.faceNormal = normalized(crossProduct(subtractVectors(b, c), subtractVectors(b, a)));
    full.materialId = t.materialId;
    return full;
}

// Returns the index of the new entry. Ids and face counts sit in separate lists, so entry i of
// both describes one group only if addMaterial and addGroupFaceCount are called in pairs.
std::uint32_t LMesh::addMaterial(std::uint32_t id)
{
    m_materials.push_back(id);
    return std::uint32_t(m_materials.size() - 1);
}

std::uint32_t LMesh::addGroupFaceCount(std::uint16_t count)
{
    m_groupFaceCounts.push_back(count);
    return std::uint32_t(m_groupFaceCounts.size() - 1);
}

std::uint32_t LMesh::getMaterial(std::uint32_t index) const
{
    return index < m_materials.size() ? m_materials[index] : LTriangle::NoMaterial;
}

std::uint16_t LMesh::getGroupFaceCount(std::uint32_t index) const
{
    return index < m_groupFaceCounts.size() ? m_groupFaceCounts[index] : 0;
}

bool LMesh::facesAreValid() const
{
    const std::size_t n = m_vertices.size();
    for (const LTriangle& t : m_triangles) {
        // With 4 vertices the highest valid number is 3; a mesh without triangles passes.
        if (t.a >= n || t.b >= n || t.c >= n)
            return false;
    }
    return true;
}

void LMesh::optimize(int level)
{
    // A negative level leaves the mesh as it was loaded.
    if (level < 0)
        return;
    if (level == 0) {
        transformVertices();
        return;
    }
    if (level == 1) {
        calcNormals(false);
        return;
    }
    // The order is fixed: splitting must be finished before tangents are summed per vertex, and
    // the binormals are built from the normals made here.
    calcNormals(true);
    calcTextureSpace();
}

void LMesh::transformVertices()
{
    for (LVector4& v : m_vertices) {
        LVector4 p = v;
        // With w at 1 the matrix's fourth row, its translation, is added in full whatever w the
        // vertex carried.
        p.w = 1.0f;
        v = transformed(m_matrix, p);
        v.w = 1.0f;
    }
}

// Builds the lists by counting: one pass counts faces per vertex, running sums turn the counts
// into start positions, and a second pass writes the face numbers. Faces (0,1,2) and (0,2,3) over
// 4 vertices give m_faceStart {0,2,3,5,6} and m_faceOf {0,1,0,0,1,1}.
void LMesh::buildFaceLists()
{
    const std::size_t n = m_vertices.size();
    m_faceStart.assign(n + 1, 0);
    const auto forEachCorner = [this, n](auto&& visit) {
        for (std::uint32_t f = 0; f < m_triangles.size(); ++f) {
            const LTriangle& t = m_triangles[f];
            if (t.a < n)
                visit(t.a, f);
            // A face that names one vertex twice is visited once for it, so its normal is not
            // added twice to that vertex's sum.
            if (t.b < n && t.b != t.a)
                visit(t.b, f);
            if (t.c < n && t.c != t.a && t.c != t.b)
                visit(t.c, f);
        }
    };
    // Counts go one slot too high so that the running sum below leaves each vertex's start in its
    // own slot and the total in the last.
    forEachCorner([this](std::uint16_t v, std::uint32_t) { ++m_faceStart[std::size_t(v) + 1]; });
    for (std::size_t i = 0; i < n; ++i)
        m_faceStart[i + 1] += m_faceStart[i];
    m_faceOf.assign(m_faceStart[n], 0);
    // The write positions advance in a copy, which leaves m_faceStart intact for the readers; the
    // final total is dropped because no vertex starts there.
    std::vector<std::uint32_t> fill(m_faceStart.begin(), m_faceStart.end() - 1);
    forEachCorner([this, &fill](std::uint16_t v, std::uint32_t f) { m_faceOf[fill[v]++] = f; });
}

void LMesh::calcNormals(bool useSmoothingGroups)
{
    // 1. Face normals: the direction of (vb - va) x (vc - va).
    for (LTriangle& t : m_triangles) {
        const LVector3 a = toVector3(getVertex(t.a));
        const LVector3 b = toVector3(getVertex(t.b));
        const LVector3 c = toVector3(getVertex(t.c));
        // (b - c) x (b - a) equals (b - a) x (c - a). For a (0,0,0), b (1,0,0) and c (0,1,0) it
        // gives (0,0,1), so swapping two corners flips the normal.
        t.normal = normalized(crossProduct(subtractVectors(b, c), subtractVectors(b, a)));
    }

    // 2. The faces of every vertex.
    buildFaceLists();

    // 3. A vertex whose faces lie in several smoothing groups becomes one vertex per group.
    if (useSmoothingGroups) {
        // Fixed before the loop, so the copies appended below are not examined themselves.
        const std::uint32_t before = getVertexCount();
        std::vector<std::uint32_t> groups;  // smoothing groups in order of first appearance
        std::vector<std::uint32_t> copyOf;  // vertex number for each group
        for (std::uint32_t v = 0; v < before; ++v) {
            const std::uint32_t begin = m_faceStart[v];
            const std::uint32_t end = m_faceStart[v + 1];
            // A vertex with fewer than two faces cannot lie in two groups.
            if (end - begin < 2)
                continue;
            groups.clear();
            for (std::uint32_t i = begin; i < end; ++i) {
                // Group values are compared whole, so 1 and 3 count as two different groups.
                const std::uint32_t g = m_triangles[m_faceOf[i]].smoothingGroup;
                bool seen = false;
                for (std::uint32_t known : groups)
                    seen = seen || known == g;
                if (!seen)
                    groups.push_back(g);
            }
            if (groups.size() < 2)
                continue;
            // Every group starts out mapped to the original vertex, and the first group keeps it.
            // If vertex 0 of a 10-vertex mesh has faces in groups 1, 2, 1, groups is {1,2}, copyOf
            // becomes {0,10}, and just the second face is moved to vertex 10.
            copyOf.assign(groups.size(), v);
            for (std::size_t k = 1; k < groups.size(); ++k) {
                // Past the 16-bit range the vertex stays shared by the remaining groups.
                if (m_vertices.size() >= MaxVertices)
                    break;
                const std::uint32_t copy = getVertexCount();
                // All five lists grow together, so the copy has the same number in each and keeps
                // the original's position and texture coordinates.
                m_vertices.push_back(m_vertices[v]);
                m_normals.push_back(m_normals[v]);
                m_uv.push_back(m_uv[v]);
                m_tangents.push_back(m_tangents[v]);
                m_binormals.push_back(m_binormals[v]);
                copyOf[k] = copy;
            }
            // The old face lists still serve here: copies are numbered from `before` upwards, so a
            // corner already moved never matches a later v.
            for (std::uint32_t i = begin; i < end; ++i) {
                LTriangle& t = m_triangles[m_faceOf[i]];
                std::size_t k = 0;
                // This search ends without a bounds check because groups was collected from these
                // same faces.
                while (groups[k] != t.smoothingGroup)
                    ++k;
                const std::uint16_t to = std::uint16_t(copyOf[k]);
                if (t.a == v)
                    t.a = to;
                if (t.b == v)
                    t.b = to;
                if (t.c == v)
                    t.c = to;
            }
        }
        // The old lists have no ranges for the appended vertices, and the summing step below reads
        // one for every vertex.
        if (getVertexCount() != before)
            buildFaceLists();
    }

    // 4. Each vertex normal: the unit sum of its faces' normals (a zero sum stays zero).
    for (std::uint32_t v = 0; v < getVertexCount(); ++v) {
        LVector3 sum;
        for (std::uint32_t i = m_faceStart[v]; i < m_faceStart[v + 1]; ++i)
            sum = addVectors(sum, m_triangles[m_faceOf[i]].normal);
        // Face normals have unit length before they are summed, so a large face weighs no more
        // than a small one.
        m_normals[v] = normalized(sum);
    }

    // 5. The plain triangle list follows the faces.
    for (std::size_t f = 0; f < m_triangles.size(); ++f)
        m_tris[f] = LTri{m_triangles[f].a, m_triangles[f].b, m_triangles[f].c};
}

void LMesh::calcTextureSpace()
{
    // The lists need one start per vertex plus the closing total; any other length means they do
    // not fit the present vertex count.
    if (m_faceStart.size() != m_vertices.size() + 1)
        buildFaceLists();
    for (LTriangle& t : m_triangles) {
        const LVector4 va = getVertex(t.a);
        const LVector4 vb = getVertex(t.b);
        const LVector4 vc = getVertex(t.c);
        const LVector2 ta = getUV(t.a);
        const LVector2 tb = getUV(t.b);
        const LVector2 tc = getUV(t.c);
        const float pa[3] = {va.x, va.y, va.z};
        const float pb[3] = {vb.x, vb.y, vb.z};
        const float pc[3] = {vc.x, vc.y, vc.z};
        float tangent[3];
        float binormal[3];
        // For each axis, position is treated as a linear function of the texture coordinates u and
        // v. The cross product is the normal of that plane, so -c.y / c.x is the change per u and
        // -c.z / c.x the change per v. With axis values 0, 2, 0 at (0,0), (1,0), (0,1), c is
        // (1,-2,0) and the tangent component is 2.
        for (int k = 0; k < 3; ++k) {
            const LVector3 e1{pb[k] - pa[k], tb.x - ta.x, tb.y - ta.y};
            const LVector3 e2{pc[k] - pa[k], tc.x - ta.x, tc.y - ta.y};
            const LVector3 c = crossProduct(e1, e2);
            // Texture coordinates without area give no direction.
            const bool usable = c.x != 0.0f && std::isfinite(c.x);
            tangent[k] = usable ? -c.y / c.x : 0.0f;
            binormal[k] = usable ? -c.z / c.x : 0.0f;
        }
        t.tangent = LVector3{tangent[0], tangent[1], tangent[2]};
        t.binormal = LVector3{binormal[0], binormal[1], binormal[2]};
    }
    for (std::uint32_t v = 0; v < getVertexCount(); ++v) {
        LVector3 sum;
        for (std::uint32_t i = m_faceStart[v]; i < m_faceStart[v + 1]; ++i)
            sum = addVectors(sum, m_triangles[m_faceOf[i]].tangent);
        m_tangents[v] = normalized(sum);
        // The vertex binormal comes from the summed tangent and the vertex normal, not from the
        // faces' binormals, so it is perpendicular to both; a zero tangent gives a zero binormal.
        m_binormals[v] = normalized(crossProduct(m_tangents[v], m_normals[v]));
    }
}
