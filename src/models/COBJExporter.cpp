/*
 * Writes scene objects as Wavefront OBJ text plus an MTL material file, with the pictures in a
 * subfolder. The constructor makes the folders and opens both files; exportScene then fills and
 * closes the first, writeMtl the second. Each builds its own ExportMaterials from the list it is
 * given, so both need the same objects for the material names to agree. A closed file's handle
 * becomes null, which makes a repeated call return false and tells the destructor what is left to
 * close.
 */
#include "models/COBJExporter.h"

#include "Scene/Object.h"
#include "models/ExportMaterials.h"
#include "Scene/ObjectType.h"
#include "models/ExportPictures.h"
#include "models/ScenePlacement.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <charconv>
#include <string>

namespace {

QString trObj(const char* text)
{
    return QCoreApplication::translate("COBJExporter", text);
}

// Text written in pieces and flushed to a C file now and then; remembers failures.
class TextWriter
{
public:
    explicit TextWriter(std::FILE* file) : m_file(file) {}
    ~TextWriter() { flush(); }

    TextWriter& operator<<(const char* s)
    {
        m_buffer.append(s);
        return *this;
    }
    TextWriter& operator<<(const QByteArray& s)
    {
        m_buffer.append(s.constData(), std::size_t(s.size()));
        return *this;
    }
    TextWriter& operator<<(long long n)
    {
        m_buffer.append(std::to_string(n));
        return *this;
    }
    // "%.4f" in the C locale.
    TextWriter& fixed(double v)
    {
        // A value in float range needs at most 45 characters: sign, 39 digits, point and 4
        // decimals.
        char text[64];
        const auto result = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 4);
        m_buffer.append(text, result.ptr);
        return *this;
    }
    // Three numbers after a keyword: "<key> x y z\n".
    void line3(const char* key, double a, double b, double c)
    {
        *this << key << " ";
        fixed(a) << " ";
        fixed(b) << " ";
        fixed(c) << "\n";
        // Only this method checks the buffer's size; text added by the other writers stays in
        // memory until the next line3 or ok().
        if (m_buffer.size() > (1u << 16))
            flush();
    }
    void flush()
    {
        // After one failed write nothing more is written, yet the buffer is still emptied so that
        // it cannot keep growing.
        if (m_ok && !m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size())
            m_ok = false;
        m_buffer.clear();
    }
    bool ok()
    {
        // Flushes first so that the answer covers the text still in the buffer; the file must
        // therefore still be open.
        flush();
        return m_ok;
    }

private:
    std::FILE* m_file;
    std::string m_buffer;
    bool m_ok = true;
};

// Tells how many indices make one face: four in the index lists of these kinds, three in the
// others.
bool writesQuads(const CObject& object)
{
    return object.getKind() == KindWall || object.getKind() == KindRoomSpare;
}

} // namespace

COBJExporter::COBJExporter(const QString& path)
{
    QString chosen = path;
    chosen.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The path without its suffix becomes a folder: "out\Room.OBJ" gives the folder "out/Room",
    // the name "Room" and the file "out/Room/Room.obj".
    folder = chosen.remove(QRegularExpression(QStringLiteral("\\.obj"), QRegularExpression::CaseInsensitiveOption));
    name = folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
    pictureFolder = folder + QStringLiteral("/picture");
    m_pictures = std::make_unique<ExportPictures>(pictureFolder);

    if (name.isEmpty()) {
        fail(trObj("导出文件名为空：%1").arg(path));
        return;
    }
    // fopen creates no folders, so this must come before both files are opened.
    if (!QDir().mkpath(folder)) {
        fail(trObj("无法创建文件夹：%1").arg(folder));
        return;
    }
    m_obj = std::fopen(QFile::encodeName(objPath()).constData(), "w");
    if (!m_obj) {
        fail(trObj("无法创建文件：%1").arg(objPath()));
        return;
    }
    m_mtl = std::fopen(QFile::encodeName(mtlPath()).constData(), "w");
    if (!m_mtl) {
        fail(trObj("无法创建文件：%1").arg(mtlPath()));
        return;
    }
    if (!QDir().mkpath(pictureFolder))
        fail(trObj("无法创建文件夹：%1").arg(pictureFolder));
}

COBJExporter::~COBJExporter()
{
    if (m_obj)
        std::fclose(m_obj);
    if (m_mtl)
        std::fclose(m_mtl);
}

QString COBJExporter::objPath() const
{
    return folder + QLatin1Char('/') + name + QStringLiteral(".obj");
}

QString COBJExporter::mtlPath() const
{
    const QString obj = objPath();
    return obj.left(obj.size() - 3) + QStringLiteral("mtl");
}

QStringList COBJExporter::problems() const
{
    QStringList all = m_problems;
    all += m_pictures->problems();
    return all;
}

void COBJExporter::fail(const QString& text)
{
    // m_error keeps the first failure, while m_problems collects each one in order.
    if (m_error.isEmpty())
        m_error = text;
    m_problems.append(text);
    qWarning().noquote() << text;
}

bool COBJExporter::finish(std::FILE*& file, bool ok, const QString& path)
{
    // fclose writes out what the C library still buffers, so a full disk may show up only here and
    // its result counts as much as `ok`.
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    if (!ok || !closed) {
        fail(trObj("写入文件失败：%1").arg(path));
        return false;
    }
    return true;
}

