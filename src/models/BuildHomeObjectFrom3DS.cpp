/*
 * Flattens the meshes of a parsed 3DS model into the single vertex, normal and texture-coordinate
 * streams of a home object, plus one triangle index list per material. The loader comes from a
 * cache by path or is handed in directly. A first pass over the meshes counts vertices and faces
 * so that memory can be reserved, a second copies the data and shifts the indices, and a last step
 * renames the materials. Both passes must skip the same meshes and treat out-of-range material
 * numbers alike, or the counts no longer fit the data.
 */
#include "models/BuildHomeObjectFrom3DS.h"

#include "Scene/HomeObject.h"
#include "Scene/MaterialCounter.h"
#include "math/COLOR.h"
#include "models/C3DSLoader.h"
#include "models/ModelReaderCache.h"
#include "mesh/tModel.h"
#include "platform/Prefault.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// The arrays of a mesh are copied into the streams as runs of floats.
static_assert(sizeof(CVector3) == 3 * sizeof(float), "CVector3 is x, y, z back to back");
static_assert(sizeof(tTexCoord) == 2 * sizeof(float), "tTexCoord is u, v back to back");

// The match is case-sensitive and may fall anywhere in the name: "roof_shadow" is caught by
// "_sha", while "ROOF_SHAD" is not.
bool isShadowMesh(const char* name)
{
    return std::strstr(name, "_Shad") || std::strstr(name, "_sha") || std::strstr(name, "_Sha");
}

// The rendering material of a 3DS material record, as first used by a mesh.
MATERIAL3D materialOf(const tMaterialInfo& record, bool meshHasTexture)
{
    MATERIAL3D m;
    m.setName(record.name);
    m.hasTexture = meshHasTexture;
    if (meshHasTexture) {
        // strnlen stops at the end of the array, so a name that fills textureFile without a
        // terminating zero is still read within bounds.
        m.texture.assign(record.textureFile, strnlen(record.textureFile, sizeof record.textureFile));
    }
    m.textureIndex = record.textureSlot;
    m.setAmbientColor(COLOR(record.ambient[0], record.ambient[1], record.ambient[2], 1.0f));
    m.setDiffuseColor(COLOR(record.diffuse[0], record.diffuse[1], record.diffuse[2], 1.0f));
    m.setSpecularColor(COLOR(record.specular[0], record.specular[1], record.specular[2], 1.0f));
    // The file's percentages as they are: an opaque material (transparency 0) passes 100.
    m.setShininess(record.shininess);
    m.setTransparencyPercent(100.0f - record.transparency);
    return m;
}

} // namespace

// The reader is fetched before anything in obj is written, so an exception thrown there leaves obj
// unchanged.
void buildHomeObjectFrom3DS(CHomeObject* obj, const char* path)
{
    buildHomeObjectFromLoader(obj, ModelReaderCache::instance().reader(path));
}

