#include <GL/glew.h>

#include "models/C3DSLoader.h"

#include "models/Chunks3DS.h"
#include "models/ModelLimits.h"

#include "mesh/tModel.h"
#include "platform/PageArena.h"
#include "platform/Prefault.h"
#include "platform/WarningBox.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <memory>
#include <new>
#include <type_traits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace ChunkIds3DS;

constexpr std::size_t kHeaderSize = 6;
// Names and file names keep at most this many characters.
constexpr std::size_t kMaxNameLength = 254;

// Raised inside the parser when the bytes do not form a valid file; turned into the
// reader's failure by load.
struct DamagedFile {
};

// A new array of n entries, left unconstructed: the caller constructs every entry with placement
// new before anything reads it (one pass over fresh memory instead of a clearing pass and a
// filling pass). Taken from the arena when there is one and it has room; otherwise a block of its
// own whose memory is populated in one call (a model's arrays are large and always fresh memory).
template <class T>
std::shared_ptr<T[]> newUnfilledArray(int n, const std::shared_ptr<PageArena>& arena)
{
    static_assert(std::is_trivially_destructible_v<T>, "entries are released without destruction");
    static_assert(std::is_trivially_copyable_v<T>, "entries are plain data");
    if (n <= 0)
        return nullptr;
    const std::size_t bytes = std::size_t(n) * sizeof(T);
    if (arena) {
        if (void* p = arena->allocate(bytes, alignof(T) < 16 ? 16 : alignof(T)))
            return std::shared_ptr<T[]>(arena, static_cast<T*>(p));
    }
    T* data = static_cast<T*>(::operator new(bytes));
    Prefault::forWrite(data, bytes);
    return std::shared_ptr<T[]>(data, [](T* p) { ::operator delete(p); });
}

// The arrays of a model take at most this many bytes per file byte (48-byte faces from 8-byte
// records), plus alignment; an arena that is too small hands the rest to ordinary blocks.
constexpr std::size_t kArenaBytesPerFileByte = 6;


} // namespace

// ---------------------------------------------------------------------------------------
// Parser: walks the chunks of a file held in memory. Every read is checked against the
// end of the chunk that holds it.

class C3DSLoader::Parser
{
public:
    struct Chunk {
        std::uint16_t id;
        std::size_t start;  // first byte of the header
        std::size_t data;   // first byte after the header
        std::size_t end;    // one past the last byte of the chunk
    };

    Parser(C3DSLoader& loader, const unsigned char* bytes, std::size_t size, const QString& path)
        : m_loader(loader), m_model(*loader.model), m_bytes(bytes), m_size(size), m_path(path)
    {
    }

