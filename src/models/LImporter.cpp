/*
 * Finds records by a linear scan of the vectors and hands out pointers into them, which stop being
 * valid once clear empties a list or adding a record reallocates it.
 */
#include "models/LImporter.h"

LImporter::LImporter()
{
    // Inside a constructor this runs LImporter's own clear, even when a derived class overrides
    // it.
    clear();
}

void LImporter::clear()
{
    m_lights.clear();
    m_meshes.clear();
    m_materials.clear();
    m_optLevel = 2;
}

LMesh* LImporter::findMesh(const std::string& name)
{
    for (LMesh& m : m_meshes) {
        if (m.nameEquals(name))
            return &m;
    }
    return nullptr;
}

LLight* LImporter::findLight(const std::string& name)
{
    for (LLight& l : m_lights) {
        if (l.nameEquals(name))
            return &l;
    }
    return nullptr;
}

LMaterial* LImporter::findMaterial(const std::string& name)
{
    for (LMaterial& m : m_materials) {
        if (m.nameEquals(name))
            return &m;
    }
    return nullptr;
}
