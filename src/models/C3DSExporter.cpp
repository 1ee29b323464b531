/*
 * Writes a scene as a 3DS file, whose nested chunks each state their length before their content.
 * The constructor derives the paths and opens the file; exportScene first adds up every length
 * with computeContentSize, then writes the fixed headers and lets the three write methods append
 * to the same open file. The sizing pass and the writing pass share helpers such as chunksOf and
 * materialSize, and must agree to the byte. The position reached at the end is compared with the
 * promised length, and a file that differs is deleted.
 */
#include "models/C3DSExporter.h"

#include "Scene/Object.h"
#include "models/ExportMaterials.h"
#include "Scene/ObjectType.h"
#include "models/Chunks3DS.h"
#include "models/ExportPictures.h"
#include "models/ScenePlacement.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <array>
#include <cstring>
#include <limits>

namespace {

QString tr3ds(const char* text)
{
    return QCoreApplication::translate("C3DSExporter", text);
}

using namespace ChunkIds3DS;

// Fourth 16-bit number of each face record, after the three vertex numbers. It brings the record
// to the 8 bytes that faceChunkSize counts; C3DSLoader skips it.
constexpr std::uint16_t FaceFlags = 6;

// Little-endian output to a C file that remembers whether every write succeeded.
class ChunkWriter
{
public:
    explicit ChunkWriter(std::FILE* file) : m_file(file) {}

    // Low byte first by shifting, so the file is the same whatever the byte order of the machine.
    void u16(std::uint16_t v)
    {
        const unsigned char b[2] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>(v >> 8)};
        bytes(b, 2);
    }
    void u32(std::uint32_t v)
    {
        const unsigned char b[4] = {static_cast<unsigned char>(v & 0xFF), static_cast<unsigned char>((v >> 8) & 0xFF),
                                    static_cast<unsigned char>((v >> 16) & 0xFF),
                                    static_cast<unsigned char>(v >> 24)};
        bytes(b, 4);
    }
    void f32(float f)
    {
        // Copies the bit pattern of the float; a cast would convert the value instead.
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(v);
    }
    // The length covers this 6-byte header, the chunk's data and all its sub-chunks. It is cut to
    // 32 bits here, so exportScene checks the total before anything is written.
    void header(std::uint16_t id, std::uint64_t length)
    {
        u16(id);
        u32(static_cast<std::uint32_t>(length));
    }
    // The text and its NUL.
    void text(const QByteArray& s) { bytes(s.constData(), std::size_t(s.size()) + 1); }
    // After the first failed write nothing more is sent and ok() stays false, so callers need to
    // look only once, at the end. Data still buffered can also fail later, which is why
    // exportScene checks fclose too.
    void bytes(const void* data, std::size_t n)
    {
        if (m_ok && n > 0 && std::fwrite(data, 1, n, m_file) != n)
            m_ok = false;
    }
    bool ok() const { return m_ok; }

private:
    std::FILE* m_file;
    bool m_ok = true;
};

bool isWall(const CObject& object)
{
    return object.getKind() == KindWall;
}

// One face material group of an object chunk.
struct Group
{
    const MATERIAL3D* material = nullptr;
    QByteArray name;                   // the material's name in the file
    std::vector<std::uint16_t> faces;  // triangle numbers within the chunk
};

// One object chunk: a whole object, or a piece of one too large for the format.
struct MeshChunk
{
    QByteArray name;
    // The object's vertex numbers the chunk's vertices come from; empty when the chunk
    // holds every vertex of the object in stream order.
    std::vector<unsigned> vertexSource;
    // Must be set even when vertexSource is empty, because the sizes and the writing loops go by
    // this count.
    unsigned vertexCount = 0;
    bool texCoords = false;
    // Vertex numbers within the chunk, not within the object.
    std::vector<std::array<std::uint16_t, 3>> triangles;
    std::vector<Group> groups;

