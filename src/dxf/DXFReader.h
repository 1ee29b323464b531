#pragma once
#include "dxf/DXFExtents.h"
#include "dxf/DXFInput.h"

#include <QString>

#include <string>

class DXFDocument;

// Reads the LINE, CIRCLE and ARC entities of the ENTITIES section of a DXF text file into a
// document: those of the model only (entities of a paper-space sheet, group code 67 = 1, are
// passed over), circles and arcs placed in the world by their extrusion direction. Entities
// whose coordinates are not finite or beyond DXFMeta::coordinateLimit are left out and
// counted, so that the rest of the drawing can still be fitted and shown. The input
// is treated as hostile: every read stays inside the data, and a file that cannot be read
// whole leaves the entities read before the fault in the document and a message in
// errorString().
class DXFReader
{
public:
    // Reads into the given document (the program's one document by default).
    explicit DXFReader(DXFDocument* document = nullptr);

    DXFDocument* document() const { return m_document; }

    // Clears the document and reads the file into it. False, with errorString() set, when the
    // file could not be opened, is empty, binary, malformed or cut off inside a section. A
    // drawing that ends after a closed section without the final EOF is read (a warning goes
    // to the log).
    bool readFile(const QString& path);
    // The same for a file's bytes already in memory.
    bool readData(std::string bytes);

    // A description of what went wrong with the last read (in Chinese); empty after a good read.
    const QString& errorString() const { return m_error; }
    // How many entities of the model the last read left out for coordinates that are not
    // finite or beyond DXFMeta::coordinateLimit (see DXFMeta::hasUsableCoordinates).
    int unusableEntityCount() const { return m_unusableEntities; }

    // The extents of all entities of the document; with no entities the minima are the largest
    // double and the maxima the lowest.
    DXFExtents computeExtents() const;
    void computeExtents(DXFExtents* extents) const { *extents = computeExtents(); }

    // One group-code line and its value line from the reader's input.
    bool readPair(std::string& code, std::string& value, int* lineCount, int* byteOffset);

    // Files larger than this are refused.
    static constexpr qint64 maxFileSize = DXFInput::maxSize;

private:
    bool readEntities(int& lineCount, int& byteOffset);
    bool fail(const QString& message);
    QString inputError() const;

    DXFDocument* m_document;
    DXFInput m_input;
    QString m_error;
    int m_unusableEntities = 0;
};
