#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tinyxml2 {
class XMLElement;
}

// What a house file names that the disk lacks, found before the house is loaded.
//
// Read: each Wall child of the root (its first WallMaterial's matPath, sides split at ";",
// paths at ","; then the first filePath of each WallWindow and WallDoor child in child
// order), then each Furniture's first filePath, then each Room's first Floor's matPath
// (split at ","). Names match exactly; empty parts are skipped. Paths are used as they
// stand in the file (with '\\' turned into '/'), relative to the working folder; a path is
// missing when no file or folder of that name exists, and is listed once, in the order
// found.
struct HousePrescan
{
    // The file opened and parsed; otherwise `error` says why and the lists are empty.
    bool parsed = false;
    QString error;
    QStringList missingFiles;
    // The product number of each missing path that names one (see productIdOf), in the
    // same order; paths whose name is not a product number are left out, since nothing
    // can fetch them.
    QStringList productIds;

    static HousePrescan scan(const QString& path);
    // The same for the bytes of a house file already read.
    static HousePrescan scanBytes(const QByteArray& bytes);
    static HousePrescan scanRoot(const tinyxml2::XMLElement* root);

    // The missing-file box's informative text: at most ten paths, the note when there are
    // more, then the three choices.
    QString promptText() const;

    // The file name without folder and without everything from its first "." when that is
    // a product number (digits only); empty otherwise, so the name can never reach a URL
    // or a folder name.
    static QString productIdOf(const QString& path);

    // The most paths the box lists.
    static constexpr int shownPaths = 10;
};
