// The 3DS writer of the sample catalogue: a well-formed chunk tree, and refusal of
// meshes the format cannot hold.
#include "SampleModels.h"
#include "TdsWriter.h"

#include <cstring>
#include <gtest/gtest.h>
#include <functional>
#include <map>

namespace {

// Walks a 3DS chunk tree, checking that every chunk fits its parent exactly, and
// counts the chunks by id. Container chunks are entered after their fixed data.
struct ChunkWalker
{
    // Only a reference, so the bytes must outlive the walker; the tests keep them in a local
    // variable declared before it.
    const QByteArray& data;
    std::map<quint16, int> counts;
    QList<QByteArray> materialGroups;
    QList<int> vertexCounts, texCoordCounts, faceCounts;
    QString error;

    // Goes through quint8 so that bytes from 0x80 upwards do not turn into negative numbers when
    // widened.
    quint32 byte(qint64 at) const { return quint8(data.at(int(at))); }
    quint16 u16(qint64 at) const { return quint16(byte(at) | byte(at + 1) << 8); }
    // 3DS numbers are little-endian: the bytes 03 00 00 00 read as 3.
    quint32 u32(qint64 at) const { return byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24; }
    // Returns the position after the terminating zero. Without one it returns end + 1, and the
    // walk then fails because it starts beyond its parent's end.
    qint64 skipText(qint64 at, qint64 end) const
    {
        while (at < end && data[int(at)] != '\0')
            ++at;
        return at + 1;
    }

    // Checks the chunks lying in [at, end) one after another and calls itself for containers with
    // the container's own end as the limit. The first failure sets error and unwinds through all
    // levels.
    bool walk(qint64 at, qint64 end)
    {
        while (at < end) {
            if (end - at < 6)
                return fail("a chunk header runs past its parent");
            const quint16 id = u16(at);
            const quint32 length = u32(at + 2);
            // The stored length includes the 6-byte header. A smaller value would not move past
            // the header, and 0 would keep the loop on the same chunk for ever.
            if (length < 6 || at + length > end)
                return fail(QStringLiteral("chunk %1 has a bad length").arg(id, 4, 16));
            ++counts[id];
            const qint64 body = at + 6, stop = at + length;
            switch (id) {
            case 0x4D4D: case 0x3D3D: case 0xAFFF: case 0xA200: case 0x4100:
            case 0xA010: case 0xA020: case 0xA030: case 0xA040: case 0xA050:
                if (!walk(body, stop))
                    return false;
                break;
            // An object chunk starts with its name as zero-terminated text, and its sub-chunks
            // follow directly after that.
            case 0x4000:
                if (!walk(skipText(body, stop), stop))
                    return false;
                break;
            case 0x4110:
                vertexCounts.append(u16(body));
                // Header, 16-bit count and three 4-byte floats per vertex: 24 vertices need 6 + 2
                // + 288 = 296 bytes.
                if (6 + 2 + 12 * u16(body) != qint64(length))
                    return fail("vertex list length");
                break;
            case 0x4140:
                texCoordCounts.append(u16(body));
                // Two 4-byte floats per point: 24 points need 6 + 2 + 192 = 200 bytes.
                if (6 + 2 + 8 * u16(body) != qint64(length))
                    return fail("texture coordinate length");
                break;
            case 0x4120:
                faceCounts.append(u16(body));
                // Each face takes 8 bytes, and sub-chunks such as the material group come after
                // the list. With 12 faces they begin 2 + 96 = 98 bytes into the body.
                if (!walk(body + 2 + 8 * u16(body), stop))
                    return false;
                break;
            case 0x4130:
                // Building the array from a plain pointer stops at the first zero byte, which
                // leaves just the material name and drops the face list behind it.
                materialGroups.append(QByteArray(data.constData() + body));
                break;
            default:
                break;
            }
            at = stop;
        }
        return at == end || fail("chunks overrun their parent");
    }
    bool fail(const QString& why)
    {
        error = why;
        return false;
    }
};

// Smallest useful input: one material and one box that uses it. An empty texture name leaves the
// material untextured.
TdsWriter oneBox(const QString& texture)
{
    TdsWriter w;
    TdsWriter::Material m;
    m.name = QStringLiteral("Wood");
    m.diffuse = QColor(200, 150, 100);
    m.textureFile = texture;
    w.addMaterial(m);
    w.addMesh(SampleModels::box(QStringLiteral("block"), {0, 0, 0}, {10, 20, 30}, QStringLiteral("Wood")));
    return w;
}

} // namespace

