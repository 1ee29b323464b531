/*
 * Checks materials and meshes, then builds a 3DS file in memory as a tree of nested chunks.
 * toBytes() finishes its checks before the first byte is written, so the result is either a
 * complete file or nothing. It drives a ChunkStream, whose begin() and end() calls must pair up
 * like brackets. save() takes an empty result as failure and does not touch the target path.
 */
#include "TdsWriter.h"

#include "models/Chunks3DS.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>

namespace {

using namespace ChunkIds3DS;

// Appends little-endian values and nested chunks whose lengths are patched on close.
class ChunkStream
{
public:
    void begin(quint16 id)
    {
        // Offsets are kept rather than pointers, since data may reallocate as it grows. They form
        // a stack because chunks nest.
        open.append(int(data.size()));
        u16(id);
        u32(0);   // patched by end()
    }
    void end()
    {
        const int start = open.takeLast();
        // The length counts the six header bytes and everything nested inside: a chunk holding one
        // u32 gets 6 + 4 = 10. It is stored two bytes in, just past the id.
        const quint32 length = quint32(data.size() - start);
        qToLittleEndian<quint32>(length, data.data() + start + 2);
    }
    void u16(quint16 v)
    {
        char b[2];
        qToLittleEndian<quint16>(v, b);
        data.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        data.append(b, 4);
    }
    void f32(float v)
    {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void byte(int v) { data.append(char(quint8(v))); }
    void text(const QByteArray& s)
    {
        data.append(s);
        data.append('\0');
    }

    QByteArray data;

private:
    QList<int> open;
};

void colour(ChunkStream& out, quint16 id, const QColor& c)
{
    out.begin(id);
    out.begin(kColourBytes);
    out.byte(c.red());
    out.byte(c.green());
    out.byte(c.blue());
    out.end();
    out.end();
}

void percentage(ChunkStream& out, quint16 id, int percent)
{
    out.begin(id);
    out.begin(kPercentShort);
    // Out-of-range values are clamped, so 130 is stored as 100 and -5 as 0.
    out.u16(quint16(qBound(0, percent, 100)));
    out.end();
    out.end();
}

} // namespace

QByteArray TdsWriter::toBytes() const
{
    QStringList names;
    for (const Material& m : materials) {
        if (m.name.toUtf8().size() >= 255 || m.textureFile.toUtf8().size() >= 255)
            return {};
        names.append(m.name);
    }
    for (const Mesh& mesh : meshes) {
        // Both counts are stored in 16 bits, so a longer list would wrap in the casts below.
        if (mesh.vertices.size() > 65535 || mesh.faces.size() > 65535 || mesh.texCoords.size() != mesh.vertices.size()
            || mesh.name.toUtf8().size() >= 255 || !names.contains(mesh.material))
            return {};
        for (const auto& face : mesh.faces) {
            for (quint16 index : face) {
                if (index >= mesh.vertices.size())
                    return {};
            }
        }
    }

    ChunkStream out;
    out.begin(kMain);
    out.begin(kVersion);
    out.u32(3);
    out.end();

    out.begin(kEditor);
    out.begin(kMeshVersion);
    out.u32(3);
    out.end();

    for (const Material& m : materials) {
        out.begin(kMaterial);
        out.begin(kMatName);
        out.text(m.name.toUtf8());
        out.end();
        colour(out, kMatAmbient, m.ambient);
        colour(out, kMatDiffuse, m.diffuse);
        colour(out, kMatSpecular, m.specular);
        percentage(out, kMatShininess, m.shininess);
        percentage(out, kMatTransparency, m.transparency);
        if (!m.textureFile.isEmpty()) {
            out.begin(kMatTexture1);
            out.begin(kPercentShort);
            out.u16(100);
            out.end();
            out.begin(kMapName);
            out.text(m.textureFile.toUtf8());
            out.end();
            out.end();
        }
        out.end();
    }

    out.begin(kMasterScale);
    out.f32(1.0f);
    out.end();

    for (const Mesh& mesh : meshes) {
        out.begin(kObject);
        out.text(mesh.name.toUtf8());
        out.begin(kTriangleMesh);

        out.begin(kVertexList);
        out.u16(quint16(mesh.vertices.size()));
        for (const QVector3D& v : mesh.vertices) {
            out.f32(v.x());
            out.f32(v.y());
            out.f32(v.z());
        }
        out.end();

        out.begin(kFaceList);
        out.u16(quint16(mesh.faces.size()));
        for (const auto& face : mesh.faces) {
            out.u16(face[0]);
            out.u16(face[1]);
            out.u16(face[2]);
            out.u16(0x0007);   // all three edges visible
        }
        // The material group is nested in the face list chunk, after the faces, so it must be
        // written before that chunk ends. It lists every face index because a mesh has one
        // material.
        out.begin(kFaceMaterial);
        out.text(mesh.material.toUtf8());
        out.u16(quint16(mesh.faces.size()));
        for (int i = 0; i < mesh.faces.size(); ++i)
            out.u16(quint16(i));
        out.end();
        out.end();

        out.begin(kTexCoords);
        out.u16(quint16(mesh.texCoords.size()));
        for (const QVector2D& t : mesh.texCoords) {
            out.f32(t.x());
            out.f32(t.y());
        }
        out.end();

        out.begin(kMeshMatrix);
        // Three unit axes followed by an origin at zero, an identity frame to match vertices
        // written as given.
        const float axes[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        for (float a : axes)
            out.f32(a);
        out.end();

        out.end();   // kTriangleMesh
        out.end();   // kObject
    }
    out.end();   // kEditor
    out.end();   // kMain
    return out.data;
}

bool TdsWriter::save(const QString& path) const
{
    const QByteArray bytes = toBytes();
    // Valid output is never empty: even a writer with no materials or meshes yields the main
    // chunk.
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A write error is remembered by QSaveFile and makes commit() return false, which leaves an
    // existing file at the path unchanged.
    file.write(bytes);
    return file.commit();
}
