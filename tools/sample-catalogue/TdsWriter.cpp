#include "TdsWriter.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>

namespace {

// Appends little-endian values and nested chunks whose lengths are patched on close.
class ChunkStream
{
public:
    void begin(quint16 id)
    {
        open.append(int(data.size()));
        u16(id);
        u32(0);   // patched by end()
    }
    void end()
    {
        const int start = open.takeLast();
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
    out.begin(0x0011);
    out.byte(c.red());
    out.byte(c.green());
    out.byte(c.blue());
    out.end();
    out.end();
}

void percentage(ChunkStream& out, quint16 id, int percent)
{
    out.begin(id);
    out.begin(0x0030);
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
    out.begin(0x4D4D);
    out.begin(0x0002);
    out.u32(3);
    out.end();

    out.begin(0x3D3D);
    out.begin(0x3D3E);
    out.u32(3);
    out.end();

    for (const Material& m : materials) {
        out.begin(0xAFFF);
        out.begin(0xA000);
        out.text(m.name.toUtf8());
        out.end();
        colour(out, 0xA010, m.ambient);
        colour(out, 0xA020, m.diffuse);
        colour(out, 0xA030, m.specular);
        percentage(out, 0xA040, m.shininess);
        percentage(out, 0xA050, m.transparency);
        if (!m.textureFile.isEmpty()) {
            out.begin(0xA200);
            out.begin(0x0030);
            out.u16(100);
            out.end();
            out.begin(0xA300);
            out.text(m.textureFile.toUtf8());
            out.end();
            out.end();
        }
        out.end();
    }

    out.begin(0x0100);
    out.f32(1.0f);
    out.end();

    for (const Mesh& mesh : meshes) {
        out.begin(0x4000);
        out.text(mesh.name.toUtf8());
        out.begin(0x4100);

        out.begin(0x4110);
        out.u16(quint16(mesh.vertices.size()));
        for (const QVector3D& v : mesh.vertices) {
            out.f32(v.x());
            out.f32(v.y());
            out.f32(v.z());
        }
        out.end();

        out.begin(0x4120);
        out.u16(quint16(mesh.faces.size()));
        for (const auto& face : mesh.faces) {
            out.u16(face[0]);
            out.u16(face[1]);
            out.u16(face[2]);
            out.u16(0x0007);   // all three edges visible
        }
        out.begin(0x4130);
        out.text(mesh.material.toUtf8());
        out.u16(quint16(mesh.faces.size()));
        for (int i = 0; i < mesh.faces.size(); ++i)
            out.u16(quint16(i));
        out.end();
        out.end();

        out.begin(0x4140);
        out.u16(quint16(mesh.texCoords.size()));
        for (const QVector2D& t : mesh.texCoords) {
            out.f32(t.x());
            out.f32(t.y());
        }
        out.end();

        out.begin(0x4160);
        const float axes[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        for (float a : axes)
            out.f32(a);
        out.end();

        out.end();   // 0x4100
        out.end();   // 0x4000
    }
    out.end();   // 0x3D3D
    out.end();   // 0x4D4D
    return out.data;
}

bool TdsWriter::save(const QString& path) const
{
    const QByteArray bytes = toBytes();
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}
