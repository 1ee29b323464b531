#pragma once
#include "models/LLight.h"
#include "models/LMaterial.h"
#include "models/LMesh.h"

#include <string>
#include <vector>

// Base of the L3DS model reader: the meshes, materials and lights read, in file order, held by
// value, and the optimisation level every mesh is completed with.
class LImporter
{
public:
    LImporter();
    virtual ~LImporter() = default;

    virtual bool loadFile(const char* filename) = 0;
    // Empties the three lists; the optimisation level becomes 2.
    virtual void clear();

    std::uint32_t getMeshCount() const { return std::uint32_t(m_meshes.size()); }
    std::uint32_t getLightCount() const { return std::uint32_t(m_lights.size()); }
    std::uint32_t getMaterialCount() const { return std::uint32_t(m_materials.size()); }
    // By index; the index must be below the count.
    LMesh& getMesh(std::uint32_t index) { return m_meshes.at(index); }
    LLight& getLight(std::uint32_t index) { return m_lights.at(index); }
    LMaterial& getMaterial(std::uint32_t index) { return m_materials.at(index); }
    const LMesh& getMesh(std::uint32_t index) const { return m_meshes.at(index); }
    const LLight& getLight(std::uint32_t index) const { return m_lights.at(index); }
    const LMaterial& getMaterial(std::uint32_t index) const { return m_materials.at(index); }
    // The first record of that name, or null.
    LMesh* findMesh(const std::string& name);
    LLight* findLight(const std::string& name);
    LMaterial* findMaterial(const std::string& name);

    void setOptimizationLevel(int level) { m_optLevel = level; }
    int getOptimizationLevel() const { return m_optLevel; }

protected:
    std::vector<LLight> m_lights;
    std::vector<LMesh> m_meshes;
    std::vector<LMaterial> m_materials;
    int m_optLevel = 2;
};
