/*
 * Collects meshes through calls modelled on OpenGL's immediate mode and answers tests against the
 * object's plan region. Vertices, normals and texture coordinates go into parallel streams, and
 * each completed triangle or quad adds its indices to the list of the current material. A mesh is
 * made by resetMesh, beginPrimitive, the material and vertex calls, and then endPrimitive; normal
 * and material stay in force until changed.
 */
#include "Scene/HomeObject.h"

#include <cstdio>

CHomeObject::CHomeObject()
{
    resetMesh();
}

CHomeObject::CHomeObject(const ObjectTypePair& type) : CObject(type)
{
    resetMesh();
}

CHomeObject::~CHomeObject() = default;

bool CHomeObject::drawInRegion(int, const CRgn* other)
{
    // No region to compare with means no restriction.
    if (!other)
        return true;
    CRgn overlap;
    overlap.createRectRgn(0, 0, 0, 0);
    const int result = overlap.combineRgn(&region, other, RGN_AND);
    overlap.deleteObject();
    return result != NULLREGION;
}

bool CHomeObject::hitTest(int x, int z)
{
    return region.ptInRegion(x, z);
}

bool CHomeObject::containsPoint(int x, int z)
{
    return region.ptInRegion(x, z);
}

// ---- Mesh builder ----

void CHomeObject::resetMesh()
{
    vertices.clear();
    normals.clear();
    texCoords.clear();
    indexLists.clear();
    vertexCount = 0;
    primitiveMode = 0;
    currentNormal[0] = currentNormal[1] = currentNormal[2] = 0.0f;
    m_reservedIndices = 0;
    // The pointer leads into indexLists, which was just emptied, so it must not outlive the clear.
    m_currentList = nullptr;
    m_meshDeferred = false;
}

void CHomeObject::reserveVertices(std::size_t count)
{
    // Room is added on top of what the streams hold: 6 vertices need 18 floats for positions, 18
    // for normals and 12 for texture coordinates.
    vertices.reserve(vertices.size() + 3 * count);
    normals.reserve(normals.size() + 3 * count);
    texCoords.reserve(texCoords.size() + 2 * count);
    m_reservedIndices = count;
}

void CHomeObject::beginPrimitive(int mode)
{
    primitiveMode = mode;
    // Indices count from 0 again while the streams keep their contents, so they fit only if the
    // streams were empty, as after resetMesh.
    vertexCount = 0;
    m_currentList = nullptr;
}

void CHomeObject::endPrimitive()
{
    primitiveMode = 0;
    m_currentList = nullptr;
    // The mesh is whole: give back what the streams grew beyond it (a large house keeps
    // thousands of meshes for as long as it is open).
    vertices.shrink_to_fit();
    normals.shrink_to_fit();
    texCoords.shrink_to_fit();
    for (auto& entry : indexLists)
        entry.second.shrink_to_fit();
}

void CHomeObject::normal3f(float x, float y, float z)
{
    currentNormal[0] = x;
    currentNormal[1] = y;
    currentNormal[2] = z;
}

void CHomeObject::normal3d(double x, double y, double z)
{
    normal3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void CHomeObject::normal3fv(const float* n)
{
    normal3f(n[0], n[1], n[2]);
}

void CHomeObject::normal3dv(const double* n)
{
    normal3d(n[0], n[1], n[2]);
}

void CHomeObject::texCoord2f(float u, float v)
{
    // Stored at once, unlike the normal, which vertex3f repeats for each vertex. One call per
    // vertex keeps this stream in step with the positions.
    texCoords.push_back(u);
    texCoords.push_back(v);
}

void CHomeObject::texCoord2d(double u, double v)
{
    texCoord2f(static_cast<float>(u), static_cast<float>(v));
}

void CHomeObject::texCoord2i(int u, int v)
{
    texCoord2f(static_cast<float>(u), static_cast<float>(v));
}

void CHomeObject::texCoord2fv(const float* t)
{
    texCoord2f(t[0], t[1]);
}

void CHomeObject::texCoord2dv(const double* t)
{
    texCoord2d(t[0], t[1]);
}

void CHomeObject::texCoord2iv(const int* t)
{
    texCoord2i(t[0], t[1]);
}

void CHomeObject::setMaterial(const MATERIAL3D& material)
{
    m_currentMaterial = material;
    // Makes the next completed face look up its list again. A face belongs to the material in
    // force at its last vertex.
    m_currentList = nullptr;
}

// Looks the list up once and remembers it until material, primitive or mesh changes. Setting an
// equal material again continues its earlier list.
std::vector<unsigned int>& CHomeObject::currentList()
{
    if (!m_currentList) {
        std::vector<unsigned int>& list = indexLists[m_currentMaterial];
        if (list.empty())
            list.reserve(m_reservedIndices);
        m_currentList = &list;
    }
    return *m_currentList;
}

void CHomeObject::vertex3f(float x, float y, float z)
{
    vertices.push_back(x);
    vertices.push_back(y);
    vertices.push_back(z);
    ++vertexCount;
    normals.push_back(currentNormal[0]);
    normals.push_back(currentNormal[1]);
    normals.push_back(currentNormal[2]);

    // The count already includes this vertex, so the sixth one of a triangle batch adds 3, 4, 5. A
    // quad keeps its four indices and is not split. Vertices of an incomplete face stay in the
    // streams without indices.
    const unsigned int n = static_cast<unsigned int>(vertexCount);
    if (primitiveMode == GL_TRIANGLES && vertexCount % 3 == 0) {
        std::vector<unsigned int>& list = currentList();
        list.push_back(n - 3);
        list.push_back(n - 2);
        list.push_back(n - 1);
    } else if (primitiveMode == GL_QUADS && vertexCount % 4 == 0) {
        std::vector<unsigned int>& list = currentList();
        list.push_back(n - 4);
        list.push_back(n - 3);
        list.push_back(n - 2);
        list.push_back(n - 1);
    } else if (primitiveMode == 0) {
        std::fputs("\n Attention!!,unrecognized drawing mode detected!!!\n", stdout);
    }
}

void CHomeObject::vertex3i(int x, int y, int z)
{
    // A float holds whole numbers exactly only up to 16777216; larger coordinates may be rounded.
    vertex3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void CHomeObject::vertex3d(double x, double y, double z)
{
    vertex3f(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

void CHomeObject::vertex3iv(const int* v)
{
    vertex3i(v[0], v[1], v[2]);
}

void CHomeObject::vertex3fv(const float* v)
{
    vertex3f(v[0], v[1], v[2]);
}

void CHomeObject::vertex3dv(const double* v)
{
    vertex3d(v[0], v[1], v[2]);
}
