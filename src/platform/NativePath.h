#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

// File names as the file system holds them: bytes.
//
// Qt turns names into text and back as UTF-8, which loses every name that is not UTF-8: files
// written by the older Windows program carry GB18030 names (a folder copied from it keeps
// them), and Qt can neither list nor open them. These functions go by the bytes instead:
//
//   - decode: a name's text, component by component: a component that is valid UTF-8 reads as
//     UTF-8, one that is GB18030 (every byte part of a character that encodes back to the same
//     bytes) as GB18030, as the house file's own values do, and any other as Latin-1, so that
//     no name loses a byte (a Latin-1 "café" from another machine);
//   - encode: the bytes of the entry that a text names: component by component from the
//     start, the UTF-8 bytes when such an entry exists, else the GB18030 or Latin-1 bytes when
//     those exist; a component that exists in no form (a name still to be made) is UTF-8.
//
// So a name listed with decode opens with encode, a path read from an old house file as
// GB18030 text finds its GB18030-named file, and a new file is always named in UTF-8.
// Reading and writing go through the encoded bytes (POSIX calls), never through QFile's own
// name conversion.
namespace NativePath
{
QString decode(const QByteArray& bytes);
// One component's text (no '/').
QString decodeName(const QByteArray& name);
QByteArray encode(const QString& path);

// A path as Qt spells it (its file dialog, QDir), where every byte of a name that is not
// UTF-8 became U+FFFD, turned back into the entry's own name (decoded): each component that
// does not exist as spelled is matched against the names in its folder as Qt would spell
// them. A path that exists as spelled, or matches nothing, comes back unchanged.
QString fromQtName(const QString& path);

// A file as the file system knows it: its absolute path with every link, "." and ".." resolved
// (bytes, never decoded, so that two names that decode alike stay two files), its size and the
// time of its last change in nanoseconds.
struct FileIdentity
{
    QByteArray canonical;
    qint64 size = -1;
    qint64 modifiedNs = 0;
};
// False when `bytes` names nothing that exists.
bool identify(const QByteArray& bytes, FileIdentity* out);

bool exists(const QString& path);
bool isFile(const QString& path);
bool isDir(const QString& path);

// Opens the file for reading into file (which takes the descriptor and closes it). False
// when it cannot be opened.
bool openForReading(QFile& file, const QString& path);

// The file below folder (bytes as the file system holds them; empty stands for the current
// folder) that relative names (text, components separated by '/'): component by component the
// entry whose decoded name is the component, else the first (by bytes) that equals it ignoring
// letter case. Its bytes, folder included; empty when a component matches nothing or the last
// is not a regular file. The folder itself is never decoded, so a name that no text spells
// (Latin-1 bytes, say) still leads to its files.
QByteArray findFileBelow(const QByteArray& folder, const QString& relative);

// The whole file. False with *error when it cannot be opened or read, and when it is larger
// than maxBytes (then *error is empty and *size holds its size, for the caller's message).
bool readFile(const QString& path, qint64 maxBytes, QByteArray* out, QString* error, qint64* size = nullptr);

// The names (decoded) of the regular files in dir whose names end with one of suffixes,
// compared without regard to case; sorted. Empty when dir cannot be read.
QStringList fileNames(const QString& dir, const QStringList& suffixes);

// The entries of a folder (not "." and ".."), by their decoded names, as a file dialog lists
// them: sub-folders (links followed) and everything else. Empty when dir cannot be read.
struct Entry
{
    QString name;
    bool isDir = false;
    qint64 size = 0;
    qint64 modifiedSeconds = 0;
};
QList<Entry> entries(const QString& dir);

// The program's arguments, decoded (QCoreApplication::arguments() loses names that are not
// UTF-8).
QStringList arguments(int argc, char** argv);
} // namespace NativePath
