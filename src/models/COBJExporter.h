#pragma once
#include <QString>
#include <QStringList>

#include <cstdio>
#include <list>
#include <memory>

class CObject;
class ExportPictures;

// Writes the whole scene as a Wavefront OBJ file with its material library (MTL) and
// copies the texture pictures into a "picture" folder beside them. Every object of the
// drawing list becomes one group in world coordinates with y up; its faces are listed
// material by material, quads for walls, triangles otherwise.
//
// A chosen path ./Export/room.obj gives ./Export/room/room.obj, ./Export/room/room.mtl
// and the folder ./Export/room/picture.
//
// Each object writes one "v", one "vt" and one "vn" line per vertex of its position
// stream (missing texture coordinates are 0 0, missing normals 0 1 0, normals turned
// with the object), so that the "a/a/a" corners of its faces resolve in all three lists.
// Faces that name a vertex the object does not have are left out. Numbers are written
// with four decimals and '.' whatever the locale.
//
// Failures (a file or folder that cannot be created, a picture that cannot be written, a
// write error, an empty scene) make the step return false; errorString() and problems()
// say what went wrong. A picture that cannot be found is reported, not copied.
class COBJExporter
{
public:
    explicit COBJExporter(const QString& path);
    ~COBJExporter();
    COBJExporter(const COBJExporter&) = delete;
    COBJExporter& operator=(const COBJExporter&) = delete;

    // Writes and closes the OBJ file. False on an empty scene or any failure.
    bool exportScene(std::list<CObject*> objects);
    // Writes and closes the MTL file and copies the pictures. False on any failure.
    bool writeMtl(std::list<CObject*> objects);

    QString objPath() const;
    QString mtlPath() const;
    QString errorString() const { return m_error; }
    QStringList problems() const;

    QString folder;
    QString name;
    QString pictureFolder;

private:
    void fail(const QString& text);
    bool finish(std::FILE*& file, bool ok, const QString& path);

    std::FILE* m_obj = nullptr;
    std::FILE* m_mtl = nullptr;
    std::unique_ptr<ExportPictures> m_pictures;
    QString m_error;
    QStringList m_problems;
};
