/*
 * Fills a drawable model in one of two ways and draws it or saves it. From a 3DS file, load reads
 * the importer, build copies materials, vertices and faces and records the bounding box, and
 * normalize fits the vertices into the unit box. From a cache, readCache loads the bytes and
 * readCacheFromMemory checks and unpacks them; normalize is not run there, since the stored
 * vertices are already fitted. Both ways start from an emptied model and fill the same materials,
 * meshes, sizes and box, which draw and cacheBytes then only read.
 */
#include <GL/glew.h>

#include "models/C3DModel.h"

#include "platform/WorkingFolder.h"
#include "models/L3DS.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The cache reader uses sizeof(Vertex) and sizeof(Face) as record sizes in its bounds checks but
// reads field by field, so padding in either struct would make the two disagree.
static_assert(sizeof(C3DModel::Vertex) == 32, "a vertex is 32 bytes in memory and in the cache");
static_assert(sizeof(C3DModel::Face) == 6, "a face is three 16-bit vertex numbers");

// Bytes of one material record in the cache: 11 floats, the 256-byte picture name, 2 floats.
constexpr std::size_t kMaterialRecordSize = 11 * 4 + 256 + 2 * 4;
// Includes the terminating zero, so 255 characters fit. The 256 in the record size above (44 + 256
// + 8 = 308 bytes) must change together with it.
constexpr std::size_t kTextureNameSize = 256;
// Larger cache files are refused.
constexpr std::size_t kMaxCacheSize = std::size_t(1) << 30;

// ---- little-endian writing and reading ----

