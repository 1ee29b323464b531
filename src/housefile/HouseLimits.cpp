/*
 * Counts the parts of a parsed house document and words a message for the user when a count or a
 * file size is beyond its bound. count() only walks the tree and refusal() only compares numbers,
 * so a document being saved and one being opened can be judged alike. An empty string means
 * accepted, and callers test it with isEmpty().
 */
#include "housefile/HouseLimits.h"

#include <QCoreApplication>
#include <QString>

#include <tinyxml2.h>

#include <cstring>

namespace HouseLimits
{
namespace {

bool hasTrimmedName(const tinyxml2::XMLElement* e, const char* name)
{
    return QString::fromUtf8(e->Name()).trimmed() == QLatin1String(name);
}

QString tr(const char* text)
{
    return QCoreApplication::translate("HouseLimits", text);
}

} // namespace

Counts count(const tinyxml2::XMLElement* root)
{
    Counts c;
    if (!root)
        return c;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* name = e->Name();
        if (std::strcmp(name, "Wall") == 0) {
            ++c.walls;
            // The wall reader accepts padded names for openings.
            for (const tinyxml2::XMLElement* o = e->FirstChildElement(); o; o = o->NextSiblingElement()) {
                if (hasTrimmedName(o, "WallWindow") || hasTrimmedName(o, "WallDoor"))
                    ++c.openings;
            }
        } else if (std::strcmp(name, "Furniture") == 0) {
            ++c.furniture;
        } else if (std::strcmp(name, "Room") == 0) {
            ++c.rooms;
        }
    }
    return c;
}

QString refusal(const Counts& counts)
{
    // The bounds are inclusive: 20,000 walls pass and 20,001 are refused. With several counts too
    // large, only the first in this order is named.
    if (counts.walls > maxWalls)
        return tr("房型过大：有 %1 面墙，最多可有 %2 面。").arg(counts.walls).arg(maxWalls);
    if (counts.openings > maxOpenings)
        return tr("房型过大：有 %1 个门窗，最多可有 %2 个。").arg(counts.openings).arg(maxOpenings);
    if (counts.furniture > maxFurniture)
        return tr("房型过大：有 %1 件家具，最多可有 %2 件。").arg(counts.furniture).arg(maxFurniture);
    if (counts.rooms > maxRooms)
        return tr("房型过大：有 %1 个房间，最多可有 %2 个。").arg(counts.rooms).arg(maxRooms);
    return QString();
}

QString fileRefusal(long long bytes)
{
    if (bytes <= maxFileBytes)
        return QString();
    const double mib = 1024.0 * 1024.0;
    // A megabyte here is 1024 * 1024 bytes: a file of 50,331,648 bytes is reported as 48.0 MB
    // against a bound of 32 MB.
    return tr("房型文件过大：%1 MB，最大可为 %2 MB。")
        .arg(double(bytes) / mib, 0, 'f', 1)
        .arg(double(maxFileBytes) / mib, 0, 'f', 0);
}

} // namespace HouseLimits
