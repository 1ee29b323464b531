#pragma once

#include <cstdint>

// The chunk ids of the 3DS format that this program reads or writes: one list for both
// readers, the exporter, the test files and the sample-model writer. A chunk is its id (16 bits),
// its whole length with the 6-byte header (32 bits), then its data and sub-chunks.
namespace ChunkIds3DS {

enum : std::uint16_t {
    // File and editor.
    kMain = 0x4D4D,
    kVersion = 0x0002,
    kMasterScale = 0x0100,
    kEditor = 0x3D3D,
    kMeshVersion = 0x3D3E,
    kKeyframer = 0xB000,

    // Objects: meshes and lights.
    kObject = 0x4000,
    kTriangleMesh = 0x4100,
    kVertexList = 0x4110,
    kFaceList = 0x4120,
    kFaceMaterial = 0x4130,
    kTexCoords = 0x4140,
    kSmoothGroups = 0x4150,
    kMeshMatrix = 0x4160,
    kLight = 0x4600,
    kSpotlight = 0x4610,
    kLightRange = 0x4625,

    // Materials.
    kMaterial = 0xAFFF,
    kMatName = 0xA000,
    kMatAmbient = 0xA010,
    kMatDiffuse = 0xA020,
    kMatSpecular = 0xA030,
    kMatShininess = 0xA040,
    kMatTransparency = 0xA050,
    kMatWireframeSize = 0xA085,
    kMatShading = 0xA100,
    kMatTexture1 = 0xA200,
    kMatSpecularMap = 0xA204,
    kMatOpacityMap = 0xA210,
    kMatReflectionMap = 0xA220,
    kMatBumpMap = 0xA230,
    kMatTexture2 = 0xA33A,

    // Inside a texture map.
    kMapName = 0xA300,
    kMapUScale = 0xA354,
    kMapVScale = 0xA356,
    kMapUOffset = 0xA358,
    kMapVOffset = 0xA35A,
    kMapAngle = 0xA35C,

    // Colours and percentages, the first sub-chunk of a colour or percentage chunk.
    kColourFloats = 0x0010,
    kColourBytes = 0x0011,
    kColourBytesGamma = 0x0012,
    kColourFloatsGamma = 0x0013,
    kPercentShort = 0x0030,
    kPercentFloat = 0x0031,
};

} // namespace ChunkIds3DS
