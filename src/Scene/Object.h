#pragma once
#include <GL/glew.h>

#include "Scene/Material.h"
#include "Scene/ObjectType.h"
#include "Scene/ShadowData.h"
#include "Scene/TextureIdTable.h"
#include "math/VECTOR3D.h"
#include "records/MaterialInfo.h"

#include <QList>

#include <map>
#include <memory>
#include <vector>

class CAxisAlignedBox;
class C3DSLoader;
class tModel;

// Root of everything the scene draws or moves: walls, doors, windows, rooms, floors,
// ceilings, furniture, the selection box and the ground panel.
//
// An object holds its mesh as three float streams (positions, normals, texture
// coordinates) with one index list per material, the GL buffers and textures of that
// mesh, a mesh model record for the shadow code, two identity codes, a transform and a
// bounding box made on demand. It draws nothing itself: the renderers read the streams.
//
// Every GL operation needs the 3D view's context current on the calling thread. GL names
// are deleted only while a context is current; without one they go with their context.
class CObject
{
public:
    CObject();
    explicit CObject(const ObjectTypePair& type);
    virtual ~CObject();

    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    // Copies the subclass's own placement data into position, rotation and scale.
    virtual void updateTransform() = 0;
    // The reverse copy, from position and rotation back into the subclass's data.
    virtual void syncFromTransform() = 0;

    // ---- Identity ----
    ObjectTypePair* getType() { return &m_type; }
    const ObjectTypePair* getType() const { return &m_type; }
    int getCategory() const { return m_type.category; }
    int getKind() const { return m_type.kind; }
    void setCategory(int category) { m_type.category = category; }
    void setKind(int kind) { m_type.kind = kind; }
    // Makes the object furniture of the given kind (copies of furniture use it).
    void setType(const ObjectTypePair& type);

    // ---- Transform ----
    VECTOR3D position() const { return m_position; }
    VECTOR3D rotation() const { return m_rotation; }
    VECTOR3D scale() const { return m_scale; }
    // Rotation about the vertical axis, degrees.
    float rotationY() const { return m_rotation.y; }
    float positionX() const { return m_position.x; }
    float positionY() const { return m_position.y; }
    float positionZ() const { return m_position.z; }
    void setPositionX(float x) { m_position.x = x; }
    void setPositionY(float y) { m_position.y = y; }
    void setPositionZ(float z) { m_position.z = z; }
    void setPosition(const VECTOR3D& p) { m_position = p; }
    void setPosition(float x, float y, float z) { m_position = VECTOR3D(x, y, z); }
    void setRotation(float x, float y, float z) { m_rotation = VECTOR3D(x, y, z); }
    VECTOR3D* setRotation(const VECTOR3D& r)
    {
        m_rotation = r;
        return &m_rotation;
    }

    // ---- Mesh and buffers ----
    // A new empty model record becomes the object's model.
    tModel* createModel();
    // Makes this object draw the same mesh as src: shares src's texture table, copies the
    // streams and index lists, counts the copy, deep-copies the model record and copies
    // the bill items.
    void copyGeometry(const CObject& src);
    // Whether the mesh waits to be built on first use: its streams are empty until then.
    // Room detection makes floors and ceilings by the thousand, most drawn only later and
    // many never picked; the drawing list (CSceneMan) builds such meshes before it hands out
    // its objects, and a reader that takes a surface from the house's lists calls
    // finishDeferredMesh first. Document lock held.
    bool meshDeferred() const { return m_meshDeferred; }
    // Builds the mesh that waits (nothing when there is none).
    void finishDeferredMesh()
    {
        if (m_meshDeferred)
            buildDeferredMesh();
    }
    // Multiplies every position of the streams and of the model's meshes by s.
    void setScale(float s);
    // Entry i of the texture table (0 when there is no such entry).
    GLuint textureId(int i) const { return textureIds.at(i); }

    // Generates the three stream buffers.
    void createBuffers();
    // Each uploads its stream on its first call (creating the buffers when needed) and
    // returns the buffer; later calls give 0 for an empty stream, else the buffer.
    GLuint vertexBuffer();
    GLuint normalBuffer();
    GLuint texCoordBuffer();
    // Walks the index lists one material per call, uploading each list into an element
    // buffer the first time; gives the material and the index count and returns the
    // buffer. After the last material it returns 0 and starts again.
    GLuint nextMaterialBatch(MATERIAL3D* out, int* count);
    // Deletes the stream buffers and every element buffer.
    void releaseBuffers();

