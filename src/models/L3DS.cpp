/*
 * Reads a 3DS file into lists of materials, meshes and lights. loadFile brings the file into
 * memory, and loadFromMemory lets read3DS walk the chunk tree. The readers share one cursor,
 * m_pos: readChunk takes a header within its parent's bounds, gotoChunk goes to a chunk's data and
 * skipChunk goes past it, so a reader may leave data unread. The first damage found sets
 * m_damaged, which ends the loops and makes the load fail. Materials must be read before objects,
 * because face groups look them up by name.
 */
#include "models/L3DS.h"

#include "models/Chunks3DS.h"
#include "models/ModelLimits.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

using namespace ChunkIds3DS;

constexpr std::uint32_t kHeaderSize = 6;
// Names keep at most this many characters (the texture maps' name field, less its terminator).
constexpr std::uint32_t kNameSize = 256;

// NaN and infinities in colours, percentages and map settings become 0, so that they cannot spread
// through later arithmetic.
float finiteOrZero(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

} // namespace

L3DS::L3DS() = default;

L3DS::L3DS(const char* filename)
{
    loadFile(filename);
}

L3DS::~L3DS() = default;

// Reads the whole file first, then parses it from memory. When the file cannot be opened or read,
// or is refused for its size here, loadFromMemory is not reached and so clear() does not run.
bool L3DS::loadFile(const char* filename)
{
    m_error.clear();
    std::FILE* file = filename ? std::fopen(filename, "rb") : nullptr;
    if (!file) {
        m_error = "cannot open the file";
        return false;
    }
    std::vector<unsigned char> bytes;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    // ftell gives -1 on failure, which the size test catches before the value is used as a length.
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    // Asked before the buffer is allocated, so that a refused file costs no memory.
    const QString tooLarge = ok ? ModelLimits::fileRefusal(QFile::decodeName(filename), size) : QString();
    if (!tooLarge.isEmpty()) {
        std::fclose(file);
        m_error = tooLarge.toStdString();
        return false;
    }
    if (ok) {
        bytes.resize(std::size_t(size));
        ok = size == 0 || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    if (!ok) {
        m_error = "cannot read the file";
        return false;
    }
    // m_storage keeps the bytes alive while m_buffer points into them during the parse.
    m_storage.swap(bytes);
    const bool result = loadFromMemory(m_storage.data(), m_storage.size(), filename);
    // Swapping with an empty vector frees the memory; clear() on the vector would keep its
    // capacity.
    std::vector<unsigned char>().swap(m_storage);
    return result;
}

// The bytes are borrowed for the length of the call: m_buffer is reset before returning. After a
// failure the lists may still hold what was read before the damage, so callers must go by the
// result.
bool L3DS::loadFromMemory(const unsigned char* data, std::size_t size, const char* name)
{
    m_error.clear();
    clear();
    const QString file = QFile::decodeName(name ? name : "");
    QString tooLarge = ModelLimits::fileRefusal(file, static_cast<long long>(size));
    // The contents are counted only once the plain size has been accepted.
    if (tooLarge.isEmpty())
        tooLarge = ModelLimits::refusal(file, ModelLimits::count3DS(data, size));
    if (!tooLarge.isEmpty()) {
        m_error = tooLarge.toStdString();
        return false;
    }
    m_buffer = data;
    m_bufferSize = data ? std::uint32_t(size) : 0;
    m_pos = 0;
    m_eof = false;
    m_damaged = false;
    const bool result = read3DS();
    m_buffer = nullptr;
    m_bufferSize = 0;
    m_pos = 0;
    // A more exact message set during the parse is kept; this one fills in when there is none.
    if (!result && m_error.empty())
        m_error = "damaged file";
    return result;
}

void L3DS::markDamaged(const char* what)
{
    // Only the first message is stored, since later damage is often just a result of the first.
    if (!m_damaged)
        m_error = std::string("damaged file: ") + what;
    m_damaged = true;
}

// ---- reading primitives ----

std::uint8_t L3DS::readByte()
{
    // At the end the primitives return 0, set m_eof and leave the cursor where it is. Callers
    // check the length with need() beforehand, so that such a 0 is not taken for data.
    if (m_pos >= m_bufferSize) {
        m_eof = true;
        return 0;
    }
    return m_buffer[m_pos++];
}

std::uint16_t L3DS::readShort()
{
    // The min keeps the unsigned subtraction from wrapping if the cursor is past the end. With 10
    // bytes and the cursor at 9, one byte is left and the read is refused.
    if (m_bufferSize - std::min(m_pos, m_bufferSize) < 2) {
        m_eof = true;
        return 0;
    }
    // Built low byte first, whatever the machine's byte order: the bytes 34 12 give 0x1234.
    const std::uint16_t v = std::uint16_t(m_buffer[m_pos] | (m_buffer[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

std::int32_t L3DS::readInt()
{
    if (m_bufferSize - std::min(m_pos, m_bufferSize) < 4) {
        m_eof = true;
        return 0;
    }
    // Each byte is widened to unsigned before shifting; as an int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    const std::uint32_t v = std::uint32_t(m_buffer[m_pos]) | (std::uint32_t(m_buffer[m_pos + 1]) << 8)
                            | (std::uint32_t(m_buffer[m_pos + 2]) << 16)
                            | (std::uint32_t(m_buffer[m_pos + 3]) << 24);
    m_pos += 4;
    std::int32_t s;
    std::memcpy(&s, &v, sizeof s);
    return s;
}

float L3DS::readFloat()
{
    // The four bytes are the float's bit pattern, so they are copied over, not converted as a
    // number.
    const std::int32_t bits = readInt();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Reads up to a zero byte or `end`, whichever comes first. A name that is too long is cut but
// still consumed in full, so the cursor lands behind its terminator: with maxLength 4, "walls" is
// kept as "wal", 3 is returned and the cursor moves by 6.
std::uint32_t L3DS::readASCIIZ(char* buf, std::uint32_t maxLength, std::uint32_t end)
{
    if (maxLength == 0)
        return 0;
    buf[0] = '\0';
    end = std::min(end, m_bufferSize);
    if (m_pos >= end) {
        m_eof = true;
        return 0;
    }
    std::uint32_t kept = 0;
    while (m_pos < end) {
        const char c = char(m_buffer[m_pos++]);
        if (c == '\0')
            break;
        if (kept + 1 < maxLength)
            buf[kept++] = c;
    }
    buf[kept] = '\0';
    return kept;
}

// Checks that `bytes` more bytes fit into the chunk, and marks the file damaged if not. Chunks lie
// within their parents and the outermost one is the buffer, so a passed check also keeps the reads
// inside the buffer. Testing the cursor first keeps the subtraction from wrapping.
bool L3DS::need(std::uint32_t bytes, const LChunk& chunk)
{
    if (m_pos <= chunk.end && bytes <= chunk.end - m_pos)
        return true;
    markDamaged("a chunk is shorter than its contents");
    return false;
}

// ---- chunks ----

L3DS::LChunk L3DS::readChunk(const LChunk& parent)
{
    // On success the cursor stands on the chunk's first data byte. On a bad length it goes back to
    // the header, and m_damaged tells the caller not to use the returned chunk.
    LChunk chunk;
    if (m_pos > parent.end || parent.end - m_pos < kHeaderSize) {
        markDamaged("a chunk header runs past its parent");
        return chunk;
    }
    const std::uint32_t at = m_pos;
    const std::uint16_t id = readShort();
    const std::uint32_t length = std::uint32_t(readInt());
    // The length includes the header. A header at 100 with length 30 gives data from 106 to 130;
    // in a parent ending at 120 it is refused, as 30 exceeds the 20 bytes left. Lengths below 6
    // are refused too: with 0, a loop over the chunks would never move on.
    if (length < kHeaderSize || length > parent.end - at) {
        markDamaged("a chunk runs past its parent");
        m_pos = at;
        return chunk;
    }
    chunk.id = id;
    chunk.start = at + kHeaderSize;
    chunk.end = at + length;
    return chunk;
}

// Searches from the cursor onwards for the id in `target` and fills in its bounds. To find the
// next match the caller must skip the found chunk first. False means either no more matches or
// damage, so callers check m_damaged afterwards.
bool L3DS::findChunk(LChunk& target, const LChunk& parent)
{
    while (!m_damaged && m_pos < parent.end) {
        const LChunk chunk = readChunk(parent);
        if (m_damaged)
            return false;
        if (chunk.id == target.id) {
            target.start = chunk.start;
            target.end = chunk.end;
            return true;
        }
        skipChunk(chunk);
    }
    return false;
}

// ---- the file ----

bool L3DS::read3DS()
{
    // A made-up chunk over the whole buffer serves as the parent of the main chunk, so the same
    // bounds check covers the top level.
    const LChunk file{0, 0, m_bufferSize};
    m_pos = 0;
    if (m_bufferSize < kHeaderSize) {
        m_error = "not a 3DS file";
        return false;
    }
    const LChunk main = readChunk(file);
    if (m_damaged || main.id != kMain) {
        m_error = m_damaged ? m_error : "not a 3DS file";
        return false;
    }
    gotoChunk(main);
    LChunk editor{kEditor, 0, 0};
    if (!findChunk(editor, main)) {
        if (!m_damaged)
            m_error = "the file holds no 3D editor data";
        return false;
    }

    // The editor chunk is walked twice, materials first, so that a file may store its materials
    // behind the objects that use them.
    gotoChunk(editor);
    LChunk material{kMaterial, 0, 0};
    // findChunk changes only the bounds of `material`, so its id still serves for the next search.
    while (findChunk(material, editor)) {
        gotoChunk(material);
        readMaterial(material);
        skipChunk(material);
    }
    if (m_damaged)
        return false;

    gotoChunk(editor);
    LChunk object{kObject, 0, 0};
    while (findChunk(object, editor)) {
        gotoChunk(object);
        readASCIIZ(m_objName, sizeof m_objName, object.end);
        // The name sits before the sub-chunks, and reading it stops at object.end at the latest,
        // so this difference cannot wrap. Only the first sub-chunk decides what the object is;
        // kinds other than mesh and light are skipped.
        if (object.end - m_pos >= kHeaderSize) {
            const LChunk first = readChunk(object);
            if (first.id == kTriangleMesh)
                readMesh(first);
            else if (first.id == kLight)
                readLight(first);
        }
        skipChunk(object);
    }
    if (m_damaged)
        return false;

    // Faces can be checked only now, since a mesh may store its face list before its vertices. All
    // meshes are checked before the first one is optimized.
    for (LMesh& mesh : m_meshes) {
        if (!mesh.facesAreValid()) {
            markDamaged("a face names a vertex the mesh does not have");
            return false;
        }
    }
    for (LMesh& mesh : m_meshes)
        mesh.optimize(m_optLevel);

    m_pos = 0;
    m_objName[0] = '\0';
    return true;
}

// ---- materials ----

LVector3 L3DS::readColorData(const LChunk& chunk)
{
    // Takes the colour chunk itself, not its parent. Floats are used as they are and bytes are
    // scaled from 0..255 to 0..1, so 51 becomes 0.2.
    LVector3 colour;
    gotoChunk(chunk);
    switch (chunk.id) {
    case kColourFloats:
    case kColourFloatsGamma:
        if (need(12, chunk)) {
            colour.x = finiteOrZero(readFloat());
            colour.y = finiteOrZero(readFloat());
            colour.z = finiteOrZero(readFloat());
        }
        break;
    case kColourBytes:
    case kColourBytesGamma:
        if (need(3, chunk)) {
            colour.x = float(readByte()) / 255.0f;
            colour.y = float(readByte()) / 255.0f;
            colour.z = float(readByte()) / 255.0f;
        }
        break;
    default:
        break;
    }
    return colour;
}

LVector3 L3DS::readColor(const LChunk& parent)
{
    gotoChunk(parent);
    // A chunk with no room for a sub-chunk gives the default colour; calling readChunk here would
    // mark the file damaged instead.
    if (parent.end - m_pos < kHeaderSize)
        return LVector3();
    const LChunk first = readChunk(parent);
    if (m_damaged)
        return LVector3();
    return readColorData(first);
}

// Reads the first sub-chunk as a fraction. The short form counts in hundredths, so 50 gives 0.5,
// while the float form is taken unscaled. Another id, or an empty parent, gives 0 without failing
// the load.
float L3DS::readPercentage(const LChunk& parent)
{
    gotoChunk(parent);
    if (parent.end - m_pos < kHeaderSize)
        return 0.0f;
    const LChunk first = readChunk(parent);
    if (m_damaged)
        return 0.0f;
    gotoChunk(first);
    if (first.id == kPercentShort && need(2, first))
        return float(std::int16_t(readShort())) / 100.0f;
    if (first.id == kPercentFloat && need(4, first))
        return finiteOrZero(readFloat());
    return 0.0f;
}

// A setting without a sub-chunk keeps the value `map` came with. Sub-chunks may come in any order,
// since skipChunk finds the next one however much the case has read.
void L3DS::readMap(const LChunk& chunk, LTextureMap& map)
{
    gotoChunk(chunk);
    while (!m_damaged && m_pos < chunk.end) {
        const LChunk sub = readChunk(chunk);
        if (m_damaged)
            return;
        gotoChunk(sub);
        switch (sub.id) {
        case kPercentShort:
            if (need(2, sub))
                map.strength = float(std::int16_t(readShort())) / 100.0f;
            break;
        case kMapName:
            readASCIIZ(map.fileName, sizeof map.fileName, sub.end);
            break;
        case kMapUScale:
            if (need(4, sub))
                map.uScale = finiteOrZero(readFloat());
            break;
        case kMapVScale:
            if (need(4, sub))
                map.vScale = finiteOrZero(readFloat());
            break;
        case kMapUOffset:
            if (need(4, sub))
                map.uOffset = finiteOrZero(readFloat());
            break;
        case kMapVOffset:
            if (need(4, sub))
                map.vOffset = finiteOrZero(readFloat());
            break;
        case kMapAngle:
            if (need(4, sub))
                map.angle = finiteOrZero(readFloat());
            break;
        default:
            break;
        }
        skipChunk(sub);
    }
}

// Fills a local material and adds it to the list at the very end, so damage midway leaves no
// half-read entry.
void L3DS::readMaterial(const LChunk& parent)
{
    LMaterial mat;
    bool keep = true;
    char name[kNameSize];
    gotoChunk(parent);
    while (!m_damaged && m_pos < parent.end) {
        const LChunk sub = readChunk(parent);
        if (m_damaged)
            return;
        gotoChunk(sub);
        switch (sub.id) {
        case kMatName:
            readASCIIZ(name, sizeof name, sub.end);
            mat.setName(name);
            break;
        case kMatAmbient:
            mat.setAmbientColor(readColor(sub));
            break;
        case kMatDiffuse:
            mat.setDiffuseColor(readColor(sub));
            break;
        case kMatSpecular:
            mat.setSpecularColor(readColor(sub));
            break;
        case kMatShininess:
            mat.setShininess(readPercentage(sub));
            break;
        case kMatTransparency:
            mat.setTransparency(readPercentage(sub));
            break;
        case kMatShading:
            if (need(2, sub)) {
                const std::int16_t shading = std::int16_t(readShort());
                // Values outside 0..4 are ignored and leave the shading type as it was.
                if (shading >= 0 && shading <= 4)
                    mat.setShadingType(shading);
            }
            break;
        case kMatWireframeSize:
            // The presence of this chunk is enough; its value is not read. It and the shading
            // chunk set the same field, so the later one in the file wins.
            mat.setShadingType(0);
            break;
        case kMatTexture1:
            readMap(sub, mat.getTextureMap1());
            break;
        case kMatTexture2:
            readMap(sub, mat.getTextureMap2());
            break;
        case kMatOpacityMap:
            readMap(sub, mat.getOpacityMap());
            break;
        case kMatSpecularMap:
            readMap(sub, mat.getSpecularMap());
            break;
        case kMatBumpMap:
            readMap(sub, mat.getBumpMap());
            break;
        case kMatReflectionMap: {
            // Its strength, then its picture name, which must follow; a map of another form
            // drops the whole material.
            LTextureMap& map = mat.getReflectionMap();
            map.strength = readPercentage(sub);
            if (m_damaged)
                return;
            // readPercentage has already been inside the first sub-chunk, so the cursor goes back
            // to the start and steps over that chunk whole to reach the second.
            gotoChunk(sub);
            if (sub.end - m_pos >= kHeaderSize) {
                const LChunk first = readChunk(sub);
                skipChunk(first);
            }
            if (m_damaged)
                return;
            if (sub.end - m_pos < kHeaderSize) {
                // The break leaves only the switch: the remaining sub-chunks are still read, so
                // damage in them is still noticed.
                keep = false;
                break;
            }
            const LChunk next = readChunk(sub);
            if (m_damaged)
                return;
            if (next.id != kMapName) {
                keep = false;
                break;
            }
            gotoChunk(next);
            char mapName[kNameSize];
            readASCIIZ(mapName, sizeof mapName, next.end);
            if (mapName[0] == '\0')
                std::snprintf(map.fileName, sizeof map.fileName, "%s", "auto");
            break;
        }
        default:
            break;
        }
        skipChunk(sub);
    }
    if (m_damaged || !keep)
        return;
    // The id is the material's index in m_materials. It is given only to kept materials, so a
    // dropped one leaves no gap.
    mat.setID(std::uint32_t(m_materials.size()));
    m_materials.push_back(mat);
}

// ---- meshes and lights ----

void L3DS::readMesh(const LChunk& parent)
{
    // Collected locally and stored once the whole chunk has been read; the early returns below
    // follow damage and drop the mesh.
    LMesh mesh;
    mesh.setName(m_objName);
    gotoChunk(parent);
    while (!m_damaged && m_pos < parent.end) {
        const LChunk sub = readChunk(parent);
        if (m_damaged)
            return;
        gotoChunk(sub);
        switch (sub.id) {
        case kVertexList: {
            if (!need(2, sub))
                return;
            const std::uint16_t count = readShort();
            // Three floats per vertex, checked before the array is sized. The count has 16 bits,
            // so the product is at most 786,420 and cannot overflow.
            if (!need(std::uint32_t(count) * 12, sub))
                return;
            mesh.setVertexArraySize(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                LVector4 v;
                v.x = readFloat();
                v.y = readFloat();
                v.z = readFloat();
                v.w = 1.0f;
                mesh.setVertex(v, i);
            }
            break;
        }
        case kFaceList:
            readFaceList(sub, mesh);
            break;
        case kTexCoords: {
            if (!need(2, sub))
                return;
            const std::uint16_t count = readShort();
            if (!need(std::uint32_t(count) * 8, sub))
                return;
            // When texture coordinates come before the vertices, the mesh is still empty and takes
            // its size from their count.
            if (mesh.getVertexCount() == 0)
                mesh.setVertexArraySize(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                LVector2 uv;
                uv.x = readFloat();
                uv.y = readFloat();
                mesh.setUV(uv, i);
            }
            break;
        }
        case kMeshMatrix: {
            if (!need(48, sub))
                return;
            LMatrix4 m;
            // The file holds 12 floats, three for each of four columns; the fourth row is filled
            // in as 0 0 0 1. The tenth float thus lands in m[3][0], the x of the translation.
            for (int column = 0; column < 4; ++column) {
                for (int k = 0; k < 3; ++k)
                    m.m[column][k] = readFloat();
                m.m[column][3] = column == 3 ? 1.0f : 0.0f;
            }
            mesh.setMatrix(m);
            break;
        }
        default:
            break;
        }
        skipChunk(sub);
    }
    if (!m_damaged)
        m_meshes.push_back(std::move(mesh));
}

void L3DS::readFaceList(const LChunk& chunk, LMesh& mesh)
{
    if (!need(2, chunk))
        return;
    const std::uint16_t count = readShort();
    // A record is four 16-bit values, 8 bytes: three vertex numbers and the flags.
    if (!need(std::uint32_t(count) * 8, chunk))
        return;
    mesh.setTriangleArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        LTriangle t;
        t.a = readShort();
        t.b = readShort();
        t.c = readShort();
        readShort();  // edge flags, not kept
        // These values stay for faces that no material group or smoothing list below reaches.
        t.smoothingGroup = 1;
        t.materialId = LTriangle::NoMaterial;
        mesh.setTriangle(t, i);
    }
    // The face list's own sub-chunks follow its records.
    while (!m_damaged && m_pos < chunk.end) {
        const LChunk sub = readChunk(chunk);
        if (m_damaged)
            return;
        gotoChunk(sub);
        if (sub.id == kFaceMaterial) {
            char name[kNameSize];
            readASCIIZ(name, sizeof name, sub.end);
            const LMaterial* material = findMaterial(name);
            const std::uint32_t id = material ? material->getID() : LTriangle::NoMaterial;
            // Called for an unknown material too, so that each group adds one material and one
            // face count and the two stay in step.
            mesh.addMaterial(id);
            if (!need(2, sub))
                return;
            const std::uint16_t faces = readShort();
            if (!need(std::uint32_t(faces) * 2, sub))
                return;
            mesh.addGroupFaceCount(faces);
            for (std::uint32_t i = 0; i < faces; ++i) {
                const std::uint16_t face = readShort();
                // With 12 faces the numbers 0 to 11 are accepted. This needs the triangle array to
                // be sized already, which is why the groups are read after the records.
                if (face >= mesh.getTriangleCount()) {
                    markDamaged("a face group names a face the mesh does not have");
                    return;
                }
                LTriangle t = mesh.getTriangle(face);
                // A face listed in two groups keeps the material of the later one.
                t.materialId = id;
                mesh.setTriangle(t, face);
            }
        } else if (sub.id == kSmoothGroups) {
            const std::uint32_t available = (sub.end - m_pos) / 4;
            // One 32-bit value per face; the shorter side decides. With 40 bytes and 12 faces, 10
            // faces are set and the last two keep group 1, while surplus values are ignored.
            const std::uint32_t n = std::min(available, mesh.getTriangleCount());
            for (std::uint32_t i = 0; i < n; ++i) {
                LTriangle t = mesh.getTriangle(i);
                t.smoothingGroup = std::uint32_t(readInt());
                mesh.setTriangle(t, i);
            }
        }
        skipChunk(sub);
    }
}

void L3DS::readLight(const LChunk& parent)
{
    LLight light;
    light.clear();
    light.setName(m_objName);
    gotoChunk(parent);
    // The position stands directly at the start of the light's data, so it must be read before the
    // loop can look for sub-chunks.
    if (!need(12, parent))
        return;
    LVector3 position;
    position.x = readFloat();
    position.y = readFloat();
    position.z = readFloat();
    light.setPosition(position);
    while (!m_damaged && m_pos < parent.end) {
        const LChunk sub = readChunk(parent);
        if (m_damaged)
            return;
        gotoChunk(sub);
        switch (sub.id) {
        case kColourFloats:
        case kColourBytes:
        case kColourBytesGamma:
        case kColourFloatsGamma:
            // A light holds its colour chunk directly, without the wrapper a material has, so
            // readColorData is called instead of readColor.
            light.setColor(readColorData(sub));
            break;
        case kSpotlight: {
            // Twenty bytes: 12 for the target, then 4 each for hotspot and falloff, read in that
            // order.
            if (!need(20, sub))
                return;
            LVector3 target;
            target.x = readFloat();
            target.y = readFloat();
            target.z = readFloat();
            light.setTarget(target);
            light.setHotspot(readFloat());
            light.setFalloff(readFloat());
            light.setSpotlight(true);
            break;
        }
        default:
            break;
        }
        skipChunk(sub);
    }
    if (!m_damaged)
        m_lights.push_back(light);
}
