#pragma once
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QVector2D>
#include <QVector3D>
#include <array>

// A small writer of Autodesk 3DS model files, enough for the sample catalogue: named
// triangle meshes with texture coordinates and one material each, and materials with
// colours, shininess, transparency and a texture map. Coordinates are written as given
// (3DS is z-up); faces are counter-clockwise seen from outside.
//
// Chunks written: 0x4D4D main (0x0002 version 3), 0x3D3D editor (0x3D3E mesh version,
// 0xAFFF materials with 0xA000 name, 0xA010/0xA020/0xA030 colours as 0x0011 24-bit
// colour, 0xA040/0xA050 as 0x0030 percentage, 0xA200 texture map with 0x0030 and 0xA300
// file name; 0x0100 master scale; 0x4000 objects holding 0x4100 triangle meshes with
// 0x4110 vertices, 0x4120 faces with their 0x4130 material group, 0x4140 texture
// coordinates and 0x4160 local axes).
//
// This writer stands in until the program's own 3DS exporter exists; the sample
// catalogue should then be written by that exporter.
class TdsWriter
{
public:
    struct Material
    {
        QString name;
        QColor ambient;
        QColor diffuse;
        QColor specular;
        int shininess = 20;     // percent
        int transparency = 0;   // percent
        QString textureFile;    // picture beside the model; empty for none
    };

    struct Mesh
    {
        QString name;
        QList<QVector3D> vertices;
        QList<QVector2D> texCoords;   // one per vertex
        QList<std::array<quint16, 3>> faces;
        QString material;
    };

    void addMaterial(const Material& material) { materials.append(material); }
    void addMesh(const Mesh& mesh) { meshes.append(mesh); }
    const QList<Mesh>& meshList() const { return meshes; }
    const QList<Material>& materialList() const { return materials; }

    // The file's bytes; empty when a mesh breaks the format's limits (more than 65535
    // vertices or faces, texture coordinates not one per vertex, a face index out of
    // range, names of 255 bytes or more, or a material that is not defined).
    QByteArray toBytes() const;
    bool save(const QString& path) const;

private:
    QList<Material> materials;
    QList<Mesh> meshes;
};
