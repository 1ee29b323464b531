#pragma once
#include <QList>
#include <QString>

// The tile list "./model/title.txt": one record per downloaded floor or wall tile, a picture
// path without blanks, its length and its width in whole millimetres, separated by white
// space ("path length width", one record a line as ModelFolder::appendTileLine writes it).
//
// The file comes from disk and may be damaged or written by something else, so it is read
// as hostile: the path of a record holds at most maxPathBytes bytes (a longer one leaves its
// record out), both numbers must be whole decimal numbers of the int range, and the first
// record that is short or malformed ends the list (the records before it stay).
class TileList
{
public:
    struct Record
    {
        QString path;   // '\\' turned into '/'
        int length = 0; // millimetres
        int width = 0;
    };

    static constexpr int maxPathBytes = 103;
    // Larger files are not read at all (a list of thousands of tiles stays far below).
    static constexpr qint64 maxFileBytes = 16 * 1024 * 1024;

    // The records of the file at `path`, in file order; empty when it cannot be opened.
    static QList<Record> read(const QString& path);
    // The records of the file's text.
    static QList<Record> parse(const QByteArray& text);
};
