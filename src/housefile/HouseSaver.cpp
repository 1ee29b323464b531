/*
 * Turns the open house into file bytes and writes them only when they would open again. save()
 * composes and prints the document, checks its counts and size, then parses the bytes and runs the
 * reader's checks on them. All refusals come before the target is touched, and the atomic writer
 * has the last step.
 */
#include "housefile/HouseSaver.h"

#include "housefile/FurnitureXMLStrategy.h"
#include "housefile/HouseFileReader.h"
#include "housefile/HouseLimits.h"
#include "housefile/HouseXml.h"
#include "housefile/RoomXMLStrategy.h"
#include "housefile/WallXMLStrategy.h"
#include "platform/AtomicFileWriter.h"

#include <QCoreApplication>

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
    // The size is judged only when the counts are within bounds, so a house beyond both gets the
    // message about its parts.
    return counts.isEmpty() ? HouseLimits::fileRefusal(bytes.size()) : counts;
}

QString HouseSaver::readBackRefusal(const QByteArray& bytes, QString* detail)
{
    tinyxml2::XMLDocument doc;
    QString why;
    // checkAll() runs only after a successful parse, so it is given a real root; why holds the
    // reason of whichever step failed.
    if (HouseXml::parseDocument(bytes, doc, &why) && HouseFileReader::checkAll(doc.RootElement(), &why))
        return QString();
    if (detail)
        *detail = why;
    return QCoreApplication::translate("HouseSaver", "房型中有超出可保存范围的数据（如坐标过远），"
                                                     "保存后将无法再次打开，因此未保存，原文件未改动。");
}

bool HouseSaver::save(const QString& path, QString* error, QString* reason)
{
    tinyxml2::XMLDocument doc;
    compose(&doc);
    // The same bytes are checked, echoed and written, so what was tested is what reaches the disk.
    const QByteArray bytes = HouseXml::printDocument(doc);
    QString detail;
    QString beyond = limitRefusal(doc, bytes);
    // The file is read back as opening would read it: a value the reader refuses (a wall
    // moved beyond the plan's bounds) would make a file that never opens again.
    if (beyond.isEmpty()) {
        beyond = readBackRefusal(bytes, &detail);
        if (!beyond.isEmpty())
            detail = QStringLiteral("the saved file would be refused: ") + detail;
    }
    // This also empties *reason when the checks pass, so an old message does not linger before the
    // write.
    if (reason)
        *reason = beyond;
    if (!beyond.isEmpty()) {
        if (error)
            *error = detail.isEmpty() ? beyond : detail;
        return false;
    }
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return writeAtomically(path, bytes, error, reason);
}
