/*
 * Composes the house XML fully in memory, then echoes it to stdout and hands the same bytes to an
 * atomic file write.
 */
#include "app/HouseSaver.h"

#include "housefile/FurnitureXMLStrategy.h"
#include "housefile/HouseXml.h"
#include "housefile/RoomXMLStrategy.h"
#include "housefile/WallXMLStrategy.h"
#include "platform/AtomicFileWriter.h"


#include <tinyxml2.h>

#include <cstdio>

void HouseSaver::compose(tinyxml2::XMLDocument* doc)
{
    // The three strategies all write into this one root, so it is made first.
    tinyxml2::XMLElement* root = initHouseDocument(doc);
    WallXMLStrategy walls;
    walls.write(root);
    FurnitureXMLStrategy furniture;
    furniture.write(root);
    RoomXMLStrategy rooms;
    rooms.write(root);
}

QByteArray HouseSaver::houseBytes()
{
    tinyxml2::XMLDocument doc;
    compose(&doc);
    return HouseXml::printDocument(doc);
}

bool HouseSaver::writeAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    return AtomicFileWriter::write(path, bytes, error);
}

bool HouseSaver::save(const QString& path, QString* error)
{
    const QByteArray bytes = houseBytes();
    // This comes before the file write, so stdout gets the XML even when saving fails; the echo's
    // own result is ignored.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return writeAtomically(path, bytes, error);
}
