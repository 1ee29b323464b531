#pragma once
#include "Scene/Floor.h"
#include "Scene/Furniture.h"
#include "Scene/HomeObject.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "models/ModelReaders.h"
#include "support/ChildProcess.h"
#include "support/TestPaths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

// Scenes, file readers and an outside reader for the exporter tests.
namespace exportfix {

// A scene object of any category and kind whose streams the test fills.
class MeshObject : public CHomeObject
{
public:
    MeshObject(int category, int kind)
    {
        setCategory(category);
        setKind(kind);
    }

    void addVertex(float x, float y, float z, float u = 0.0f, float v = 0.0f, float nx = 0.0f, float ny = 1.0f,
                   float nz = 0.0f)
    {
        vertices.insert(vertices.end(), {x, y, z});
        texCoords.insert(texCoords.end(), {u, v});
        normals.insert(normals.end(), {nx, ny, nz});
    }
    // Appends vertex numbers to the list of the material (made on first use).
    void addIndices(const MATERIAL3D& material, std::initializer_list<unsigned> numbers)
    {
        std::vector<unsigned>& list = indexLists[material];
        list.insert(list.end(), numbers);
    }
};

inline MATERIAL3D material(const char* name, const char* texture = nullptr)
{
    MATERIAL3D m;
    m.setName(name);
    if (texture) {
        m.texture = texture;
        m.hasTexture = true;
    }
    return m;
}

// A unit cube with corners (0 or 1, 0 or 1, 0 or 1): 8 vertices, 12 triangles, vertex
// i at x = bit 2, y = bit 1, z = bit 0 of i; so vertex 4 is (1, 0, 0).
inline void addCube(MeshObject& object, const MATERIAL3D& m)
{
    for (int i = 0; i < 8; ++i)
        object.addVertex(float((i >> 2) & 1), float((i >> 1) & 1), float(i & 1), float((i >> 2) & 1), float(i & 1));
    object.addIndices(m, {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                          2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3});
}

// A small house in the scene manager's drawing list: four walls around a 400 x 300 room
// with their meshes, the ground slab around them, the room's
// floor and a textured piece of furniture read from a 3DS file, turned and moved; and two
// lights. Everything leaves the drawing list and the lights again with the fixture.
class HouseScene
{
public:
    static constexpr int wallTriangles = 4 * 9 * 2;  // nine quads per wall without openings
    static constexpr int floorTriangles = 2 + 2;  // ground slab and room floor
    static constexpr int furnitureTriangles = 12;

    HouseScene()
    {
        const CPlanPoint ring[4] = {CPlanPoint(0, 0), CPlanPoint(400, 0), CPlanPoint(400, 300), CPlanPoint(0, 300)};
        QVector<CWall*> list;
        for (int i = 0; i < 4; ++i) {
            walls.push_back(std::make_unique<CWall>());
            CWall* wall = walls.back().get();
            const CPlanPoint ends[2] = {ring[i], ring[(i + 1) % 4]};
            wall->setEndPoints(ends, 2);
            wall->buildMesh(0, 10000.0, 1000.0);
            list.append(wall);
        }
        ground.fitToWalls(list);
        ground.buildGroundMesh(100.0, 100.0);
        CRgn region;
        region.createPolygonRgn(ring, 4, ALTERNATE);
        roomFloor.setPolygon(ring, 4, region);
        roomFloor.area = 400.0 * 300.0;
        roomFloor.buildTiledMesh();
        region.deleteObject();

        modelPath = testpaths::sourceDir() + QStringLiteral("/tests/data/models/cube_with_diffuse_texture.3DS");
        loaded = Utils::instance()->load3DS(&furniture, modelPath);
        furniture.applyCatalogueScale();
        furniture.x = 200.0;
        furniture.z = 150.0;
        furniture.angle = 45.0;
        furniture.updateTransform();

        m_savedLights = g_sceneMan->getLights();
        g_sceneMan->getLights().assign(2, CLight());
        g_sceneMan->getLights()[1].setPosition(200.0f, 250.0f, 150.0f, 1.0f);
        for (auto& wall : walls)
            g_sceneMan->addObject(wall.get());
        g_sceneMan->addObject(&ground);
        g_sceneMan->addObject(&roomFloor);
        g_sceneMan->addObject(&furniture);
    }

