#pragma once
#include "Scene/Object.h"
#include "plan/Rgn.h"

// Base of everything placed in the house: walls, doors, windows, rooms, floors,
// ceilings, furniture, the selection box, the ground panel and the carpet.
//
// Adds a plan region (plan centimetres: plan x and y are the scene's x and z) with the
// default plan hit tests, and a mesh builder modelled on GL immediate mode:
//
//     resetMesh(); beginPrimitive(GL_TRIANGLES);
//     for each vertex: [setMaterial(m);] [normal3f(...);] texCoord2f(...); vertex3f(...);
//     endPrimitive();
//
// Each completed triangle or quad is indexed under the material current when its last
// vertex is emitted. Indices count from the start of the primitive, so a mesh is one
// resetMesh followed by one primitive.
//
// The region follows the sharing rules of CRgn: the destructor does not release it; a
// subclass that made a region of its own releases it (CRgn::deleteObject).
class CHomeObject : public CObject
{
public:
    CHomeObject();
    explicit CHomeObject(const ObjectTypePair& type);
    ~CHomeObject() override;

    void updateTransform() override {}
    void syncFromTransform() override {}

    // Draws the object itself; the default draws nothing (the renderers use the streams).
    virtual void draw() {}
    // Whether the object's plan region meets `region` (always true for a null region).
    // `pass` is not used here.
    virtual bool drawInRegion(int pass, const CRgn* region);
    // Plan point in the plan region.
    virtual bool hitTest(int x, int z);
    virtual bool containsPoint(int x, int z);

    // ---- Mesh builder ----
    // Empties the mesh for a build (a mesh that waited waits no more).
    void resetMesh();
    // Room for about `count` more vertices (and their index entries), so that a mesh of
    // known size is built without growing its arrays step by step.
    void reserveVertices(std::size_t count);
    // GL_TRIANGLES or GL_QUADS.
    void beginPrimitive(int mode);
    void endPrimitive();

    void normal3f(float x, float y, float z);
    void normal3d(double x, double y, double z);
    void normal3fv(const float* n);
    void normal3dv(const double* n);

    void texCoord2f(float u, float v);
    void texCoord2d(double u, double v);
    void texCoord2i(int u, int v);
    void texCoord2fv(const float* t);
    void texCoord2dv(const double* t);
    void texCoord2iv(const int* t);

    void setMaterial(const MATERIAL3D& material);

    void vertex3f(float x, float y, float z);
    void vertex3i(int x, int y, int z);
    void vertex3d(double x, double y, double z);
    void vertex3iv(const int* v);
    void vertex3fv(const float* v);
    void vertex3dv(const double* v);

    // Plan footprint of the object.
    CRgn region;
    // Vertices emitted since the current primitive began.
    int vertexCount = 0;
    // 0 none open, GL_TRIANGLES or GL_QUADS.
    int primitiveMode = 0;
    float currentNormal[3] = {0.0f, 0.0f, 0.0f};

    // The material the next faces take (setMaterial).
    const MATERIAL3D& currentMaterial() const { return m_currentMaterial; }

protected:
    // Empties the mesh and leaves it to buildDeferredMesh on its first use
    // (CObject::meshDeferred).
    void leaveMeshForFirstUse()
    {
        resetMesh();
        m_meshDeferred = true;
    }

private:
    // The index list of the current material within one primitive: a mesh's faces mostly
    // take one material, and finding its list in the map for every face costs more than the
    // face. Between beginPrimitive and endPrimitive the lists change only through the calls
    // above, as with GL's immediate mode that this builder follows.
    std::vector<unsigned int>& currentList();

    MATERIAL3D m_currentMaterial;
    std::vector<unsigned int>* m_currentList = nullptr;
    // What reserveVertices announced: a material's index list starts with that much room.
    std::size_t m_reservedIndices = 0;
};