    void run()
    {
        if (m_size < kHeaderSize || u16(0) != kMain)
            m_loader.fail(tr("错误"), tr("无法读取模型文件：%1 不是3DS模型。").arg(m_path));
        const std::uint32_t length = u32(2);
        if (length < kHeaderSize || length > m_size)
            throw DamagedFile{};
        const Chunk primary{kMain, 0, kHeaderSize, length};
        readMain(primary, primary.data, 0);
    }

private:
    // ---- bytes ----
    std::uint16_t u16(std::size_t at) const
    {
        return std::uint16_t(m_bytes[at] | (m_bytes[at + 1] << 8));
    }
    std::uint32_t u32(std::size_t at) const
    {
        return std::uint32_t(m_bytes[at]) | (std::uint32_t(m_bytes[at + 1]) << 8)
               | (std::uint32_t(m_bytes[at + 2]) << 16) | (std::uint32_t(m_bytes[at + 3]) << 24);
    }
    float f32(std::size_t at) const
    {
        const std::uint32_t bits = u32(at);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Throws unless n bytes from `at` lie inside the chunk ending at `end`.
    static void need(std::size_t at, std::size_t n, std::size_t end)
    {
        if (at > end || n > end - at)
            throw DamagedFile{};
    }
    // Reads a NUL-terminated text starting at `at` inside the chunk ending at `end`: at most
    // kMaxNameLength characters are kept (and terminated) in out. Returns the position after the
    // terminator, or `end` when the chunk ends first.
    std::size_t readName(std::size_t at, std::size_t end, char* out) const
    {
        const std::size_t available = end - at;
        const void* nul = std::memchr(m_bytes + at, 0, available);
        const std::size_t length =
            nul ? std::size_t(static_cast<const unsigned char*>(nul) - (m_bytes + at)) : available;
        const std::size_t kept = std::min(length, kMaxNameLength);
        std::memcpy(out, m_bytes + at, kept);
        out[kept] = '\0';
        return nul ? at + length + 1 : end;
    }

    // Reads the header of the chunk at `at` inside a parent ending at `parentEnd`. False at the
    // parent's end; a header or chunk that does not fit the parent is a damaged file.
    bool nextChunk(std::size_t at, std::size_t parentEnd, Chunk& chunk) const
    {
        if (at >= parentEnd)
            return false;
        need(at, kHeaderSize, parentEnd);
        const std::uint32_t length = u32(at + 2);
        if (length < kHeaderSize || length > parentEnd - at)
            throw DamagedFile{};
        chunk = Chunk{u16(at), at, at + kHeaderSize, at + length};
        return true;
    }

    static void enter(int depth)
    {
        if (depth >= MaxNesting)
            throw DamagedFile{};
    }

    // ---- main chunk and 3D editor data ----
    void readMain(const Chunk& parent, std::size_t from, int depth)
    {
        enter(depth);
        Chunk c;
        for (std::size_t at = from; nextChunk(at, parent.end, c); at = c.end) {
            switch (c.id) {
            case kVersion: {
                need(c.data, 4, c.end);
                const std::uint32_t version = u32(c.data);
                // Such a model is refused: the box says so rather than warn of a reading that
                // does not come.
                if ((version & 0xFFFF) > 3)
                    m_loader.fail(tr("错误"), tr("无法读取模型文件：%1 的3DS版本高于3。").arg(m_path));
                break;
            }
            case kEditor: {
                // The first sub-chunk (the mesh version) is passed over whatever it is.
                Chunk first;
                if (nextChunk(c.data, c.end, first))
                    readMain(c, first.end, depth + 1);
                break;
            }
            case kMaterial:
                m_model.materials.push_back(std::make_shared<tMaterialInfo>());
                m_model.materialCount = int(m_model.materials.size());
                readMaterial(c, c.data, *m_model.materials.back(), depth + 1);
                break;
            case kObject: {
                m_model.objects.emplace_back();
                m_model.objectCount = int(m_model.objects.size());
                t3DObject& mesh = m_model.objects.back();
                const std::size_t after = readName(c.data, c.end, mesh.name);
                readMesh(c, after, mesh, depth + 1);
                break;
            }
            case kMasterScale:
                need(c.data, 4, c.end);
                m_model.masterScale = f32(c.data);
                break;
            case kKeyframer:
                // Key-frame data is not used; nothing after it in this chunk is read.
                return;
            default:
                break;
            }
        }
    }

    // ---- materials ----
    void readMaterial(const Chunk& parent, std::size_t from, tMaterialInfo& material, int depth)
    {
        enter(depth);
        Chunk c;
        for (std::size_t at = from; nextChunk(at, parent.end, c); at = c.end) {
            switch (c.id) {
            case kMatName:
                readName(c.data, c.end, material.name);
                break;
            case kMatAmbient:
                readColour(c, material, material.ambient, depth);
                break;
            case kMatDiffuse:
                readColour(c, material, material.diffuse, depth);
                break;
            case kMatSpecular:
                readColour(c, material, material.specular, depth);
                break;
            case kMatShininess:
                material.shininess = readPercentage(c, material, depth);
                break;
            case kMatTransparency:
                material.transparency = readPercentage(c, material, depth);
                break;
            case kMatTexture1:
                readMaterial(c, c.data, material, depth + 1);
                break;
            case kMapName:
                readName(c.data, c.end, material.textureFile);
                break;
            default:
                break;
            }
        }
    }

    // A colour chunk: its first sub-chunk gives red, green and blue, read by its kind: 0x0011 and
    // 0x0012 (24-bit, gamma-corrected 24-bit) as three bytes, 0x0010 and 0x0013 (float, gamma-
    // corrected float) as three floats of 0..1 turned into bytes. Any other kind gives black. Its
    // later sub-chunks (such as a gamma-corrected copy) are read as further sub-chunks of the
    // material.
    void readColour(const Chunk& c, tMaterialInfo& material, unsigned char rgb[3], int depth)
    {
        Chunk first;
        if (!nextChunk(c.data, c.end, first))
            return;
        switch (first.id) {
        case kColourBytes:
        case kColourBytesGamma:
            need(first.data, 3, first.end);
            std::memcpy(rgb, m_bytes + first.data, 3);
            break;
        case kColourFloats:
        case kColourFloatsGamma:
            need(first.data, 12, first.end);
            for (int k = 0; k < 3; ++k)
                rgb[k] = colourByte(f32(first.data + 4 * std::size_t(k)));
            break;
        default:
            std::memset(rgb, 0, 3);
            break;
        }
        readMaterial(c, first.end, material, depth + 1);
    }

    // A percentage chunk: its first sub-chunk gives the percentage, read by its kind: 0x0030 a
    // 16-bit whole percentage (its low byte is kept), 0x0031 a float fraction (1 is 100 percent,
    // the meaning other readers and writers of the format give it). Any other kind gives 0. Its
    // later sub-chunks are read as further sub-chunks of the material.
    float readPercentage(const Chunk& c, tMaterialInfo& material, int depth)
    {
        Chunk first;
        if (!nextChunk(c.data, c.end, first))
            return 0.0f;
        float value = 0.0f;
        switch (first.id) {
        case kPercentShort:
            // The record holds the low byte of the whole percentage (0..255).
            need(first.data, 1, first.end);
            value = float(m_bytes[first.data]);
            break;
        case kPercentFloat: {
            need(first.data, 4, first.end);
            const float fraction = f32(first.data);
            // A value that is not a number counts as 0.
            value = std::isfinite(fraction) ? fraction * 100.0f : 0.0f;
            break;
        }
        default:
            break;
        }
        readMaterial(c, first.end, material, depth + 1);
        return value;
    }

    // A colour component of 0..1 as a byte, rounded to the nearest; outside values are clamped and
    // a value that is not a number gives 0.
    static unsigned char colourByte(float v)
    {
        if (!(v > 0.0f))
            return 0;
        if (v >= 1.0f)
            return 255;
        return static_cast<unsigned char>(v * 255.0f + 0.5f);
    }

    // ---- meshes ----
    void readMesh(const Chunk& parent, std::size_t from, t3DObject& mesh, int depth)
    {
        enter(depth);
        Chunk c;
        for (std::size_t at = from; nextChunk(at, parent.end, c); at = c.end) {
            switch (c.id) {
            case kTriangleMesh:
                readMesh(c, c.data, mesh, depth + 1);
                break;
            case kVertexList:
                readVertices(c, mesh);
                break;
            case kFaceList: {
                const std::size_t after = readFaces(c, mesh);
                // The face list's own sub-chunks (material groups, smoothing) follow its records.
                readMesh(c, after, mesh, depth + 1);
                break;
            }
            case kFaceMaterial:
                readFaceMaterial(c, mesh);
                break;
            case kTexCoords:
                readTexCoords(c, mesh);
                break;
            default:
                break;
            }
        }
    }

    void readVertices(const Chunk& c, t3DObject& mesh)
    {
        need(c.data, 2, c.end);
        const int n = u16(c.data);
        const std::size_t from = c.data + 2;
        need(from, std::size_t(n) * 12, c.end);
        std::shared_ptr<CVector3[]> vertices = newUnfilledArray<CVector3>(n, m_loader.m_arena);
        CVector3* v = vertices.get();
        for (int i = 0; i < n; ++i) {
            const std::size_t at = from + std::size_t(i) * 12;
            // The file is z-up; the scene is y-up.
            new (v + i) CVector3(f32(at), f32(at + 8), -f32(at + 4));
        }
        mesh.vertices = std::move(vertices);
        mesh.vertexCount = n;
        mesh.normals.reset();
    }

    std::size_t readFaces(const Chunk& c, t3DObject& mesh)
    {
        need(c.data, 2, c.end);
        const int n = u16(c.data);
        const std::size_t from = c.data + 2;
        need(from, std::size_t(n) * 8, c.end);
        std::shared_ptr<t3DFace[]> faces = newUnfilledArray<t3DFace>(n, m_loader.m_arena);
        t3DFace* f = faces.get();
        t3DFace face;
        for (int i = 0; i < n; ++i) {
            const std::size_t at = from + std::size_t(i) * 8;
            face.vertexIndex[0] = u16(at);
            face.vertexIndex[1] = u16(at + 2);
            face.vertexIndex[2] = u16(at + 4);
            // The edge flags are not used.
            new (f + i) t3DFace(face);
        }
        mesh.faces = std::move(faces);
        mesh.faceCount = n;
        return from + std::size_t(n) * 8;
    }

    void readFaceMaterial(const Chunk& c, t3DObject& mesh)
    {
        char name[kMaxNameLength + 1];
        const std::size_t after = readName(c.data, c.end, name);
        int found = -1;
        for (int m = 0; m < int(m_model.materials.size()); ++m) {
            if (std::strcmp(m_model.materials[std::size_t(m)]->name, name) == 0) {
                found = m;
                break;
            }
        }
        if (found < 0) {
            if (!m_model.materials.empty())
                mesh.materialIndex = -1;
            return;
        }
        need(after, 2, c.end);
        const int k = u16(after);
        need(after + 2, std::size_t(k) * 2, c.end);
        for (int i = 0; i < k; ++i) {
            const int face = u16(after + 2 + std::size_t(i) * 2);
            if (face >= mesh.faceCount)
                throw DamagedFile{};
            mesh.faces[face].materialIndex = found;
        }
        mesh.materialIndex = found;
        if (m_model.materials[std::size_t(found)]->textureFile[0] != '\0')
            mesh.hasTexture = true;
    }

    void readTexCoords(const Chunk& c, t3DObject& mesh)
    {
        need(c.data, 2, c.end);
        const int n = u16(c.data);
        const std::size_t from = c.data + 2;
        need(from, std::size_t(n) * 8, c.end);
        std::shared_ptr<tTexCoord[]> coords = newUnfilledArray<tTexCoord>(n, m_loader.m_arena);
        tTexCoord* t = coords.get();
        for (int i = 0; i < n; ++i) {
            const std::size_t at = from + std::size_t(i) * 8;
            new (t + i) tTexCoord{f32(at), f32(at + 4)};
        }
        mesh.texCoords = std::move(coords);
        mesh.texCoordCount = n;
    }

    C3DSLoader& m_loader;
    tModel& m_model;
    const unsigned char* m_bytes;
    std::size_t m_size;
    QString m_path;
};

// ---------------------------------------------------------------------------------------

C3DSLoader::C3DSLoader()
    : model(std::make_shared<tModel>()),
      m_boxMin{1000000.0f, 1000000.0f, 1000000.0f},
      m_boxMax{-1000000.0f, -1000000.0f, -1000000.0f},
      m_textureIds(TextureTableSize)
{
}

C3DSLoader::~C3DSLoader() = default;

void C3DSLoader::fail(const QString& title, const QString& text)
{
    WarningBox::show(title, text);
    throw std::runtime_error(text.toStdString());
}

void C3DSLoader::load(const char* path)
{
    const QString name = QFile::decodeName(path ? path : "");
    model->filePath = path ? path : "";

    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file)
        fail(tr("错误"), tr("找不到模型文件：%1").arg(name));
    // A file beyond the bound is refused before a byte of it is read.
    struct stat status;
    if (::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode)) {
        const QString tooLarge = ModelLimits::fileRefusal(name, status.st_size);
        if (!tooLarge.isEmpty()) {
            std::fclose(file);
            fail(ModelLimits::refusalTitle(), tooLarge);
        }
    }

    // The primary chunk's length says how much of the file is the model. The bytes go into a
    // buffer that the thread keeps for its next model: fresh memory is costly (page faults), and
    // a house loads many models one after another.
    thread_local std::vector<unsigned char> buffer;
    unsigned char header[kHeaderSize];
    std::size_t got = std::fread(header, 1, kHeaderSize, file);
    buffer.assign(header, header + got);
    if (got == kHeaderSize) {
        const std::uint32_t length = std::uint32_t(header[2]) | (std::uint32_t(header[3]) << 8)
                                     | (std::uint32_t(header[4]) << 16) | (std::uint32_t(header[5]) << 24);
        // Grow as the bytes arrive, so that a length the file does not have costs nothing; one
        // byte past the bound is enough to refuse a file that grew (or is no regular file).
        constexpr std::size_t kStep = std::size_t(1) << 20;
        const std::size_t wanted = std::min<std::size_t>(length, std::size_t(ModelLimits::maxFileBytes) + 1);
        while (got < wanted) {
            const std::size_t want = std::min<std::size_t>(kStep, wanted - got);
            buffer.resize(got + want);
            const std::size_t n = std::fread(buffer.data() + got, 1, want, file);
            got += n;
            if (n < want)
                break;
        }
    }
    std::fclose(file);
    buffer.resize(got);
    struct Release {
        ~Release()
        {
            // Keep an ordinary model's worth of memory, not a huge one's.
            if (buffer.capacity() > (std::size_t(32) << 20))
                std::vector<unsigned char>().swap(buffer);
        }
    } release;
    loadFromMemory(buffer.data(), buffer.size(), path);
}