    void applyTranslation() const;
    void applyRotation() const;
    void applyTransform() const;

    // ---- Box and footprints ----
    // The bounding box, computed on first use (which may re-centre the mesh).
    CAxisAlignedBox* ensureBoundingBox();
    // A freshly computed box in place of the previous one.
    CAxisAlignedBox* rebuildBoundingBox();
    float boxWidth();
    float boxHeight();
    float boxDepth();
    VECTOR3D boxCenter();
    void drawBoundingBox();
    // Plan corners (x, z) of the unrotated box.
    void boxFootprint(float out[8]);
    // Plan corners used by the collision tests: a wall's or a floor slab's own corner
    // points, else the box footprint turned by the y rotation and moved by the position.
    void footprintCorners(float out[8]);
    // The eight corners of the box placed in the scene (a wall's or slab's first eight
    // mesh positions).
    void boxCorners(float out[24]);

    // ---- Shadows ----
    // Marks the shadow volumes as not built.
    void clearShadowCache();

    // ---- Spare values ----
    void setSpareFlag(bool on) { m_spareFlag = on; }
    bool spareFlag() const { return m_spareFlag; }
    void setSpareValue(int value) { m_spareValue = value; }
    int spareValue() const { return m_spareValue; }

    // Value of the shadow caches that means "no volumes built".
    static constexpr float noShadowCache = -1.1f;

    // ---- Data ----
    std::unique_ptr<CAxisAlignedBox> box;
    // Mesh model record. The 3DS reader that filled it may share it.
    std::shared_ptr<tModel> model;
    // The 3DS reader that filled the model, kept so that textures can be reloaded. Made
    // by the 3DS model builder, which supplies its deleter.
    std::shared_ptr<C3DSLoader> modelReader;

    GLuint vertexBuffers[3] = {0, 0, 0};
    std::map<MATERIAL3D, GLuint> indexBuffers;
    bool buffersBuilt = false;

    // A catalogue material has been applied to this surface.
    bool materialApplied = false;
    // GL texture names of the materials, indexed by MATERIAL3D::textureIndex; shared with
    // geometry copies. The last object holding the table deletes textureCount names.
    CTextureIdTable textureIds;
    int textureCount = 0;
    // Geometry copies made from this object (bookkeeping: counted also on a const source).
    mutable int copyCount = 0;
    // Set by furniture when drawn in a plan-region pass.
    bool regionDrawn = false;

    // Position and rotation when the shadow stage last built the object's volumes.
    VECTOR3D shadowCachePosition{noShadowCache, noShadowCache, noShadowCache};
    VECTOR3D shadowCacheRotation{noShadowCache, noShadowCache, noShadowCache};
    // What the model's shadow planes and neighbours were computed from: the shadow switch
    // computes them again only for a changed mesh.
    ShadowData::Stamp shadowDataStamp;

    // Last factor given to setScale.
    float modelScale = 1.0f;

    // Three floats a vertex.
    std::vector<float> vertices;
    // Three floats a vertex, same order.
    std::vector<float> normals;
    // Two floats a vertex.
    std::vector<float> texCoords;
    // Per material, indices into the streams: three per triangle or four per quad.
    std::map<MATERIAL3D, std::vector<unsigned int>> indexLists;
    // This object's items of the bill of materials.
    QList<MaterialInfo> usageItems;

protected:
    ObjectTypePair m_type;
    // See meshDeferred; set by CHomeObject::leaveMeshForFirstUse, cleared when the mesh is
    // reset for a build.
    bool m_meshDeferred = false;
    // The build a waiting mesh was left for.
    virtual void buildDeferredMesh() {}
    VECTOR3D m_position;
    VECTOR3D m_rotation;
    VECTOR3D m_scale;

    // Walls and floor slabs give their own plan corner points (x, z pairs) here; the
    // default has none.
    virtual bool planCornerPoints(float out[8]) const;

private:
    GLuint streamBuffer(int stream);
    void releaseTextures();

    bool m_streamUploaded[3] = {false, false, false};
    int m_batchPosition = 0;
    bool m_spareFlag = false;
    int m_spareValue = 0;
};
