/*
 * Allocates the mesh arrays, stores names and makes the deep copy of a mesh's geometry. Assignment
 * takes its new arrays from the same helpers, so a count of zero or less yields null arrays, which
 * the copy steps then skip.
 */
#include "mesh/t3DObject.h"

#include <algorithm>
#include <cstring>

std::shared_ptr<CVector3[]> t3DObject::newVectorArray(int n)
{
    if (n <= 0)
        return nullptr;
    std::shared_ptr<CVector3[]> array(new CVector3[n]);
    // CVector3 leaves its components unset: give every entry a defined value.
    std::fill_n(array.get(), n, CVector3(0.0f, 0.0f, 0.0f));
    return array;
}

std::shared_ptr<tTexCoord[]> t3DObject::newTexCoordArray(int n)
{
    if (n <= 0)
        return nullptr;
    return std::shared_ptr<tTexCoord[]>(new tTexCoord[n]);
}

std::shared_ptr<t3DFace[]> t3DObject::newFaceArray(int n)
{
    if (n <= 0)
        return nullptr;
    // The default member values of t3DFace zero each entry.
    return std::shared_ptr<t3DFace[]>(new t3DFace[n]);
}

void t3DObject::setName(const char* text)
{
    const std::size_t n = text ? ::strnlen(text, NameSize - 1) : 0;
    if (n > 0)
        std::memcpy(name, text, n);
    // n is at most NameSize - 1, so at least one zero byte is written and the name is terminated.
    std::memset(name + n, 0, NameSize - n);
}

t3DObject& t3DObject::operator=(const t3DObject& src)
{
    if (this == &src)
        return *this;

    std::memcpy(name, src.name, NameSize);
    name[NameSize - 1] = '\0';
    // The counts must be set before the arrays below, whose sizes they give.
    vertexCount = src.vertexCount;
    faceCount = src.faceCount;
    hasTexture = src.hasTexture;

    // Build the new arrays first, so that a source sharing arrays with this mesh copies correctly.
    std::shared_ptr<CVector3[]> newVertices = newVectorArray(vertexCount);
    std::shared_ptr<CVector3[]> newNormals = newVectorArray(vertexCount);
    std::shared_ptr<t3DFace[]> newFaces = newFaceArray(faceCount);
    // If the source has a count but no array, the new entries keep their zeros.
    if (newVertices && src.vertices)
        std::copy_n(src.vertices.get(), vertexCount, newVertices.get());
    if (newNormals && src.normals)
        std::copy_n(src.normals.get(), vertexCount, newNormals.get());
    if (newFaces && src.faces)
        std::copy_n(src.faces.get(), faceCount, newFaces.get());
    // Dropping the old arrays frees them only when no other mesh still shares them.
    vertices = std::move(newVertices);
    normals = std::move(newNormals);
    faces = std::move(newFaces);
    return *this;
}