    // Bytes of the whole vertex chunk: three floats per vertex, the 6-byte header and a 16-bit
    // count. 100 vertices give 1200 + 8 = 1208.
    std::uint64_t vertexChunkSize() const { return 12ull * vertexCount + 8; }
    std::uint64_t texCoordChunkSize() const { return 8ull * (texCoords ? vertexCount : 0) + 8; }
    std::uint64_t faceChunkSize() const
    {
        // Header and count take 8 bytes, each triangle four 16-bit numbers. The material groups
        // are sub-chunks of the face list, so their bytes belong to this length: 6 for the header,
        // the name with its NUL, 2 for the count and 2 per face.
        std::uint64_t size = 8 + 8ull * triangles.size();
        for (const Group& g : groups)
            size += std::uint64_t(g.name.size()) + 9 + 2ull * g.faces.size();
        return size;
    }
    std::uint64_t meshSize() const { return vertexChunkSize() + texCoordChunkSize() + faceChunkSize() + 6; }
    // The 7 is the object header and the NUL after the name. The name must be final before this is
    // called, since its length counts.
    std::uint64_t objectSize() const { return std::uint64_t(name.size()) + 7 + meshSize(); }
};

// The triangles of an object, material by material in map order: for a wall each four
// vertex numbers a, b, c, d are the triangles (a, b, c) and (a, c, d), for every other
// object each three numbers are one triangle. Faces that name a vertex the object does
// not have are left out.
struct Triangle
{
    // Position in the materials list that trianglesOf fills alongside.
    std::size_t group;
    std::array<unsigned, 3> v;
};

// The pointers put into materials refer to the keys of the object's indexLists, so they hold only
// while that map is left unchanged. A material is listed even when none of its faces is usable.
std::vector<Triangle> trianglesOf(const CObject& object, unsigned vertexCount, std::vector<const MATERIAL3D*>& materials)
{
    std::vector<Triangle> out;
    const bool wall = isWall(object);
    for (const auto& entry : object.indexLists) {
        const std::size_t group = materials.size();
        materials.push_back(&entry.first);
        const std::vector<unsigned>& list = entry.second;
        const std::size_t step = wall ? 4 : 3;
        // Leftover numbers that do not fill a face are ignored: 10 numbers of a wall give two
        // quads, and the last two are dropped.
        for (std::size_t i = 0; i + step <= list.size(); i += step) {
            bool valid = true;
            // A quad is accepted or left out as a whole; one bad corner drops both of its
            // triangles.
            for (std::size_t k = 0; k < step; ++k)
                valid = valid && list[i + k] < vertexCount;
            if (!valid)
                continue;
            if (wall) {
                out.push_back({group, {list[i], list[i + 1], list[i + 2]}});
                out.push_back({group, {list[i], list[i + 2], list[i + 3]}});
            } else {
                out.push_back({group, {list[i], list[i + 1], list[i + 2]}});
            }
        }
    }
    return out;
}