    ~HouseScene()
    {
        for (auto& wall : walls)
            g_sceneMan->removeObject(wall.get(), false);
        g_sceneMan->removeObject(&ground, false);
        g_sceneMan->removeObject(&roomFloor, false);
        g_sceneMan->removeObject(&furniture, false);
        g_sceneMan->getLights() = m_savedLights;
    }

    // Distinct materials over the drawing list: those that differ in name, picture or
    // colour. Each is written once.
    int distinctMaterials() const
    {
        QSet<QByteArray> seen;
        for (const CObject* object : g_sceneMan->objects()) {
            for (const auto& entry : object->indexLists) {
                const MATERIAL3D& m = entry.first;
                seen.insert(QByteArray::fromStdString(m.name) + '|' + QByteArray::fromStdString(m.texture) + '|' +
                            QByteArray::number(m.diffuse[0]) + ',' + QByteArray::number(m.diffuse[1]) + ',' +
                            QByteArray::number(m.diffuse[2]) + '|' + QByteArray::number(m.ambient[0]) + ',' +
                            QByteArray::number(m.ambient[1]) + ',' + QByteArray::number(m.ambient[2]));
            }
        }
        return int(seen.size());
    }

    // Distinct material names over the drawing list.
    int distinctMaterialNames() const
    {
        QSet<QByteArray> names;
        for (const CObject* object : g_sceneMan->objects()) {
            for (const auto& entry : object->indexLists)
                names.insert(QByteArray::fromStdString(entry.first.name));
        }
        return int(names.size());
    }