void putU32(std::string& out, std::uint32_t v)
{
    // Shifting instead of copying memory makes the order independent of the machine: 0x12345678
    // goes out as 78 56 34 12.
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}
void putI32(std::string& out, std::int32_t v)
{
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    putU32(out, u);
}
void putF32(std::string& out, float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    putU32(out, u);
}
void putU16(std::string& out, std::uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

// A forward reader over bytes it does not own, which must outlive it. The reading methods do not
// check bounds: the caller has to ask has or hasRecords first, which also keeps m_at from passing
// m_size and left() from wrapping around.
class Cursor
{
public:
    Cursor(const unsigned char* data, std::size_t size) : m_data(data), m_size(data ? size : 0) {}

    std::size_t left() const { return m_size - m_at; }
    bool has(std::size_t n) const { return n <= left(); }
    // Whether `count` records of `each` bytes are left (without overflow).
    bool hasRecords(std::int64_t count, std::size_t each) const
    {
        // With 100 bytes left and 32 per record, 3 records pass and 4 are refused; a negative
        // count is refused before the cast could turn it into a huge one.
        return count >= 0 && std::uint64_t(count) <= left() / each;
    }

    std::uint32_t u32()
    {
        const unsigned char* p = m_data + m_at;
        m_at += 4;
        // Each byte is widened before the shift; p[3] would otherwise be promoted to a signed int,
        // and a value of 128 or more would run into its sign bit.
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
               | (std::uint32_t(p[3]) << 24);
    }
    std::int32_t i32()
    {
        const std::uint32_t u = u32();
        std::int32_t v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    float f32()
    {
        const std::uint32_t u = u32();
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    std::uint16_t u16()
    {
        const unsigned char* p = m_data + m_at;
        m_at += 2;
        return std::uint16_t(p[0] | (p[1] << 8));
    }
    void bytes(void* out, std::size_t n)
    {
        std::memcpy(out, m_data + m_at, n);
        m_at += n;
    }

private:
    const unsigned char* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

} // namespace

C3DModel::C3DModel() = default;

C3DModel::~C3DModel()
{
    release();
}

// Textures are given back first, while the materials that refer to them still exist. Swapping with
// empty vectors also frees their memory, which clear() would keep. A second call finds nothing to
// do, and m_error is left alone so that callers can set it before or after.
void C3DModel::release()
{
    for (MATERIAL3D& m : m_materials)
        m.releaseTexture();
    std::vector<MATERIAL3D>().swap(m_materials);
    std::vector<Mesh>().swap(m_meshes);
    std::fill(std::begin(m_size), std::end(m_size), 0.0f);
    std::fill(std::begin(m_box), std::end(m_box), 0.0f);
}

void C3DModel::setSize(float x, float y, float z)
{
    m_size[0] = x;
    m_size[1] = y;
    m_size[2] = z;
    m_box[0] = -x;
    m_box[1] = -y;
    m_box[2] = -z;
    m_box[3] = x;
    m_box[4] = y;
    m_box[5] = z;
}

// ---- reading a 3DS model ----

bool C3DModel::load(const char* path)
{
    release();
    m_error.clear();
    const QString full = g_currentDir + QFile::decodeName(path ? path : "");
    // The reader lives only for this call; build copies what the model needs out of it.
    L3DS reader;
    if (!reader.loadFile(QFile::encodeName(full).constData())) {
        m_error = QString::fromStdString(reader.errorString());
        return false;
    }
    build(reader);
    return true;
}

void C3DModel::build(const LImporter& importer)
{
    release();
    const std::uint32_t materialCount = importer.getMaterialCount();
    m_materials.reserve(materialCount);
    for (std::uint32_t i = 0; i < materialCount; ++i) {
        const LMaterial& source = importer.getMaterial(i);
        m_materials.emplace_back();
        MATERIAL3D& m = m_materials.back();
        m.setName(source.getName().c_str());
        const LTextureMap& map = source.getTextureMap1();
        m.setTexture(map.fileName);
        m.setTextureRepeat(map.uScale, map.vScale);
        const LVector3& a = source.getAmbientColor();
        const LVector3& d = source.getDiffuseColor();
        const LVector3& s = source.getSpecularColor();
        m.setAmbient(a.x, a.y, a.z);
        m.setDiffuse(d.x, d.y, d.z);
        m.setSpecular(s.x, s.y, s.z);
        m.setShininess(source.getShininess());
        // The file's transparency (0 opaque, 1 invisible) as the material's opacity percentage.
        m.setTransparencyPercent((1.0f - source.getTransparency()) * 100.0f);
    }

    // The limits start inside out so that the first vertex replaces both. Without any vertex they
    // would stay that way, which is why they reach m_box only when `any` is set.
    float low[3] = {1e10f, 1e10f, 1e10f};
    float high[3] = {-1e10f, -1e10f, -1e10f};
    bool any = false;
    m_meshes.reserve(importer.getMeshCount());
    for (std::uint32_t n = 0; n < importer.getMeshCount(); ++n) {
        const LMesh& source = importer.getMesh(n);
        m_meshes.emplace_back();
        Mesh& mesh = m_meshes.back();
        const std::uint32_t vertexCount = source.getVertexCount();
        mesh.vertices.resize(vertexCount);
        for (std::uint32_t i = 0; i < vertexCount; ++i) {
            const LVector4 p = source.getVertex(i);
            const LVector3 normal = source.getNormal(i);
            const LVector2 uv = source.getUV(i);
            mesh.vertices[i] = Vertex{{p.x, p.y, p.z}, {normal.x, normal.y, normal.z}, {uv.x, uv.y}};
            const float xyz[3] = {p.x, p.y, p.z};
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], xyz[k]);
                high[k] = std::max(high[k], xyz[k]);
            }
            any = true;
        }

        // One list per face group, then the list of the faces no group claims.
        const std::uint32_t groups = source.getMaterialCount();
        // Example with 3 materials and groups for materials 2, 0 and 2: there are 4 lists, faces
        // of material 2 all go to list 0, list 2 stays empty, and faces of material 1 go to list
        // 3. A group with an unknown material gets -1 and receives no faces.
        mesh.lists.resize(std::size_t(groups) + 1);
        for (std::uint32_t p = 0; p < groups; ++p) {
            const std::uint32_t id = source.getMaterial(p);
            mesh.lists[p].materialIndex = id < materialCount ? int(id) : -1;
        }
        mesh.lists[groups].materialIndex = -1;
        // Each face goes to the first group list of its material, else to the last list.
        const auto listOf = [&](std::uint32_t face) {
            const std::uint32_t id = source.getTriangle(face).materialId;
            if (id < materialCount) {
                for (std::uint32_t p = 0; p < groups; ++p) {
                    if (mesh.lists[p].materialIndex == int(id))
                        return std::size_t(p);
                }
            }
            return std::size_t(groups);
        };
        // Counting and filling both go through listOf, so the reserved room is exactly what the
        // second loop uses.
        std::vector<std::size_t> counts(mesh.lists.size(), 0);
        for (std::uint32_t f = 0; f < source.getTriangleCount(); ++f)
            ++counts[listOf(f)];
        for (std::size_t p = 0; p < mesh.lists.size(); ++p)
            mesh.lists[p].faces.reserve(counts[p]);
        for (std::uint32_t f = 0; f < source.getTriangleCount(); ++f) {
            const LTri t = source.getTri(f);
            mesh.lists[listOf(f)].faces.push_back(Face{{t.a, t.b, t.c}});
        }
    }
    if (any) {
        std::copy(low, low + 3, m_box);
        std::copy(high, high + 3, m_box + 3);
    }
    normalize();
}