// The object chunks of object number k.
std::vector<MeshChunk> chunksOf(const CObject& object, int k, const ExportMaterials& names)
{
    const unsigned vertexCount = static_cast<unsigned>(object.vertices.size() / 3);
    const bool texCoords = !object.texCoords.empty();
    std::vector<const MATERIAL3D*> materials;
    const std::vector<Triangle> triangles = trianglesOf(object, vertexCount, materials);

    std::vector<MeshChunk> chunks;
    // The limit itself still fits: 65535 is the largest count a 16-bit field holds, and the
    // highest vertex number is then 65534, so the narrowing casts below lose nothing.
    if (vertexCount <= C3DSExporter::MaxPerChunk && triangles.size() <= C3DSExporter::MaxPerChunk) {
        // The whole object in one chunk, with every material's group, as stored.
        MeshChunk chunk;
        chunk.name = QByteArray("Object_") + QByteArray::number(k);
        chunk.vertexCount = vertexCount;
        chunk.texCoords = texCoords;
        for (const MATERIAL3D* m : materials)
            chunk.groups.push_back(Group{m, names.nameOf(*m), {}});
        for (const Triangle& t : triangles) {
            chunk.groups[t.group].faces.push_back(static_cast<std::uint16_t>(chunk.triangles.size()));
            chunk.triangles.push_back({static_cast<std::uint16_t>(t.v[0]), static_cast<std::uint16_t>(t.v[1]),
                                       static_cast<std::uint16_t>(t.v[2])});
        }
        chunks.push_back(std::move(chunk));
        return chunks;
    }

    // Too large for one chunk: fill chunks with triangles in order until a further
    // triangle would take the chunk's vertices or triangles past the limit.
    std::vector<int> local(vertexCount, -1);
    // For each material of the object, its position in the current chunk's groups, or -1 while the
    // chunk has no face of it. Pieces thus carry only the groups they use.
    std::vector<int> groupInChunk(materials.size(), -1);
    MeshChunk chunk;
    // Stores the current piece and starts an empty one. Only the entries of local that this piece
    // used are reset, which avoids sweeping the whole table for every piece; the reset must come
    // before vertexSource is moved away.
    auto finish = [&]() {
        for (unsigned source : chunk.vertexSource)
            local[source] = -1;
        std::fill(groupInChunk.begin(), groupInChunk.end(), -1);
        chunk.vertexCount = static_cast<unsigned>(chunk.vertexSource.size());
        chunk.texCoords = texCoords;
        chunks.push_back(std::move(chunk));
        chunk = MeshChunk();
    };
    for (const Triangle& t : triangles) {
        // Counts the distinct corners the chunk does not hold yet. With neither 7 nor 9 present,
        // the triangle (7, 7, 9) adds 2, as the second 7 equals an earlier corner.
        unsigned added = 0;
        for (int c = 0; c < 3; ++c) {
            bool fresh = local[t.v[c]] < 0;
            for (int d = 0; d < c; ++d)
                fresh = fresh && t.v[d] != t.v[c];
            added += fresh ? 1 : 0;
        }
        // With 65533 vertices stored, a triangle with three new corners would reach 65536, so the
        // piece is closed first. The new piece then takes all three corners, copying any vertex
        // that the earlier piece also used.
        if (chunk.vertexSource.size() + added > C3DSExporter::MaxPerChunk
            || chunk.triangles.size() >= C3DSExporter::MaxPerChunk)
            finish();
        std::array<std::uint16_t, 3> tri;
        for (int c = 0; c < 3; ++c) {
            if (local[t.v[c]] < 0) {
                local[t.v[c]] = static_cast<int>(chunk.vertexSource.size());
                chunk.vertexSource.push_back(t.v[c]);
            }
            tri[c] = static_cast<std::uint16_t>(local[t.v[c]]);
        }
        if (groupInChunk[t.group] < 0) {
            groupInChunk[t.group] = static_cast<int>(chunk.groups.size());
            chunk.groups.push_back(Group{materials[t.group], names.nameOf(*materials[t.group]), {}});
        }
        // The face number is the count of triangles before this one is appended, so this must come
        // before the push_back below.
        chunk.groups[std::size_t(groupInChunk[t.group])].faces.push_back(
            static_cast<std::uint16_t>(chunk.triangles.size()));
        chunk.triangles.push_back(tri);
    }
    if (!chunk.triangles.empty())
        finish();
    // Pieces are numbered from 1 in stored order: object 4 gives Object_4_1, Object_4_2 and so on.
    for (std::size_t i = 0; i < chunks.size(); ++i)
        chunks[i].name = QByteArray("Object_") + QByteArray::number(k) + '_' + QByteArray::number(qulonglong(i + 1));
    return chunks;
}

// A material names a picture only when it has a texture with a file name; a colour-only
// material has none to copy or report.
bool textured(const MATERIAL3D& m)
{
    return m.hasTexture && m.texture[0] != '\0';
}