    // The 3DS readers for the furniture, before anything that loads a model.
    ModelReaders readers;
    ModelSource::Scope readersInstalled{&readers};
    std::vector<std::unique_ptr<CWall>> walls;
    CFloor ground;
    CFloor roomFloor;
    CFurniture furniture;
    QString modelPath;
    bool loaded = false;

private:
    std::vector<CLight> m_savedLights;
};

// ---- 3DS files ----

inline std::uint16_t u16(const QByteArray& d, qsizetype at)
{
    return std::uint16_t(std::uint8_t(d[at]) | (std::uint8_t(d[at + 1]) << 8));
}
inline std::uint32_t u32(const QByteArray& d, qsizetype at)
{
    return std::uint32_t(u16(d, at)) | (std::uint32_t(u16(d, at + 2)) << 16);
}
inline float f32(const QByteArray& d, qsizetype at)
{
    const std::uint32_t v = u32(d, at);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// One chunk of a 3DS file and the chunks inside it.
struct Chunk
{
    std::uint16_t id = 0;
    qsizetype offset = 0;    // of its header
    std::uint32_t length = 0;
    qsizetype dataOffset = 0;  // first byte after the header
    std::vector<Chunk> children;

    const Chunk* child(std::uint16_t wanted, int nth = 0) const
    {
        for (const Chunk& c : children) {
            if (c.id == wanted && nth-- == 0)
                return &c;
        }
        return nullptr;
    }
    int count(std::uint16_t wanted) const
    {
        int n = 0;
        for (const Chunk& c : children)
            n += c.id == wanted ? 1 : 0;
        return n;
    }
};

// Bytes of a chunk's own data before its sub-chunks; -1 for chunks without sub-chunks.
inline qsizetype prefixOf(const QByteArray& d, const Chunk& c)
{
    switch (c.id) {
    case 0x4D4D: case 0x3D3D: case 0xAFFF: case 0xA010: case 0xA020: case 0xA030: case 0xA040:
    case 0xA050: case 0xA200: case 0x4100: case 0x4625:
        return 0;
    case 0x4000:
        return qsizetype(std::strlen(d.constData() + c.dataOffset)) + 1;
    case 0x4120:
        return 2 + 8 * qsizetype(u16(d, c.dataOffset));
    case 0x4600:
        return 12;
    default:
        return -1;
    }
}

// Reads chunks from `from` to `to`, which they must fill exactly; records a test failure
// where a length does not match the bytes its chunk holds.
inline std::vector<Chunk> readChunks(const QByteArray& d, qsizetype from, qsizetype to)
{
    std::vector<Chunk> out;
    qsizetype at = from;
    while (at < to) {
        if (at + 6 > to) {
            ADD_FAILURE() << "chunk header past its parent at " << at;
            break;
        }
        Chunk c;
        c.id = u16(d, at);
        c.length = u32(d, at + 2);
        c.offset = at;
        c.dataOffset = at + 6;
        if (c.length < 6 || at + qsizetype(c.length) > to) {
            ADD_FAILURE() << std::hex << "chunk 0x" << c.id << " length " << std::dec << c.length
                          << " does not fit its parent";
            break;
        }
        const qsizetype prefix = prefixOf(d, c);
        if (prefix >= 0)
            c.children = readChunks(d, c.dataOffset + prefix, at + c.length);
        at += c.length;
        out.push_back(std::move(c));
    }
    if (at != to)
        ADD_FAILURE() << "chunks end at " << at << ", parent at " << to;
    return out;
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The root chunk of a whole file, every length checked.
inline Chunk readTree(const QByteArray& d)
{
    Chunk root;
    root.children = readChunks(d, 0, d.size());
    return root;
}

inline QByteArray textAt(const QByteArray& d, qsizetype at)
{
    return QByteArray(d.constData() + at);
}

// ---- The outside reader ----

struct AssimpInfo
{
    bool ok = false;
    QString output;
    int meshes = -1;
    int materials = -1;
    int vertices = -1;
    int faces = -1;
    int lights = -1;
};

inline int assimpNumber(const QString& text, const char* label)
{
    const QRegularExpression re(QStringLiteral("^%1:\\s+(\\d+)").arg(QLatin1String(label)),
                                QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// "assimp info" of a file: raw import (no post-processing) for the counts, and the full
// import with its validation must succeed too. Raw imports count one vertex per face corner.
inline AssimpInfo assimpInfo(const QString& file)
{
    AssimpInfo info;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("assimp"));
    if (program.isEmpty()) {
        info.output = QStringLiteral("assimp not found (package assimp-utils)");
        return info;
    }
    for (bool raw : {false, true}) {
        ChildProcess p;
        p.mergeErrorIntoOutput();
        QStringList args{QStringLiteral("info"), file};
        if (raw)
            args << QStringLiteral("--raw");
        if (!p.start(program, args)) {
            info.output = QStringLiteral("assimp did not start: ") + p.errorString();
            return info;
        }
        if (!p.waitForFinished(120000)) {
            info.output = QStringLiteral("assimp did not finish");
            return info;
        }
        info.output = QString::fromLocal8Bit(p.readAllStandardOutput());
        if (p.exitStatus() != ChildProcess::NormalExit || p.exitCode() != 0
            || !info.output.contains(QStringLiteral("Importing file ...                   OK")))
            return info;
    }
    info.ok = true;
    info.meshes = assimpNumber(info.output, "Meshes");
    info.materials = assimpNumber(info.output, "Materials");
    info.vertices = assimpNumber(info.output, "Vertices");
    info.faces = assimpNumber(info.output, "Faces");
    info.lights = assimpNumber(info.output, "Lights");
    return info;
}

// A folder path relative to the current folder (the tests run in the working folder).
inline QString relativeToCurrent(const QString& path)
{
    return QDir::current().relativeFilePath(path);
}

} // namespace exportfix
