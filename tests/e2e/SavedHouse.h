/*
 * Turns a saved house XML file into plain structs that a test can compare. A single forward pass
 * keeps a stack of open element names, and each start tag is handled by its own name and that of
 * its parent. A Wall, Room or Furniture directly under TessalyProject appends a fresh entry, and
 * the child elements that follow fill in the last entry appended. Nothing is thrown: failures end
 * up in the error text, so callers check that before relying on the lists.
 */
#pragma once
// A saved house file as an outside reader sees it (QXmlStreamReader, not the program's own
// reader): walls with their openings and wall materials, rooms with their floors, furniture.
#include <QFile>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

struct SavedHouse
{
    struct Opening
    {
        QString filePath;
        double position = 0.0;
    };
    struct Wall
    {
        QPointF start, end;
        QList<Opening> doors, windows;
        QString materialPaths;   // the WallMaterial's matPath, empty when none
    };
    struct Room
    {
        // The ids stay one string, trimmed at the ends but not split, so "0 1 2 3 " in the file
        // becomes "0 1 2 3".
        QString wallIds;
        QString floorPath;
    };
    struct Piece
    {
        double x = 0.0, y = 0.0, z = 0.0, angle = 0.0;
        QString filePath;
    };

    // Entries keep the order of their elements in the file.
    QList<Wall> walls;
    QList<Room> rooms;
    QList<Piece> furniture;
    // Empty after a complete read. After an XML error the lists still hold whatever was parsed
    // before it.
    QString error;

    static SavedHouse read(const QString& path)
    {
        SavedHouse house;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            house.error = QStringLiteral("cannot open ") + path;
            return house;
        }
        QXmlStreamReader xml(&file);
        QStringList open;   // the elements we are inside of
        // Points into the door or window list of the last wall. It is set again after each append,
        // because growing a list may move its elements.
        Opening* opening = nullptr;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                // Only end tags that the loop itself reads are popped here; those consumed by
                // readElementText are popped where it is called.
                if (!open.isEmpty())
                    open.removeLast();
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QString name = xml.name().toString();
            // Taken before this element is pushed, so the top of the stack is still the enclosing
            // element. For a filePath inside a door the stack is TessalyProject, Wall, WallDoor,
            // and the parent is WallDoor.
            const QString parent = open.isEmpty() ? QString() : open.last();
            const QXmlStreamAttributes a = xml.attributes();
            open.append(name);
            if (name == QLatin1String("Wall") && parent == QLatin1String("TessalyProject")) {
                house.walls.append(Wall());
            } else if (parent == QLatin1String("Wall") && !house.walls.isEmpty()) {
                Wall& w = house.walls.last();
                // A missing or non-numeric coordinate becomes 0.0 without setting the error.
                if (name == QLatin1String("startPoint"))
                    w.start = QPointF(a.value(QLatin1String("x")).toDouble(), a.value(QLatin1String("y")).toDouble());
                else if (name == QLatin1String("endPoint"))
                    w.end = QPointF(a.value(QLatin1String("x")).toDouble(), a.value(QLatin1String("y")).toDouble());
                else if (name == QLatin1String("WallMaterial"))
                    w.materialPaths = a.value(QLatin1String("matPath")).toString();
                else if (name == QLatin1String("WallDoor") || name == QLatin1String("WallWindow")) {
                    QList<Opening>& list = name == QLatin1String("WallDoor") ? w.doors : w.windows;
                    list.append(Opening());
                    opening = &list.last();
                }
            } else if ((parent == QLatin1String("WallDoor") || parent == QLatin1String("WallWindow")) && opening) {
                // The element's text is read to its end tag.
                if (name == QLatin1String("filePath")) {
                    opening->filePath = xml.readElementText().trimmed();
                    // readElementText has already consumed the end tag, so the loop won't see it.
                    // Without this pop, filePath would stay on the stack and be taken as the
                    // parent of the next sibling.
                    open.removeLast();
                } else if (name == QLatin1String("position")) {
                    opening->position = xml.readElementText().trimmed().toDouble();
                    open.removeLast();
                }
            } else if (name == QLatin1String("Room") && parent == QLatin1String("TessalyProject")) {
                house.rooms.append(Room());
            } else if (parent == QLatin1String("Room") && !house.rooms.isEmpty()) {
                if (name == QLatin1String("RelatedWallIds"))
                    house.rooms.last().wallIds = a.value(QLatin1String("ids")).toString().trimmed();
                else if (name == QLatin1String("Floor"))
                    house.rooms.last().floorPath = a.value(QLatin1String("matPath")).toString();
            } else if (name == QLatin1String("Furniture") && parent == QLatin1String("TessalyProject")) {
                house.furniture.append(Piece());
            } else if (parent == QLatin1String("Furniture") && !house.furniture.isEmpty()) {
                Piece& p = house.furniture.last();
                if (name == QLatin1String("center")) {
                    p.x = a.value(QLatin1String("x")).toDouble();
                    p.y = a.value(QLatin1String("y")).toDouble();
                    p.z = a.value(QLatin1String("z")).toDouble();
                } else if (name == QLatin1String("yAngle")) {
                    p.angle = xml.readElementText().trimmed().toDouble();
                    open.removeLast();
                } else if (name == QLatin1String("filePath")) {
                    p.filePath = xml.readElementText().trimmed();
                    open.removeLast();
                }
            }
        }
        // Malformed or truncated XML also ends the loop, so only this check tells it from a normal
        // end of file.
        if (xml.hasError())
            house.error = xml.errorString();
        return house;
    }

    int doorCount() const
    {
        int n = 0;
        for (const Wall& w : walls)
            n += int(w.doors.size());
        return n;
    }
    int windowCount() const
    {
        int n = 0;
        for (const Wall& w : walls)
            n += int(w.windows.size());
        return n;
    }
};