bool COBJExporter::exportScene(std::list<CObject*> objects)
{
    if (!m_obj || !m_mtl)
        return false;
    // Nothing to export: both files are closed and deleted so that no empty ones stay behind, and
    // the null handles make a later writeMtl return false.
    if (objects.empty()) {
        std::fclose(m_obj);
        std::fclose(m_mtl);
        m_obj = m_mtl = nullptr;
        QFile::remove(objPath());
        QFile::remove(mtlPath());
        fail(trObj("场景中没有可导出的物体"));
        return false;
    }

    TextWriter out(m_obj);
    out << "# This is a obj file of 3D scene!\n";
    out << "mtllib " << QFile::encodeName(name + QStringLiteral(".mtl")) << "\n";
    out << "\n" << "g default" << "\n\n";

    for (const CObject* object : objects) {
        const ScenePlacement placement(*object);
        const std::vector<float>& v = object->vertices;
        // An incomplete triple at the end is skipped, which agrees with the size() / 3 used below:
        // 10 floats give 3 vertices in each section.
        for (std::size_t i = 0; i + 3 <= v.size(); i += 3) {
            float p[3];
            placement.place(v[i], v[i + 1], v[i + 2], p);
            out.line3("v", p[0], p[1], p[2]);
        }
    }
    out << "\n#Vertex end\n\n";

    // One pair per vertex, so that the vertex number is also the pair's number.
    for (const CObject* object : objects) {
        const std::size_t count = object->vertices.size() / 3;
        const std::vector<float>& t = object->texCoords;
        for (std::size_t i = 0; i < count; ++i) {
            const bool present = 2 * i + 1 < t.size();
            out << "vt ";
            out.fixed(present ? t[2 * i] : 0.0f) << " ";
            out.fixed(present ? t[2 * i + 1] : 0.0f) << "\n";
        }
    }
    out << "\n#Vertex Texture Coordinate end\n\n";

    for (const CObject* object : objects) {
        const ScenePlacement placement(*object);
        const std::size_t count = object->vertices.size() / 3;
        const std::vector<float>& n = object->normals;
        for (std::size_t i = 0; i < count; ++i) {
            // A vertex without a normal gets straight up, unturned. Leaving the line out would
            // shift the number of every later normal away from its vertex.
            float turned[3] = {0.0f, 1.0f, 0.0f};
            if (3 * i + 2 < n.size())
                placement.turn(n[3 * i], n[3 * i + 1], n[3 * i + 2], turned);
            out.line3("vn", turned[0], turned[1], turned[2]);
        }
    }
    out << "\n#Vertex Normal end\n\n";

    const ExportMaterials materials(objects);
    // OBJ numbers start at 1 and run on through the whole file, while index lists start at 0 in
    // each object. `first` is the number of the current object's vertex 0: after an object with 8
    // vertices it is 9, so index 2 of the next object is written as 11/11/11.
    long long first = 1;
    long long k = 0;
    for (const CObject* object : objects) {
        const std::size_t count = object->vertices.size() / 3;
        const std::size_t step = writesQuads(*object) ? 4 : 3;
        out << "g object_" << k << "\n\n";
        for (const auto& entry : object->indexLists) {
            out << "usemtl " << materials.nameOf(entry.first) << "\n";
            const std::vector<unsigned>& list = entry.second;
            // Leftover indices that do not fill a whole face are ignored.
            for (std::size_t i = 0; i + step <= list.size(); i += step) {
                bool valid = true;
                // One index past the object's own vertices drops the whole face; written out, it
                // would point at a vertex of a later object or at none.
                for (std::size_t c = 0; c < step; ++c)
                    valid = valid && list[i + c] < count;
                if (!valid)
                    continue;
                out << "f";
                for (std::size_t c = 0; c < step; ++c) {
                    const long long number = first + list[i + c];
                    out << " " << number << "/" << number << "/" << number;
                }
                out << "\n";
            }
            out << "\n";
        }
        // Advances by the vertices written, not by those that faces use, since the sections above
        // list them all.
        first += static_cast<long long>(count);
        ++k;
    }
    // ok() empties the buffer before finish closes the file, so the destructor of `out`, which
    // runs afterwards, has nothing left to write to the closed handle.
    return finish(m_obj, out.ok(), objPath());
}

bool COBJExporter::writeMtl(std::list<CObject*> objects)
{
    if (!m_mtl)
        return false;
    bool ok = true;
    {
        // The inner block ends the writer's life before finish closes the file.
        TextWriter out(m_mtl);
        const ExportMaterials materials(objects);
        for (const MATERIAL3D* material : materials.distinct()) {
            {
                const MATERIAL3D& m = *material;
                out << "newmtl " << materials.nameOf(m) << "\n";
                out.line3("\tKa", m.ambient[0], m.ambient[1], m.ambient[2]);
                out.line3("\tKd", m.diffuse[0], m.diffuse[1], m.diffuse[2]);
                out.line3("\tKs", 0.0, 0.0, 0.0);
                out << "\tTr ";
                out.fixed(1.0f - m.transparency()) << "\n";
                out << "\tNs ";
                out.fixed(m.shininess()) << "\n";
                if (m.texture[0] != '\0') {
                    const QByteArray picture = m_pictures->fileName(m.texture.c_str());
                    m_pictures->copy(m.texture.c_str());
                    // Without a file name the map lines are left out. The path is relative to the
                    // MTL file, whose folder also holds the picture folder.
                    if (!picture.isEmpty()) {
                        out << "\tmap_Ka ./picture/" << picture << "\n";
                        out << "\tmap_Kd ./picture/" << picture << "\n";
                    }
                }
                out << "\n";
            }
        }
        ok = out.ok();
    }
    // The loop does not stop for a picture that fails to copy, so the remaining materials are
    // still written; the failure is reported here once, and the result is false although the files
    // stay.
    if (m_pictures->writeFailed()) {
        fail(trObj("无法复制贴图图片到：%1").arg(pictureFolder));
        // The file itself is complete: close it normally.
        finish(m_mtl, true, mtlPath());
        return false;
    }
    return finish(m_mtl, ok, mtlPath());
}
