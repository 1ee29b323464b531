#pragma once
#include <cstdint>

// Value types of the L3DS model reader: plain records of floats or 16-bit vertex numbers, and the
// small vector operations its meshes use.

struct LVector2 {
    float x = 0.0f;
    float y = 0.0f;
};

// Also used for colours (r, g, b as x, y, z, each 0..1).
struct LVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Mesh vertices carry w = 1.
struct LVector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

struct LTri {
    std::uint16_t a = 0;
    std::uint16_t b = 0;
    std::uint16_t c = 0;
};

struct LTriangle {
    // The material id of a face that no face group names.
    static constexpr std::uint32_t NoMaterial = 0xFFFFFFFFu;

    std::uint16_t a = 0;
    std::uint16_t b = 0;
    std::uint16_t c = 0;
    std::uint32_t smoothingGroup = 1;
    LVector3 normal;
    LVector3 tangent;
    LVector3 binormal;
    // Index of the face's material in the importer's material list.
    std::uint32_t materialId = NoMaterial;
};

struct LFullTriangle {
    LVector4 vertices[3];
    LVector3 normals[3];
    LVector2 texCoords[3];
    LVector3 faceNormal;
    std::uint32_t materialId = LTriangle::NoMaterial;
};

struct LTextureMap {
    float strength = 0.0f;
    char fileName[256] = {};
    float uScale = 1.0f;
    float vScale = 1.0f;
    float uOffset = 0.0f;
    float vOffset = 0.0f;
    float angle = 0.0f;
};

// The mesh matrix: four columns (x axis, y axis, z axis, origin) of four floats.
struct LMatrix4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

LVector3 toVector3(const LVector4& v);
LVector3 addVectors(const LVector3& a, const LVector3& b);
LVector3 subtractVectors(const LVector3& a, const LVector3& b);
float vectorLength(const LVector3& v);
// The unit vector of v; a zero vector (or one whose length is not finite) stays unchanged.
LVector3 normalized(const LVector3& v);
LVector3 crossProduct(const LVector3& a, const LVector3& b);
LMatrix4 identityMatrix();
// m · v, the matrix's columns weighted by v's components.
LVector4 transformed(const LMatrix4& m, const LVector4& v);