// Expects vertices in file coordinates and their box in m_box. The box is left as it was, so a
// second call would fit and turn the vertices again with limits that no longer describe them.
// Example: for a box from (0, 0, 0) to (4, 2, 1), the point (4, 0, 1) becomes (0.5, 0.5, 0.5) and
// the sizes become 1, 0.25 and 0.5.
void C3DModel::normalize()
{
    const float dx = m_box[3] - m_box[0];
    const float dy = m_box[4] - m_box[1];
    const float dz = m_box[5] - m_box[2];
    const float largest = std::max({dx, dy, dz});
    const float cx = (m_box[0] + m_box[3]) / 2.0f;
    const float cy = (m_box[1] + m_box[4]) / 2.0f;
    const float cz = (m_box[2] + m_box[5]) / 2.0f;
    // An axis without extent cannot be scaled: its points go to 0.
    const auto fit = [](float v, float centre, float extent) { return extent > 0.0f ? (v - centre) / extent : 0.0f; };
    for (Mesh& mesh : m_meshes) {
        for (Vertex& v : mesh.vertices) {
            // All three are saved first, because y and z trade places and position[1] is
            // overwritten before the old y is used.
            const float x = v.position[0];
            const float y = v.position[1];
            const float z = v.position[2];
            v.position[0] = fit(x, cx, dx);
            v.position[1] = fit(z, cz, dz);
            // The minus makes this a quarter turn about x; merely swapping y and z would mirror
            // the model and reverse the winding of its faces.
            v.position[2] = -fit(y, cy, dy);
            const float ny = v.normal[1];
            v.normal[1] = v.normal[2];
            v.normal[2] = -ny;
        }
    }
    if (largest > 0.0f) {
        m_size[0] = dx / largest;
        m_size[1] = dz / largest;
        m_size[2] = dy / largest;
    } else {
        std::fill(std::begin(m_size), std::end(m_size), 0.0f);
    }
}

// ---- drawing ----

