/*
 * Holds one material's values for the reader to fill in and for later code to read. Colours, id
 * and shading type are stored as given, while shininess and transparency pass through one clamp on
 * the way in. The texture maps have no setters: they are filled in place through the non-const
 * getters.
 */
#pragma once
#include "models/LObject.h"
#include "models/LTypes.h"

#include <cstdint>

// One material as the L3DS reader found it: colours, shininess and transparency (0..1), shading
// and six texture maps.
class LMaterial : public LObject
{
public:
    LMaterial() = default;

    std::uint32_t getID() const { return m_id; }
    void setID(std::uint32_t id) { m_id = id; }

    // The reference points into this material. LImporter keeps materials by value in a vector, so
    // adding another material can move this one and leave the reference dangling.
    LTextureMap& getTextureMap1() { return m_texMap1; }
    LTextureMap& getTextureMap2() { return m_texMap2; }
    LTextureMap& getOpacityMap() { return m_opacityMap; }
    LTextureMap& getReflectionMap() { return m_reflectionMap; }
    LTextureMap& getBumpMap() { return m_bumpMap; }
    LTextureMap& getSpecularMap() { return m_specularMap; }
    const LTextureMap& getTextureMap1() const { return m_texMap1; }
    const LTextureMap& getTextureMap2() const { return m_texMap2; }
    const LTextureMap& getOpacityMap() const { return m_opacityMap; }
    const LTextureMap& getReflectionMap() const { return m_reflectionMap; }
    const LTextureMap& getBumpMap() const { return m_bumpMap; }
    const LTextureMap& getSpecularMap() const { return m_specularMap; }

    const LVector3& getAmbientColor() const { return m_ambient; }
    const LVector3& getDiffuseColor() const { return m_diffuse; }
    const LVector3& getSpecularColor() const { return m_specular; }
    void setAmbientColor(const LVector3& c) { m_ambient = c; }
    void setDiffuseColor(const LVector3& c) { m_diffuse = c; }
    void setSpecularColor(const LVector3& c) { m_specular = c; }

    float getShininess() const { return m_shininess; }
    float getTransparency() const { return m_transparency; }
    // Kept within 0..1 (a value that is not a number gives 0).
    void setShininess(float value) { m_shininess = clamped(value); }
    // Uses the same clamp as the shininess, so 1.5 is stored as 1 and -0.2 as 0.
    void setTransparency(float value) { m_transparency = clamped(value); }

    int getShadingType() const { return m_shading; }
    void setShadingType(int shading) { m_shading = shading; }

private:
    // The order of the tests matters for NaN: both comparisons are false for it, so it falls
    // through to 0.
    static float clamped(float v) { return v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f); }

    std::uint32_t m_id = 0;
    LTextureMap m_texMap1;
    LTextureMap m_texMap2;
    LTextureMap m_opacityMap;
    LTextureMap m_reflectionMap;
    LTextureMap m_bumpMap;
    LTextureMap m_specularMap;
    LVector3 m_ambient;
    LVector3 m_diffuse;
    LVector3 m_specular;
    float m_shininess = 0.0f;
    float m_transparency = 0.0f;
    int m_shading = 2;
};
