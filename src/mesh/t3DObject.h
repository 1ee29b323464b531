#pragma once

#include "math/CVector3.h"
#include "mesh/t3DFace.h"
#include "mesh/tTexCoord.h"

#include <memory>
#include <vector>

// One mesh of a model record: triangles with vertex positions, normals, texture coordinates and
// face records, plus the key-frame data that only the key-frame reader fills.
//
// The four geometry arrays are shared, reference-counted storage: copying a mesh with the copy
// constructor (or moving it) shares them with the source, and an array lives as long as any mesh
// refers to it. Copy *assignment* is the deep copy of the geometry (see operator=). Index into the
// arrays as before (mesh.vertices[i], mesh.faces[k].neighbour[l]); their lengths are vertexCount,
// vertexCount, texCoordCount and faceCount, which the code that fills them keeps in step.
class t3DObject {
public:
    static constexpr int NameSize = 255;

    int vertexCount = 0;
    int faceCount = 0;
    int texCoordCount = 0;  // independent of vertexCount
    // Material named by the mesh's last face group; -1 when that group names no material record;
    // 0 when the mesh has no face group.
    int materialIndex = 0;
    bool hasTexture = false;  // one of the face groups uses a material with a texture file
    char name[NameSize] = {};

    // Key-frame data (key-frame reader only).
    int positionKeyCount = 0;
    int rotationKeyCount = 0;
    int scaleKeyCount = 0;
    CVector3 pivot{0.0f, 0.0f, 0.0f};
    std::vector<CVector3> framePositions;
    std::vector<CVector3> frameRotationAxes;
    std::vector<CVector3> frameScales;
    std::vector<float> frameRotationAngles;  // degrees

    std::shared_ptr<CVector3[]> vertices;
    std::shared_ptr<CVector3[]> normals;  // one unit normal per vertex
    std::shared_ptr<tTexCoord[]> texCoords;
    std::shared_ptr<t3DFace[]> faces;

    // Shadow volume of the stencil renderer: for vertex i the vertex at 2i and its extruded copy
    // at 2i + 1 (three floats each), and the quads' indices, four a quad. Empty until it draws.
    std::vector<float> shadowVolumeVertices;
    std::vector<unsigned int> shadowVolumeIndices;

    short nodeId = -1;  // key-frame node id, -1 for none
    t3DObject* parent = nullptr;  // parent node in the key-frame hierarchy (not owned)
    bool isDummy = false;  // a "$$$DUMMY" node
    bool inHierarchy = false;

    t3DObject() = default;
    t3DObject(const t3DObject&) = default;  // member-wise: the arrays are shared
    t3DObject(t3DObject&&) noexcept = default;
    ~t3DObject() = default;

    // Deep copy of the geometry: takes name, vertexCount, faceCount and hasTexture, and gives this
    // mesh its own new vertices, normals (vertexCount entries) and faces (faceCount entries) holding
    // the source's values. Texture coordinates, materialIndex, the key-frame data and the node data
    // are not copied: this mesh keeps its own.
    t3DObject& operator=(const t3DObject& src);
    // Moving is member-wise, so containers can reorder meshes without losing anything.
    t3DObject& operator=(t3DObject&&) noexcept = default;

    // Stores text as the name, cut to NameSize - 1 characters and terminated; null stores "".
    void setName(const char* text);

    // New zero-filled arrays of n entries (null for n <= 0). The counts are not changed.
    static std::shared_ptr<CVector3[]> newVectorArray(int n);
    static std::shared_ptr<tTexCoord[]> newTexCoordArray(int n);
    static std::shared_ptr<t3DFace[]> newFaceArray(int n);
};