std::uint64_t materialSize(const MATERIAL3D& m, const QByteArray& name, ExportPictures& pictures)
{
    // 117 is the material header 6, name header and NUL 7, three colours of 24 and two percentages
    // of 16. A picture adds two nested headers and a NUL, 13, to its name. Any sub-chunk added to
    // writeMaterials must be counted here as well.
    std::uint64_t size = std::uint64_t(name.size()) + 117;
    if (textured(m))
        size += std::uint64_t(pictures.fileName(m.texture.c_str()).size()) + 13;
    return size;
}

void writeFloatColour(ChunkWriter& out, std::uint16_t id, float r, float g, float b)
{
    // 18 is a header and three floats; 24 is that inner chunk inside the outer header.
    out.header(id, 24);
    out.header(kColourFloats, 18);
    out.f32(r);
    out.f32(g);
    out.f32(b);
}

void writeFloatPercent(ChunkWriter& out, std::uint16_t id, float value)
{
    // 10 is a header and one float; 16 adds the outer header.
    out.header(id, 16);
    out.header(kPercentFloat, 10);
    out.f32(value);
}

void writeChunk(ChunkWriter& out, const MeshChunk& chunk, const CObject& object)
{
    const ScenePlacement placement(object);
    out.header(kObject, chunk.objectSize());
    out.text(chunk.name);
    out.header(kTriangleMesh, chunk.meshSize());

    out.header(kVertexList, chunk.vertexChunkSize());
    out.u16(static_cast<std::uint16_t>(chunk.vertexCount));
    const bool identity = chunk.vertexSource.empty();
    for (unsigned i = 0; i < chunk.vertexCount; ++i) {
        const std::size_t v = identity ? i : chunk.vertexSource[i];
        float p[3];
        placement.place(object.vertices[3 * v], object.vertices[3 * v + 1], object.vertices[3 * v + 2], p);
        // Back to z up.
        out.f32(p[0]);
        // A placed point (1, 2, 3) is written as (1, -3, 2); C3DSLoader's readVertices swaps it
        // back to (1, 2, 3).
        out.f32(-p[2]);
        out.f32(p[1]);
    }

    // Written even without coordinates, as a chunk of 8 bytes with a count of 0, because meshSize
    // always includes it.
    out.header(kTexCoords, chunk.texCoordChunkSize());
    const unsigned pairs = chunk.texCoords ? chunk.vertexCount : 0;
    out.u16(static_cast<std::uint16_t>(pairs));
    for (unsigned i = 0; i < pairs; ++i) {
        const std::size_t v = identity ? i : chunk.vertexSource[i];
        // The array may be shorter than the vertices need: with 5 numbers, vertex 2 would need
        // numbers 4 and 5, so it gets 0, 0.
        const bool present = 2 * v + 1 < object.texCoords.size();
        out.f32(present ? object.texCoords[2 * v] : 0.0f);
        out.f32(present ? object.texCoords[2 * v + 1] : 0.0f);
    }

    out.header(kFaceList, chunk.faceChunkSize());
    out.u16(static_cast<std::uint16_t>(chunk.triangles.size()));
    for (const auto& t : chunk.triangles) {
        out.u16(t[0]);
        out.u16(t[1]);
        out.u16(t[2]);
        out.u16(FaceFlags);
    }
    // Groups follow the face records inside the face list. Their face numbers count within this
    // chunk, and C3DSLoader rejects a number beyond the chunk's faces.
    for (const Group& g : chunk.groups) {
        const QByteArray& materialName = g.name;
        out.header(kFaceMaterial, std::uint64_t(materialName.size()) + 9 + 2ull * g.faces.size());
        out.text(materialName);
        out.u16(static_cast<std::uint16_t>(g.faces.size()));
        for (std::uint16_t f : g.faces)
            out.u16(f);
    }
}

QByteArray lightName(std::size_t k)
{
    return QByteArray("Light_") + QByteArray::number(qulonglong(k));
}

} // namespace

