#pragma once
#include "Scene/Light.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <list>
#include <memory>
#include <vector>

class CObject;
class ExportPictures;

// Writes the whole scene into one Autodesk 3DS file: every object of the drawing list as
// a named triangle mesh in world coordinates (turned back to z up), the materials of every
// object, and the lights after the first. The pictures of textured materials are copied
// beside the file.
//
// A chosen path ./Export/room.3ds gives the folder ./Export/room holding room.3ds and the
// pictures. Layout (all numbers little-endian, chunk lengths include their 6-byte header):
//
//   0x4D4D main: 0x0002 version 3; 0x3D3D editor: 0x3D3E mesh version 3, then
//     per object and material: 0xAFFF (0xA000 name, 0xA010/0xA020/0xA030 colours as 0x0010
//       float colour, 0xA040 shininess and 0xA050 transparency as 0x0031 float percentage,
//       0xA200 with 0xA300 picture name when textured),
//     per object: 0x4000 "Object_k" with 0x4100 (0x4110 vertices, 0x4140 texture
//       coordinates, 0x4120 faces with one 0x4130 group per material),
//     per light but the first: 0x4000 "Light_k" with 0x4600 (position, 0x0010 colour, 0x4625).
//
// The format counts vertices and triangles in 16 bits: an object with more than 65535 of
// either is written as several object chunks "Object_k_1", "Object_k_2", ..., each with
// its own vertices. Texture coordinates, when an object has any, are written one pair per
// vertex (missing pairs are 0, 0). Faces naming a vertex the object does not have are left
// out. Lights are turned to z up like the meshes.
//
// Failures (the file or folder cannot be created, a picture cannot be written, a write
// error, an empty scene) make exportScene return false; errorString() and problems() say
// what went wrong. A picture that cannot be found is reported, not copied.
class C3DSExporter
{
public:
    explicit C3DSExporter(const QString& path);
    ~C3DSExporter();
    C3DSExporter(const C3DSExporter&) = delete;
    C3DSExporter& operator=(const C3DSExporter&) = delete;

    // Writes the file and closes it. False on an empty scene or any failure.
    bool exportScene(std::list<CObject*> objects, std::vector<CLight> lights);

    // Bytes inside the 3D editor chunk after its mesh-version chunk.
    std::uint64_t computeContentSize(std::list<CObject*> objects, std::vector<CLight> lights);
    bool writeMaterials(std::list<CObject*> objects);
    bool writeObjects(std::list<CObject*> objects);
    bool writeLights(std::vector<CLight> lights);

    // The 3DS file's path: folder + "/" + name + ".3ds".
    QString filePath() const;
    bool isOpen() const { return m_file != nullptr; }
    // The failure that stopped the export; empty when there was none.
    QString errorString() const { return m_error; }
    // Everything reported: the failure and pictures that could not be found or copied.
    QStringList problems() const;

    QString folder;
    QString name;

    // Most vertices or triangles one object chunk can hold.
    static constexpr unsigned MaxPerChunk = 65535;

private:
    void fail(const QString& text);
    void closeFile();

    std::FILE* m_file = nullptr;
    std::unique_ptr<ExportPictures> m_pictures;
    QString m_error;
    QStringList m_problems;
};
