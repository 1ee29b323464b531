#pragma once
#include "Scene/ModelSource.h"
#include "Scene/Material.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class LImporter;

// A 3DS model read through L3DS into flat vertex and face arrays grouped by material, fitted into
// a box of side 1 around the origin with y up (each axis divided by its own extent), and drawn in
// immediate-mode GL at a requested size. Its sizes keep the model's proportions: its extents
// relative to the largest one. It can be written to and read from a ".3dm" cache file that holds
// the normalised arrays byte for byte.
//
// The model owns its arrays and one use of each material's texture (released by release()).
// GUI thread only when drawing (it needs the current GL context).
class C3DModel : public CDrawableModel
{
public:
    // 32 bytes, in memory and in the cache file.
    struct Vertex {
        float position[3];
        float normal[3];
        float texCoord[2];
    };
    struct Face {
        std::uint16_t index[3];
    };
    // Faces of one material; the last list of a mesh (material -1) holds the faces that no face
    // group claims.
    struct FaceList {
        int materialIndex = -1;
        std::vector<Face> faces;
    };
    struct Mesh {
        std::vector<Vertex> vertices;
        std::vector<FaceList> lists;
    };

    C3DModel();
    ~C3DModel() override;
    C3DModel(const C3DModel&) = delete;
    C3DModel& operator=(const C3DModel&) = delete;

    // Reads the 3DS file at g_currentDir followed by `path` (so `path` starts with a separator;
    // local 8-bit encoding). False, with the model empty, when the file cannot be read as a 3DS
    // model.
    bool load(const char* path);
    // Builds the model from meshes and materials already read (what load does after reading).
    void build(const LImporter& importer);
    // Fits the vertices into the unit box and turns the file's z-up into y-up (see the class
    // comment); sizes from the box. An axis without extent is put at 0.
    void normalize();
    // Draws the model with its vertices scaled by `size` (three floats), or by its own sizes when
    // null. Turns two-sided lighting on.
    void draw(const float* size = nullptr) const override;
    // Frees every array and the materials' textures: the model is empty.
    void release();

    // False for a name without ".3dm" (any letter case), a file that cannot be opened, or one
    // whose contents do not form a sound cache (then the model is empty).
    bool readCache(const char* path);
    // The same from bytes in memory.
    bool readCacheFromMemory(const unsigned char* data, std::size_t size);
    // Creates or replaces the file; false when it cannot be written whole.
    bool writeCache(const char* path) const;
    // The cache file's bytes.
    std::string cacheBytes() const;

    float getSizeX() const override { return m_size[0]; }
    float getSizeY() const override { return m_size[1]; }
    float getSizeZ() const override { return m_size[2]; }
    // Sizes := (x, y, z) and the box := (-x, -y, -z) to (x, y, z).
    void setSize(float x, float y, float z);

    // The box of the file's vertices before normalisation (file coordinates): min x, y, z, then
    // max x, y, z.
    const float* box() const { return m_box; }
    const std::vector<Mesh>& meshes() const { return m_meshes; }
    const std::vector<MATERIAL3D>& materials() const { return m_materials; }
    // Why the last load or cache read failed.
    const QString& errorString() const { return m_error; }

private:
    float m_size[3] = {0.0f, 0.0f, 0.0f};
    float m_box[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    std::vector<Mesh> m_meshes;
    std::vector<MATERIAL3D> m_materials;
    QString m_error;
};