C3DSExporter::C3DSExporter(const QString& path)
{
    QString chosen = path;
    chosen.replace(QLatin1Char('\\'), QLatin1Char('/'));
    folder = chosen.remove(QRegularExpression(QStringLiteral("\\.3ds"), QRegularExpression::CaseInsensitiveOption));
    name = folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
    // Created before the early returns, because problems() uses it even after a failed start.
    m_pictures = std::make_unique<ExportPictures>(folder, QStringList{name + QStringLiteral(".3ds")});

    if (name.isEmpty()) {
        fail(tr3ds("导出文件名为空：%1").arg(path));
        return;
    }
    if (!QDir().mkpath(folder)) {
        fail(tr3ds("无法创建文件夹：%1").arg(folder));
        return;
    }
    m_file = std::fopen(QFile::encodeName(filePath()).constData(), "wb");
    if (!m_file)
        fail(tr3ds("无法创建文件：%1").arg(filePath()));
}

C3DSExporter::~C3DSExporter()
{
    closeFile();
}

QString C3DSExporter::filePath() const
{
    return folder + QLatin1Char('/') + name + QStringLiteral(".3ds");
}

QStringList C3DSExporter::problems() const
{
    QStringList all = m_problems;
    all += m_pictures->problems();
    return all;
}

void C3DSExporter::fail(const QString& text)
{
    // The first failure stays the error; later ones only join the list of problems.
    if (m_error.isEmpty())
        m_error = text;
    m_problems.append(text);
    qWarning().noquote() << text;
}

void C3DSExporter::closeFile()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

// Adds up what the three write methods will produce, in step with their loops and numbering. It
// writes nothing, but asks m_pictures for file names, which must come out the same when
// writeMaterials asks again.
std::uint64_t C3DSExporter::computeContentSize(std::list<CObject*> objects, std::vector<CLight> lights)
{
    std::uint64_t size = 0;
    const ExportMaterials materials(objects);
    for (const MATERIAL3D* m : materials.distinct())
        size += materialSize(*m, materials.nameOf(*m), *m_pictures);
    int k = 1;
    for (const CObject* object : objects) {
        for (const MeshChunk& chunk : chunksOf(*object, k, materials))
            size += chunk.objectSize();
        ++k;
    }
    for (std::size_t i = 1; i < lights.size(); ++i)
        size += std::uint64_t(lightName(i).size()) + 59;
    return size;
}

// Works once per exporter: the file is closed on every path, so a second call returns false at
// once.
bool C3DSExporter::exportScene(std::list<CObject*> objects, std::vector<CLight> lights)
{
    if (!m_file)
        return false;
    if (objects.empty()) {
        closeFile();
        QFile::remove(filePath());
        fail(tr3ds("场景中没有可导出的物体"));
        return false;
    }

    const std::uint64_t content = computeContentSize(objects, lights);
    // The 32 bytes are the main and editor headers, 6 each, and two version chunks of 10. The sum
    // is made in 64 bits, so it can be compared with the largest length a header can state.
    if (content + 32 > std::numeric_limits<std::uint32_t>::max()) {
        closeFile();
        QFile::remove(filePath());
        fail(tr3ds("场景太大，无法写入3DS文件：%1").arg(filePath()));
        return false;
    }

    ChunkWriter out(m_file);
    out.header(kMain, content + 32);
    out.header(kVersion, 10);
    out.u32(3);
    // The editor chunk holds its own header, the mesh version chunk and the content: 6 + 10 +
    // content.
    out.header(kEditor, content + 16);
    out.header(kMeshVersion, 10);
    out.u32(3);
    bool ok = out.ok();
    // Materials go first because C3DSLoader looks up a face group's material by name among those
    // already read. Each call stands before && so that it runs even after an earlier failure.
    ok = writeMaterials(objects) && ok;
    ok = writeObjects(objects) && ok;
    ok = writeLights(lights) && ok;

    // The position must be taken before the file is closed. A negative result from ftell counts as
    // a wrong size.
    const long written = std::ftell(m_file);
    const bool sizeRight = written >= 0 && std::uint64_t(written) == content + 32;
    const bool closed = std::fclose(m_file) == 0;
    m_file = nullptr;
    if (!ok || !closed || !sizeRight) {
        // When only the pictures failed, the complete 3DS file is kept and writeMaterials has
        // already reported the failure; the result is still false.
        if (!closed || !out.ok() || !sizeRight) {
            QFile::remove(filePath());
            fail(tr3ds("写入文件失败：%1").arg(filePath()));
        }
        return false;
    }
    return true;
}

