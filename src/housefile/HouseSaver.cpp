#include "housefile/HouseSaver.h"

#include "housefile/FurnitureXMLStrategy.h"
#include "housefile/HouseLimits.h"
#include "housefile/HouseXml.h"
#include "housefile/RoomXMLStrategy.h"
#include "housefile/WallXMLStrategy.h"
#include "platform/AtomicFileWriter.h"

#include <tinyxml2.h>

#include <cstdio>

void HouseSaver::compose(tinyxml2::XMLDocument* doc)
{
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

bool HouseSaver::writeAtomically(const QString& path, const QByteArray& bytes, QString* error, QString* reason)
{
    return AtomicFileWriter::write(path, bytes, error, reason);
}

QString HouseSaver::limitRefusal(const tinyxml2::XMLDocument& doc, const QByteArray& bytes)
{
    const QString counts = HouseLimits::refusal(HouseLimits::count(doc.RootElement()));
    return counts.isEmpty() ? HouseLimits::fileRefusal(bytes.size()) : counts;
}

bool HouseSaver::save(const QString& path, QString* error, QString* reason)
{
    tinyxml2::XMLDocument doc;
    compose(&doc);
    const QByteArray bytes = HouseXml::printDocument(doc);
    const QString beyond = limitRefusal(doc, bytes);
    if (reason)
        *reason = beyond;
    if (!beyond.isEmpty()) {
        if (error)
            *error = beyond;
        return false;
    }
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return writeAtomically(path, bytes, error, reason);
}