void C3DModel::draw(const float* size) const
{
    const float* s = size ? size : m_size;
    glPushMatrix();
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    for (const Mesh& mesh : m_meshes) {
        // Besides having nothing to draw, a mesh without lists would make size() - 1 wrap around.
        // A cache may hold such a mesh.
        if (mesh.lists.empty())
            continue;
        const std::size_t last = mesh.lists.size() - 1;
        for (std::size_t p = 0; p <= last; ++p) {
            const FaceList& list = mesh.lists[p];
            bool textured = false;
            float repeatU = 1.0f;
            float repeatV = 1.0f;
            const bool hasMaterial =
                p < last && list.materialIndex >= 0 && std::size_t(list.materialIndex) < m_materials.size();
            if (hasMaterial) {
                const MATERIAL3D& m = m_materials[std::size_t(list.materialIndex)];
                m.apply();
                m.getTextureRepeat(textured, repeatU, repeatV);
            } else {
                applyDefaultMaterial();
            }
            // This test comes after the material is set on purpose of order: the last list applies
            // the default material even when it has no faces, so a mesh does not end with its last
            // group's material in force.
            if (list.faces.empty())
                continue;
            glBegin(GL_TRIANGLES);
            for (const Face& face : list.faces) {
                for (int k = 0; k < 3; ++k) {
                    const Vertex& v = mesh.vertices[face.index[k]];
                    // The normal and texture coordinate have to precede glVertex3f, which takes
                    // the current ones for the vertex it emits.
                    glNormal3fv(v.normal);
                    if (textured)
                        glTexCoord2f(v.texCoord[0] * repeatU, v.texCoord[1] * repeatV);
                    // The sizes are multiplied into the positions rather than into the GL matrix,
                    // so the matrix that transforms the normals is not scaled here.
                    glVertex3f(v.position[0] * s[0], v.position[1] * s[1], v.position[2] * s[2]);
                }
            }
            glEnd();
        }
    }
    glPopMatrix();
}

// ---- the cache file ----

std::string C3DModel::cacheBytes() const
{
    // The order of the fields is the file format and must match readCacheFromMemory: materials,
    // then meshes with their vertices and lists, then sizes and box. Material names are not
    // stored. A model without materials and with one triangle takes 162 bytes: two counts (8), the
    // mesh (4 + 96 + 4 + 8 + 6) and nine floats (36).
    std::string out;
    putI32(out, std::int32_t(m_materials.size()));
    for (const MATERIAL3D& m : m_materials) {
        for (int k = 0; k < 3; ++k)
            putF32(out, m.ambient[k]);
        for (int k = 0; k < 3; ++k)
            putF32(out, m.diffuse[k]);
        for (int k = 0; k < 3; ++k)
            putF32(out, m.specular[k]);
        putF32(out, m.shininess());
        putF32(out, m.transparency());
        // The zeroed array pads short names, and snprintf cuts longer ones at 255 characters, so
        // the field has a fixed length and ends in a zero.
        char name[kTextureNameSize] = {};
        std::snprintf(name, sizeof name, "%s", m.texture.c_str());
        out.append(name, sizeof name);
        putF32(out, m.repeatU);
        putF32(out, m.repeatV);
    }
    putI32(out, std::int32_t(m_meshes.size()));
    for (const Mesh& mesh : m_meshes) {
        putI32(out, std::int32_t(mesh.vertices.size()));
        for (const Vertex& v : mesh.vertices) {
            for (float f : v.position)
                putF32(out, f);
            for (float f : v.normal)
                putF32(out, f);
            for (float f : v.texCoord)
                putF32(out, f);
        }
        putI32(out, std::int32_t(mesh.lists.size()));
        for (const FaceList& list : mesh.lists) {
            putI32(out, list.materialIndex);
            putI32(out, std::int32_t(list.faces.size()));
            for (const Face& face : list.faces) {
                for (std::uint16_t i : face.index)
                    putU16(out, i);
            }
        }
    }
    for (float f : m_size)
        putF32(out, f);
    for (float f : m_box)
        putF32(out, f);
    return out;
}

bool C3DModel::writeCache(const char* path) const
{
    std::FILE* file = path ? std::fopen(path, "wb") : nullptr;
    if (!file)
        return false;
    const std::string bytes = cacheBytes();
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that the file is closed even after a short write; its result counts
    // too, since buffered bytes may fail only then.
    return std::fclose(file) == 0 && written;
}

// A wrong name or a file that cannot be opened returns before the model is touched, so the
// previous one stays. Failures after that point empty it.
bool C3DModel::readCache(const char* path)
{
    m_error.clear();
    if (!path || !QByteArray(path).toLower().contains(".3dm")) {
        m_error = QStringLiteral("not a .3dm file");
        return false;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        m_error = QStringLiteral("cannot open the file");
        return false;
    }
    std::vector<unsigned char> bytes;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && std::size_t(size) <= kMaxCacheSize && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(std::size_t(size));
        ok = bytes.empty() || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    if (!ok) {
        release();
        m_error = QStringLiteral("cannot read the file");
        return false;
    }
    return readCacheFromMemory(bytes.data(), bytes.size());
}