bool C3DSExporter::writeMaterials(std::list<CObject*> objects)
{
    if (!m_file)
        return false;
    ChunkWriter out(m_file);
    bool picturesWritten = true;
    const ExportMaterials materials(objects);
    for (const MATERIAL3D* material : materials.distinct()) {
        {
            const MATERIAL3D& m = *material;
            QByteArray picture;
            if (textured(m)) {
                picture = m_pictures->fileName(m.texture.c_str());
                m_pictures->copy(m.texture.c_str());
            }
            const QByteArray materialName = materials.nameOf(m);
            out.header(kMaterial, materialSize(m, materialName, *m_pictures));
            out.header(kMatName, std::uint64_t(materialName.size()) + 7);
            out.text(materialName);
            writeFloatColour(out, kMatAmbient, m.ambient[0], m.ambient[1], m.ambient[2]);
            writeFloatColour(out, kMatDiffuse, m.diffuse[0], m.diffuse[1], m.diffuse[2]);
            // Fixed black, yet still written, since materialSize counts three colours.
            writeFloatColour(out, kMatSpecular, 0.0f, 0.0f, 0.0f);
            writeFloatPercent(out, kMatShininess, m.shininess());
            // Stored as the complement: a transparency() of 0.25 is written as 0.75.
            writeFloatPercent(out, kMatTransparency, 1.0f - m.transparency());
            if (textured(m)) {
                out.header(kMatTexture1, std::uint64_t(picture.size()) + 13);
                out.header(kMapName, std::uint64_t(picture.size()) + 7);
                out.text(picture);
            }
        }
    }
    // Checked once after the loop, so several failed pictures give a single message here.
    if (m_pictures->writeFailed()) {
        picturesWritten = false;
        fail(tr3ds("无法复制贴图图片到：%1").arg(folder));
    }
    return out.ok() && picturesWritten;
}

bool C3DSExporter::writeObjects(std::list<CObject*> objects)
{
    if (!m_file)
        return false;
    ChunkWriter out(m_file);
    const ExportMaterials materials(objects);
    // Must start and advance exactly as in computeContentSize: the number is part of the chunk
    // name, and object 10 has a longer name than object 9.
    int k = 1;
    for (const CObject* object : objects) {
        for (const MeshChunk& chunk : chunksOf(*object, k, materials))
            writeChunk(out, chunk, *object);
        ++k;
    }
    return out.ok();
}

bool C3DSExporter::writeLights(std::vector<CLight> lights)
{
    if (!m_file)
        return false;
    ChunkWriter out(m_file);
    // Starts at 1, so an empty list or a single light writes nothing.
    for (std::size_t i = 1; i < lights.size(); ++i) {
        const CLight& light = lights[i];
        const QByteArray lightText = lightName(i);
        out.header(kObject, std::uint64_t(lightText.size()) + 59);
        out.text(lightText);
        // 52 is the header 6, the position 12, the colour 18 and the range 16. With the object
        // header and the name's NUL, 7 more, this makes the 59 above, which computeContentSize
        // uses too.
        out.header(kLight, 52);
        // Turned to z up like the meshes.
        out.f32(light.position[0]);
        out.f32(-light.position[2]);
        out.f32(light.position[1]);
        out.header(kColourFloats, 18);
        out.f32(light.ambient[0]);
        out.f32(light.ambient[1]);
        out.f32(light.ambient[2]);
        writeFloatPercent(out, kLightRange, light.userValue());
    }
    return out.ok();
}