TEST(TdsWriter, WritesANestedChunkTreeWithOneMaterialGroupPerMesh)
{
    for (const QString& texture : {QString(), QStringLiteral("wood.jpg")}) {
        SCOPED_TRACE(qPrintable(texture));
        const QByteArray bytes = oneBox(texture).toBytes();
        ASSERT_FALSE(bytes.isEmpty());
        // The braces follow the member order: the data first, then the counts, the four lists and
        // the error, all empty.
        ChunkWalker walker{bytes, {}, {}, {}, {}, {}, {}};
        ASSERT_TRUE(walker.walk(0, bytes.size())) << qPrintable(walker.error);
        EXPECT_EQ(walker.u16(0), 0x4D4D);
        EXPECT_EQ(walker.counts[0x4D4D], 1);
        EXPECT_EQ(walker.counts[0x3D3D], 1);
        EXPECT_EQ(walker.counts[0xAFFF], 1);
        EXPECT_EQ(walker.counts[0x4000], 1);
        EXPECT_EQ(walker.counts[0x0011], 3);   // ambient, diffuse, specular as 24-bit colours
        EXPECT_EQ(walker.counts[0xA300], texture.isEmpty() ? 0 : 1);
        // Six sides with four vertices of their own make 24, and two triangles per side make 12
        // faces.
        EXPECT_EQ(walker.vertexCounts, QList<int>{24});
        EXPECT_EQ(walker.texCoordCounts, QList<int>{24});
        EXPECT_EQ(walker.faceCounts, QList<int>{12});
        EXPECT_EQ(walker.materialGroups, QList<QByteArray>{"Wood"});
        // The version chunk says 3.
        EXPECT_EQ(walker.u32(12), 3u);
    }
}

TEST(TdsWriter, BoxFacesPointOutwards)
{
    const TdsWriter::Mesh mesh = SampleModels::box(QStringLiteral("b"), {-1, -2, 0}, {1, 2, 3}, QStringLiteral("m"));
    const QVector3D centre(0, 0, 1.5f);
    for (const auto& f : mesh.faces) {
        const QVector3D a = mesh.vertices[f[0]], b = mesh.vertices[f[1]], c = mesh.vertices[f[2]];
        // The vertex order decides the direction of the cross product. Its dot product with the
        // vector from the box centre to the triangle's middle is positive only when the face looks
        // outwards.
        const QVector3D normal = QVector3D::crossProduct(b - a, c - a);
        EXPECT_GT(QVector3D::dotProduct(normal, (a + b + c) / 3 - centre), 0);
    }
}

// Each case starts from a valid box and spoils one property, so a refusal can be traced to that
// property. The box has 24 vertices, which makes 24 the first index out of range.
TEST(TdsWriter, RefusesMeshesTheFormatCannotHold)
{
    struct Case
    {
        const char* name;
        std::function<void(TdsWriter::Mesh&)> spoil;
    } cases[] = {
        {"face index out of range", [](TdsWriter::Mesh& m) { m.faces[0][2] = 24; }},
        {"texture coordinates missing", [](TdsWriter::Mesh& m) { m.texCoords.removeLast(); }},
        {"unknown material", [](TdsWriter::Mesh& m) { m.material = QStringLiteral("Stone"); }},
        {"name too long", [](TdsWriter::Mesh& m) { m.name = QString(300, QLatin1Char('n')); }},
        {"too many vertices", [](TdsWriter::Mesh& m) {
             // Both lists grow together, so that the mismatch of the earlier case does not cause
             // the refusal; 70000 exceeds the 65535 that a 16-bit count can hold.
             m.vertices.resize(70000);
             m.texCoords.resize(70000);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TdsWriter w;
        TdsWriter::Material m;
        m.name = QStringLiteral("Wood");
        w.addMaterial(m);
        TdsWriter::Mesh mesh = SampleModels::box(QStringLiteral("block"), {0, 0, 0}, {1, 1, 1}, QStringLiteral("Wood"));
        c.spoil(mesh);
        w.addMesh(mesh);
        // An empty result is how the writer reports refusal; nothing is written for the mesh or
        // for the material added before it.
        EXPECT_TRUE(w.toBytes().isEmpty());
    }
}

TEST(TdsWriter, EverySampleModelIsWellFormed)
{
    const SampleModels::Model models[] = {SampleModels::sofa(),    SampleModels::table(), SampleModels::chair(),
                                          SampleModels::bed(),     SampleModels::cabinet(), SampleModels::door(),
                                          SampleModels::window()};
    for (const SampleModels::Model& model : models) {
        const QByteArray bytes = model.mesh.toBytes();
        ASSERT_FALSE(bytes.isEmpty());
        ChunkWalker walker{bytes, {}, {}, {}, {}, {}, {}};
        ASSERT_TRUE(walker.walk(0, bytes.size())) << qPrintable(walker.error);
        EXPECT_EQ(walker.vertexCounts, walker.texCoordCounts);
        // One object chunk per mesh, so no mesh was dropped or written twice.
        EXPECT_EQ(walker.counts[0x4000], model.mesh.meshList().size());
        // Every texture a material names is delivered with the model.
        for (const TdsWriter::Material& m : model.mesh.materialList()) {
            if (m.textureFile.isEmpty())
                continue;
            // A picture counts only if its name matches exactly and its image is not null.
            bool found = false;
            for (const auto& picture : model.pictures)
                found = found || (picture.first == m.textureFile && !picture.second.isNull());
            EXPECT_TRUE(found) << qPrintable(m.textureFile);
        }
    }
}