// Counts are checked against the bytes left before memory is sized by them, so a damaged count
// fails instead of asking for a huge array. Meshes are filled in place, and fail drops whatever
// was read so far.
bool C3DModel::readCacheFromMemory(const unsigned char* data, std::size_t size)
{
    release();
    m_error.clear();
    Cursor in(data, size);
    const auto fail = [this]() {
        release();
        m_error = QStringLiteral("damaged cache file");
        return false;
    };

    if (!in.has(4))
        return fail();
    const std::int32_t materialCount = in.i32();
    if (!in.hasRecords(materialCount, kMaterialRecordSize))
        return fail();
    std::vector<MATERIAL3D> materials(static_cast<std::size_t>(materialCount));
    for (MATERIAL3D& m : materials) {
        for (int k = 0; k < 3; ++k)
            m.ambient[k] = in.f32();
        for (int k = 0; k < 3; ++k)
            m.diffuse[k] = in.f32();
        for (int k = 0; k < 3; ++k)
            m.specular[k] = in.f32();
        m.setShininess(in.f32());
        m.setTransparencyPercent(in.f32() * 100.0f);
        char name[kTextureNameSize];
        in.bytes(name, sizeof name);
        // The field may come from the file without a zero, and setTexture is given a C string.
        name[kTextureNameSize - 1] = '\0';
        m.setTexture(name);
        // Read into locals because C++ does not fix the order in which arguments are evaluated;
        // two f32() calls inside the call could swap u and v.
        const float u = in.f32();
        const float v = in.f32();
        m.setTextureRepeat(u, v);
    }
    // From here on release() covers the new materials, so a failure further down also gives back
    // their textures.
    m_materials.swap(materials);

    if (!in.has(4))
        return fail();
    const std::int32_t meshCount = in.i32();
    // Every mesh takes at least its two counts.
    if (!in.hasRecords(meshCount, 8))
        return fail();
    m_meshes.resize(std::size_t(meshCount));
    for (Mesh& mesh : m_meshes) {
        if (!in.has(4))
            return fail();
        const std::int32_t vertexCount = in.i32();
        if (!in.hasRecords(vertexCount, sizeof(Vertex)))
            return fail();
        mesh.vertices.resize(std::size_t(vertexCount));
        for (Vertex& v : mesh.vertices) {
            for (float& f : v.position)
                f = in.f32();
            for (float& f : v.normal)
                f = in.f32();
            for (float& f : v.texCoord)
                f = in.f32();
        }
        if (!in.has(4))
            return fail();
        const std::int32_t listCount = in.i32();
        if (!in.hasRecords(listCount, 8))
            return fail();
        mesh.lists.resize(std::size_t(listCount));
        for (FaceList& list : mesh.lists) {
            if (!in.has(8))
                return fail();
            list.materialIndex = in.i32();
            // -1 stands for no material and is the only negative number accepted; draw uses the
            // default material for it.
            if (list.materialIndex < -1 || list.materialIndex >= materialCount)
                return fail();
            const std::int32_t faceCount = in.i32();
            if (!in.hasRecords(faceCount, sizeof(Face)))
                return fail();
            list.faces.resize(std::size_t(faceCount));
            for (Face& face : list.faces) {
                for (std::uint16_t& i : face.index) {
                    i = in.u16();
                    // Every face names a vertex of its mesh.
                    if (i >= mesh.vertices.size())
                        return fail();
                }
            }
        }
    }
    // Three sizes and six box values, 36 bytes in all.
    if (!in.has(9 * 4))
        return fail();
    for (float& f : m_size)
        f = in.f32();
    for (float& f : m_box)
        f = in.f32();
    // Nothing may follow.
    if (in.left() != 0)
        return fail();
    return true;
}