void C3DSLoader::loadFromMemory(const unsigned char* data, std::size_t size, const char* path)
{
    const QString name = QFile::decodeName(path ? path : "");
    model->filePath = path ? path : "";

    // A large model's arrays come from one arena, closed (its unused address space given back)
    // once the last array is made.
    struct ArenaScope {
        std::shared_ptr<PageArena>& arena;
        ~ArenaScope()
        {
            if (arena)
                arena->trim();
            arena.reset();
        }
    } arenaScope{m_arena};
    m_arena.reset();
    // A model beyond the bounds is refused before anything is made from it.
    QString tooLarge = ModelLimits::fileRefusal(name, static_cast<long long>(size));
    if (tooLarge.isEmpty())
        tooLarge = ModelLimits::refusal(name, ModelLimits::count3DS(data, size));
    if (!tooLarge.isEmpty())
        fail(ModelLimits::refusalTitle(), tooLarge);
    if (size >= ArenaFileSize)
        m_arena = PageArena::create(kArenaBytesPerFileByte * size + (std::size_t(1) << 20));

    Parser parser(*this, data, size, name);
    try {
        parser.run();
        // Every face must name vertices of its own mesh.
        for (const t3DObject& mesh : model->objects) {
            for (int f = 0; f < mesh.faceCount; ++f) {
                for (int k = 0; k < 3; ++k) {
                    if (mesh.faces[f].vertexIndex[k] >= mesh.vertexCount)
                        throw DamagedFile{};
                }
            }
        }
    } catch (const DamagedFile&) {
        fail(tr("错误"), tr("无法读取模型文件：%1 已损坏或不完整。").arg(name));
    }

    computeNormals();
    fitIntoUnitBox();
    if (model->materialCount > m_textureIds.size())
        m_textureIds = CTextureIdTable(model->materialCount);
}

