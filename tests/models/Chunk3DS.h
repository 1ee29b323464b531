#pragma once
// Writes 3DS chunks for tests and benchmarks: a chunk is a 2-byte id, a 4-byte length (header
// included) and a body of data bytes followed by child chunks, all little-endian.

#include "models/Chunks3DS.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

class Chunk3DS
{
public:
    explicit Chunk3DS(std::uint16_t id) : m_id(id) {}

    Chunk3DS& u8(std::uint8_t v)
    {
        m_body.push_back(char(v));
        return *this;
    }
    Chunk3DS& u16(std::uint16_t v)
    {
        m_body.push_back(char(v & 0xFF));
        m_body.push_back(char(v >> 8));
        return *this;
    }
    Chunk3DS& u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_body.push_back(char((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Chunk3DS& f32(float f)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        return u32(bits);
    }
    // Text with its terminating NUL.
    Chunk3DS& str(const std::string& s)
    {
        m_body += s;
        m_body.push_back('\0');
        return *this;
    }
    Chunk3DS& raw(const std::string& bytes)
    {
        m_body += bytes;
        return *this;
    }
    Chunk3DS& add(const Chunk3DS& child)
    {
        m_body += child.bytes();
        return *this;
    }
    // Writes `length` in place of the true length (for damaged files).
    Chunk3DS& lieAboutLength(std::uint32_t length)
    {
        m_fakeLength = length;
        m_lies = true;
        return *this;
    }

    std::string bytes() const
    {
        std::string out;
        out.reserve(m_body.size() + 6);
        const std::uint32_t length = m_lies ? m_fakeLength : std::uint32_t(m_body.size() + 6);
        out.push_back(char(m_id & 0xFF));
        out.push_back(char(m_id >> 8));
        for (int i = 0; i < 4; ++i)
            out.push_back(char((length >> (8 * i)) & 0xFF));
        out += m_body;
        return out;
    }

private:
    std::uint16_t m_id;
    std::string m_body;
    std::uint32_t m_fakeLength = 0;
    bool m_lies = false;
};

namespace chunks3ds {

using namespace ChunkIds3DS;

struct Vec {
    float x, y, z;
};
struct Tri {
    std::uint16_t a, b, c;
};
struct FaceGroup {
    std::string material;
    std::vector<std::uint16_t> faces;
};

// A colour chunk holding the 24-bit form, and optionally a gamma-corrected copy after it.
inline Chunk3DS colour(std::uint16_t id, std::uint8_t r, std::uint8_t g, std::uint8_t b, bool withGamma = false)
{
    Chunk3DS c(id);
    c.add(Chunk3DS(kColourBytes).u8(r).u8(g).u8(b));
    if (withGamma)
        c.add(Chunk3DS(kColourBytesGamma).u8(255).u8(255).u8(255));
    return c;
}

inline Chunk3DS percentage(std::uint16_t id, std::uint16_t value)
{
    return Chunk3DS(id).add(Chunk3DS(kPercentShort).u16(value));
}

inline Chunk3DS material(const std::string& name, const std::string& texture = std::string(),
                         std::uint8_t shininess = 0, std::uint8_t transparency = 0)
{
    Chunk3DS m(kMaterial);
    m.add(Chunk3DS(kMatName).str(name));
    m.add(colour(kMatAmbient, 10, 20, 30));
    m.add(colour(kMatDiffuse, 200, 100, 50, true));
    m.add(colour(kMatSpecular, 255, 255, 255));
    m.add(percentage(kMatShininess, shininess));
    m.add(percentage(kMatTransparency, transparency));
    if (!texture.empty())
        m.add(Chunk3DS(kMatTexture1).add(percentage(kPercentShort, 100)).add(Chunk3DS(kMapName).str(texture)));
    return m;
}

// A named object holding a triangle mesh. Texture coordinates are written when given.
inline Chunk3DS mesh(const std::string& name, const std::vector<Vec>& vertices, const std::vector<Tri>& faces,
                     const std::vector<FaceGroup>& groups = {},
                     const std::vector<std::pair<float, float>>& texCoords = {})
{
    Chunk3DS vlist(kVertexList);
    vlist.u16(std::uint16_t(vertices.size()));
    for (const Vec& v : vertices)
        vlist.f32(v.x).f32(v.y).f32(v.z);
    Chunk3DS flist(kFaceList);
    flist.u16(std::uint16_t(faces.size()));
    for (const Tri& f : faces)
        flist.u16(f.a).u16(f.b).u16(f.c).u16(7);
    for (const FaceGroup& g : groups) {
        Chunk3DS group(kFaceMaterial);
        group.str(g.material).u16(std::uint16_t(g.faces.size()));
        for (std::uint16_t f : g.faces)
            group.u16(f);
        flist.add(group);
    }
    Chunk3DS trimesh(kTriangleMesh);
    trimesh.add(vlist);
    if (!texCoords.empty()) {
        Chunk3DS tlist(kTexCoords);
        tlist.u16(std::uint16_t(texCoords.size()));
        for (const auto& t : texCoords)
            tlist.f32(t.first).f32(t.second);
        trimesh.add(tlist);
    }
    trimesh.add(flist);
    return Chunk3DS(kObject).str(name).add(trimesh);
}

// The main chunk with a version chunk (when version >= 0) and the 3D editor data holding the
// given chunks after its mesh-version chunk.
inline std::string file(const std::vector<Chunk3DS>& editorChunks, int version = 3)
{
    Chunk3DS editor(kEditor);
    editor.add(Chunk3DS(kMeshVersion).u32(3));
    for (const Chunk3DS& c : editorChunks)
        editor.add(c);
    Chunk3DS primary(kMain);
    if (version >= 0)
        primary.add(Chunk3DS(kVersion).u32(std::uint32_t(version)));
    primary.add(editor);
    return primary.bytes();
}

} // namespace chunks3ds
