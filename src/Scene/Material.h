#pragma once
#include <cstddef>
#include <string>

class COLOR;
class VECTOR3D;
class CTexture;
class MaterialInfo;

// A rendering material: the four fixed-function colour terms, shininess, an
// opacity and a picture texture. Every object groups its mesh indices by material,
// so the material is also a map key, ordered by its name alone: two materials
// named alike are one key, whatever their colours.
//
// A plain value: copies share the texture object without adding a use to it, and
// the destructor releases nothing (the texture's own use count governs it).
//
// The name and the texture name are held as strings, at most maxTextBytes bytes each: a
// house has about ten materials a wall, and most names are short.
class MATERIAL3D
{
public:
    // The longest name or texture name kept, in bytes.
    static constexpr std::size_t maxTextBytes = 255;

    MATERIAL3D();

    bool operator<(const MATERIAL3D& other) const;

    // Copies at most 255 bytes (never splitting a UTF-8 character); null is empty.
    void setName(const char* s);
    void setDiffusev(const float rgba[4]);
    void setDiffuse(float r, float g, float b);
    void setAmbient(float r, float g, float b);
    void setSpecular(float r, float g, float b);
    void setEmission(float r, float g, float b);
    void setAmbientVector(const VECTOR3D& v);
    void setSpecularVector(const VECTOR3D& v);
    void setEmissionVector(const VECTOR3D& v);
    // r, g and b of the colour are 0..255; its alpha is taken as it is.
    void setDiffuseColor(const COLOR& c);
    void setAmbientColor(const COLOR& c);
    void setSpecularColor(const COLOR& c);

    float setShininess(float s);
    float shininess() const { return m_shininess; }
    // Stores the opacity p / 100 (100: opaque), kept within [0, 1], as the alpha
    // of ambient, diffuse and specular too. Returns the previous opacity.
    float setTransparencyPercent(float p);
    // The opacity: 1 opaque, 0 invisible.
    float transparency() const { return m_transparency; }

    // Names the texture picture, a file below "<working folder>/model/texture/", and
    // takes a texture for it from the texture manager (holding one use of it), tiled
    // for the product applied (the default tile size for null). An empty name drops the
    // texture; a name that cannot be loaded keeps the name without a texture.
    void setTexture(const char* fileName, const MaterialInfo* product = nullptr);
    // Drops this material's use of its texture (for the holder that took it) and
    // forgets the texture object; the name stays.
    void releaseTexture();
    void setTextureRepeat(float u, float v);
    void getTextureRepeat(bool& has, float& u, float& v) const;

    // The whole fixed-function material: colours with the material's opacity as
    // alpha, shininess x 128, the texture bound (or texturing off), lighting on.
    void apply() const;
    // The three colour terms with their stored alphas and the shininess unscaled.
    void applyColors() const;

    std::string name;
    std::string texture;
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float emission[4];
    float repeatU;
    float repeatV;
    int textureIndex;
    bool hasTexture;
    CTexture* textureObject;

private:
    float m_shininess;
    float m_transparency;
};

// Fixed-function material state for objects that have no material.
void applyDefaultMaterial();