void C3DSLoader::computeNormals()
{
    // Scratch kept by the thread between models (see load).
    thread_local std::vector<CVector3> sums;
    thread_local std::vector<int> shared;
    for (t3DObject& mesh : model->objects) {
        const int n = mesh.vertexCount;
        std::shared_ptr<CVector3[]> normals = newUnfilledArray<CVector3>(n, m_arena);
        if (n > 0) {
            sums.assign(std::size_t(n), CVector3(0.0f, 0.0f, 0.0f));
            shared.assign(std::size_t(n), 0);
            const CVector3* v = mesh.vertices.get();
            for (int f = 0; f < mesh.faceCount; ++f) {
                const int* idx = mesh.faces[f].vertexIndex;
                const CVector3& a = v[idx[0]];
                const CVector3& b = v[idx[1]];
                const CVector3& c = v[idx[2]];
                const CVector3 cross = crossProduct(subtractVectors(a, c), subtractVectors(c, b));
                const float length = vectorLength(cross);
                // A face without area has no direction; it still counts for its corners.
                const CVector3 unit = length > 0.0f ? divideVector(cross, length)
                                                    : CVector3(0.0f, 0.0f, 0.0f);
                // A face counts once for each vertex it names, even when it names one twice.
                for (int k = 0; k < 3; ++k) {
                    const int i = idx[k];
                    if ((k > 0 && i == idx[0]) || (k > 1 && i == idx[1]))
                        continue;
                    sums[std::size_t(i)] = addVectors(sums[std::size_t(i)], unit);
                    ++shared[std::size_t(i)];
                }
            }
            CVector3* out = normals.get();
            for (int i = 0; i < n; ++i) {
                if (shared[std::size_t(i)] == 0) {
                    // No face uses the vertex: it is never drawn; give it "up".
                    new (out + i) CVector3(0.0f, 1.0f, 0.0f);
                    continue;
                }
                const CVector3 mean = divideVector(sums[std::size_t(i)], float(-shared[std::size_t(i)]));
                const float length = vectorLength(mean);
                new (out + i) CVector3(length > 0.0f ? divideVector(mean, length) : CVector3(0.0f, 1.0f, 0.0f));
            }
        }
        mesh.normals = std::move(normals);
    }
}