void buildHomeObjectFromLoader(CHomeObject* obj, const std::shared_ptr<C3DSLoader>& loader)
{
    obj->textureIds = loader->getTextureIds();
    obj->textureCount = loader->getTextureIdCount();
    // The object's meshes are its own (scaling and shadow planes change them); the material
    // records stay shared with the reader.
    auto own = std::make_shared<tModel>(*loader->model);
    *own = *loader->model;
    // Both steps above are needed: the copy constructor brings the materials, counts and path but
    // shares the mesh arrays, and the assignment then replaces the meshes with deep copies.
    obj->model = std::move(own);
    obj->modelReader = loader;

    obj->vertices.clear();
    obj->normals.clear();
    obj->texCoords.clear();
    obj->indexLists.clear();

    const tModel& model = *loader->model;
    std::size_t keptVertices = 0;
    bool anyTexCoords = false;
    for (const t3DObject& mesh : model.objects) {
        if (isShadowMesh(mesh.name))
            continue;
        keptVertices += std::size_t(mesh.vertexCount);
        anyTexCoords = anyTexCoords || (mesh.texCoordCount > 0 && mesh.vertexCount > 0);
    }
    // The streams are large and fresh: reserve them whole and have their memory populated at once.
    const auto reserve = [](std::vector<float>& stream, std::size_t n) {
        stream.reserve(n);
        Prefault::forWrite(stream.data(), stream.capacity() * sizeof(float));
    };
    reserve(obj->vertices, keptVertices * 3);
    reserve(obj->normals, keptVertices * 3);
    if (anyTexCoords)
        reserve(obj->texCoords, keptVertices * 2);

    const int records = int(model.materials.size());
    // Faces of each material record, so that every index list is allocated once.
    std::vector<std::size_t> facesOfRecord(std::size_t(records), 0);
    std::size_t allFaces = 0;
    for (const t3DObject& mesh : model.objects) {
        if (isShadowMesh(mesh.name))
            continue;
        allFaces += std::size_t(mesh.faceCount);
        if (records == 0)
            continue;
        for (int f = 0; f < mesh.faceCount; ++f) {
            const int m = mesh.faces[f].materialIndex;
            ++facesOfRecord[std::size_t(m < 0 || m >= records ? 0 : m)];
        }
    }
    // The index list of each material record once a face has used it.
    std::vector<std::vector<unsigned int>*> listOfRecord(std::size_t(records), nullptr);
    std::vector<unsigned int>* defaultList = nullptr;

    unsigned int offset = 0;
    for (const t3DObject& mesh : model.objects) {
        if (isShadowMesh(mesh.name))
            continue;
        const int n = mesh.vertexCount;
        // The mesh's arrays are x, y, z (and u, v) back to back: each goes over in one copy.
        if (n > 0) {
            const float* v = reinterpret_cast<const float*>(mesh.vertices.get());
            const float* nv = reinterpret_cast<const float*>(mesh.normals.get());
            obj->vertices.insert(obj->vertices.end(), v, v + 3 * std::size_t(n));
            obj->normals.insert(obj->normals.end(), nv, nv + 3 * std::size_t(n));
        }
        if (anyTexCoords) {
            // With 8 vertices and 6 pairs, 6 pairs are copied and 2 zero pairs appended; with 4
            // vertices and 6 pairs, only 4 are copied.
            const int have = std::max(0, std::min(n, mesh.texCoordCount));
            if (have > 0) {
                const float* t = reinterpret_cast<const float*>(mesh.texCoords.get());
                obj->texCoords.insert(obj->texCoords.end(), t, t + 2 * std::size_t(have));
            }
            obj->texCoords.resize(obj->texCoords.size() + std::size_t(n - have) * 2, 0.0f);
        }

        const t3DFace* faces = mesh.faces.get();
        if (records > 0) {
            for (int f = 0; f < mesh.faceCount; ++f) {
                int m = faces[f].materialIndex;
                if (m < 0 || m >= records)
                    m = 0;
                // The slot is taken by reference so that the pointer stored below is there for
                // later faces of the same record. It stays valid while other materials are
                // inserted, because std::map does not move its elements.
                std::vector<unsigned int>*& list = listOfRecord[std::size_t(m)];
                if (!list) {
                    const tMaterialInfo& record = *model.materials[std::size_t(m)];
                    MATERIAL3D key;
                    key.setName(record.name);
                    auto found = obj->indexLists.find(key);
                    if (found == obj->indexLists.end())
                        found = obj->indexLists.emplace(materialOf(record, mesh.hasTexture),
                                                        std::vector<unsigned int>()).first;
                    list = &found->second;
                    list->reserve(list->size() + 3 * facesOfRecord[std::size_t(m)]);
                    Prefault::forWrite(list->data() + list->size(),
                                       (list->capacity() - list->size()) * sizeof(unsigned int));
                }
                const int* idx = faces[f].vertexIndex;
                // Vertex numbers start from 0 in each mesh; after a first kept mesh of 8 vertices,
                // vertex 2 of the next one becomes 10.
                list->push_back(unsigned(idx[0]) + offset);
                list->push_back(unsigned(idx[1]) + offset);
                list->push_back(unsigned(idx[2]) + offset);
            }
        } else if (mesh.faceCount > 0) {
            if (!defaultList) {
                MATERIAL3D defaults;
                defaults.hasTexture = mesh.hasTexture;
                defaultList = &obj->indexLists[defaults];
                defaultList->reserve(3 * allFaces);
                Prefault::forWrite(defaultList->data(), defaultList->capacity() * sizeof(unsigned int));
            }
            for (int f = 0; f < mesh.faceCount; ++f) {
                const int* idx = faces[f].vertexIndex;
                defaultList->push_back(unsigned(idx[0]) + offset);
                defaultList->push_back(unsigned(idx[1]) + offset);
                defaultList->push_back(unsigned(idx[2]) + offset);
            }
        }
        // Shadow meshes never get here and add no vertices either, so offset stays equal to the
        // number of vertices already in the stream.
        offset += unsigned(n);
    }

    // Every material gets a name of its own, in the order of the names it had.
    if (!obj->indexLists.empty()) {
        // fetch_add returns the old count and takes the whole block at once: at 40 with 3
        // materials, the names are Mtl_40 to Mtl_42 and the next build starts at 43.
        int number = g_materialCounter.fetch_add(int(obj->indexLists.size()));
        // The keys of a std::map are const, so new names need a new map; the index lists are moved
        // over, not copied.
        std::map<MATERIAL3D, std::vector<unsigned int>> renamed;
        for (auto& entry : obj->indexLists) {
            MATERIAL3D material = entry.first;
            char name[32];
            std::snprintf(name, sizeof name, "Mtl_%d", number++);
            material.setName(name);
            renamed.emplace(material, std::move(entry.second));
        }
        // The old entries die at the end of this block, and the pointers in listOfRecord and
        // defaultList with them, so renaming has to come last.
        obj->indexLists.swap(renamed);
    }
}
