#pragma once
#include <QByteArray>
#include <QString>

namespace tinyxml2 {
class XMLDocument;
}

// Writes the open house document (g_house) into a house file, without any window.
//
// The document is composed with one fresh strategy of each kind, in the file's order: the
// walls with their openings and materials followed by ViewCenter, the furniture, the rooms.
// The file is written next to its target under a temporary name and renamed over the target
// only once every byte has been written and flushed, so a save that fails (a full disk, a
// read-only or missing folder, a size limit) leaves whatever file was there byte for byte as
// it was, and no temporary file behind.
class HouseSaver
{
public:
    // Fills an empty document with the house: declaration, root, walls, ViewCenter,
    // furniture, rooms.
    static void compose(tinyxml2::XMLDocument* doc);
    // The house file's bytes as compose() and tinyxml2's printer give them.
    static QByteArray houseBytes();

    // Writes bytes to path through a temporary file beside it. False, with the reason in
    // *error (for the log) and in *reason (for the person, in Chinese), when anything failed;
    // the target is then untouched.
    static bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                                QString* reason = nullptr);
    // Composes the house, prints it on standard output and writes it atomically to path.
    // A house beyond the bounds of housefile/HouseLimits.h (counted in the composed file, and
    // the file's size), or whose file the reader would refuse (HouseFileReader's bounds on
    // values), is not written, so every saved file opens again. False, with the
    // person's reason in *reason (the bound, or why the file could not be written) and the
    // log's in *error.
    static bool save(const QString& path, QString* error = nullptr, QString* reason = nullptr);
    // The user's message when a composed house file is beyond the bounds; empty when within.
    static QString limitRefusal(const tinyxml2::XMLDocument& doc, const QByteArray& bytes);
    // The user's message when the bytes of a house file would not open again (parsed and
    // checked as opening does them); empty when they would. *detail gets the reader's reason.
    static QString readBackRefusal(const QByteArray& bytes, QString* detail = nullptr);
};
