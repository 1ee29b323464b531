#pragma once
#include "models/LImporter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reads a 3DS model file (the Autodesk chunk format) into the meshes, materials and lights of its
// importer, and completes every mesh with the importer's optimisation level (normals by smoothing
// group, then tangents and binormals, by default). The whole file is read into memory first.
//
// The input is treated as hostile: every chunk must lie inside its parent and the file, every
// count must fit the bytes of its chunk, and every face must name vertices and face-group
// entries that exist, and the file and the model must keep within models/ModelLimits.h (checked
// before anything is made; the refusal is the user's message, UTF-8). A file that breaks any of
// this makes loadFile return false, with errorString() saying why; what was read before stays in the lists. Key-frame data is not read
// (it changes no mesh).
class L3DS : public LImporter
{
public:
    L3DS();
    explicit L3DS(const char* filename);
    ~L3DS() override;
    L3DS(const L3DS&) = delete;
    L3DS& operator=(const L3DS&) = delete;

    // Reads the file at `filename` (local 8-bit encoding); false when it cannot be read or is not
    // a sound 3DS file.
    bool loadFile(const char* filename) override;
    // The same from bytes in memory; `name` stands for the file in messages.
    bool loadFromMemory(const unsigned char* data, std::size_t size, const char* name = "");

    // Why the last load failed; empty after a load that succeeded.
    const std::string& errorString() const { return m_error; }

protected:
    struct LChunk {
        std::uint16_t id = 0;
        std::uint32_t start = 0;  // first byte after the 6-byte header
        std::uint32_t end = 0;    // one past the chunk's last byte
    };

    // Little-endian reads at the read position; past the data's end they give 0 and set the end
    // flag.
    std::uint8_t readByte();
    char readChar() { return char(readByte()); }
    std::uint16_t readShort();
    std::int32_t readInt();
    float readFloat();
    // Reads a NUL-terminated text that must end before `end`: at most maxLength - 1 characters are
    // kept in buf (always terminated), the rest of the text is consumed. Returns the characters kept.
    std::uint32_t readASCIIZ(char* buf, std::uint32_t maxLength, std::uint32_t end);
    std::uint32_t pos() const { return m_pos; }

    // The chunk header at the read position, which must lie with its chunk inside `parent`;
    // otherwise the file is damaged and the chunk is empty.
    LChunk readChunk(const LChunk& parent);
    void gotoChunk(const LChunk& chunk) { m_pos = chunk.start; }
    void skipChunk(const LChunk& chunk) { m_pos = chunk.end; }
    // From the read position, the next chunk inside `parent` with target.id; target's start and
    // end are filled in. False at the parent's end (or on a damaged chunk).
    bool findChunk(LChunk& target, const LChunk& parent);

    bool read3DS();
    void readMaterial(const LChunk& parent);
    void readMap(const LChunk& chunk, LTextureMap& map);
    void readMesh(const LChunk& parent);
    void readFaceList(const LChunk& chunk, LMesh& mesh);
    void readLight(const LChunk& parent);
    // A colour from a chunk of kind 0x0010 to 0x0013 (black for any other kind).
    LVector3 readColorData(const LChunk& chunk);
    // The colour and the percentage held by the first sub-chunk of `parent`.
    LVector3 readColor(const LChunk& parent);
    float readPercentage(const LChunk& parent);
    // True when `bytes` bytes from the read position lie inside `chunk`; otherwise the file is
    // damaged.
    bool need(std::uint32_t bytes, const LChunk& chunk);
    void markDamaged(const char* what);

private:
    char m_objName[100] = {};
    bool m_eof = false;
    const unsigned char* m_buffer = nullptr;
    std::uint32_t m_bufferSize = 0;
    std::uint32_t m_pos = 0;
    std::vector<unsigned char> m_storage;
    bool m_damaged = false;
    std::string m_error;
};