void C3DSLoader::fitIntoUnitBox()
{
    bool any = false;
    for (const t3DObject& mesh : model->objects) {
        const CVector3* v = mesh.vertices.get();
        for (int i = 0; i < mesh.vertexCount; ++i) {
            for (int a = 0; a < 3; ++a) {
                if (v[i][a] < m_boxMin[a])
                    m_boxMin[a] = v[i][a];
                if (v[i][a] > m_boxMax[a])
                    m_boxMax[a] = v[i][a];
            }
            any = true;
        }
    }
    if (!any)
        return;

    float size = 0.0f;
    float centre[3];
    for (int a = 0; a < 3; ++a) {
        size = std::max(size, m_boxMax[a] - m_boxMin[a]);
        centre[a] = (m_boxMin[a] + m_boxMax[a]) / 2.0f;
    }
    // A model that is a single point (or whose extent is not finite) is only centred.
    const bool scale = size > 0.0f && std::isfinite(size);
    for (t3DObject& mesh : model->objects) {
        CVector3* v = mesh.vertices.get();
        for (int i = 0; i < mesh.vertexCount; ++i) {
            for (int a = 0; a < 3; ++a) {
                const float centred = v[i][a] - centre[a];
                v[i][a] = scale ? centred / size : centred;
            }
        }
    }
}
