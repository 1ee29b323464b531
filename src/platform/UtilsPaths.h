#pragma once
#include <QString>

// Path helpers for names that come from files, events and the network (old house files
// and models carry Windows separators and upper-case 8.3 names).
class UtilsPaths
{
public:
    // Turns every '\\' of s into '/', in s itself, and returns a copy of the result.
    static QString toForwardSlashes(QString& s);
    // s in the local 8-bit encoding, in a new buffer from malloc that the caller releases
    // with free (also for an empty s).
    static char* toLocal8BitCopy(const QString& s);
    // The file at path, or else the one file of its folder whose name differs only in letter
    // case (the first in name order when several do); empty when there is none. Only the
    // last part of the path is matched this way.
    static QString findFileIgnoringCase(const QString& path);
};
