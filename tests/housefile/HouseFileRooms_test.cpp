// Room floors: found again by their related-wall ids after room detection on the read walls.
#include "HouseFileFixtures.h"

#include "Scene/Utils.h"
#include "housefile/FurnitureXMLStrategy.h"
#include "housefile/HouseXml.h"
#include "housefile/RoomXMLStrategy.h"
#include "housefile/WallXMLStrategy.h"
#include "rooms/RoomDetection.h"

#include <tinyxml2.h>

using namespace housefixtures;

namespace {

// Checks that a floor's tile data finds its room again after the house is saved and loaded. save()
// writes the current house to a file, the test swaps in an empty house, and read() loads the walls
// and then the stored rooms. The results are checked as events in floorEvents, which carry the
// index of the room they belong to. Events from one load must be released before the next load is
// checked.
class HouseFileRooms : public HouseFileTest
{
protected:
    // Two rooms side by side: walls of a 400 x 300 box split by a wall at x = 200.
    void buildTwoRooms()
    {
        // The outer walls are cut at x = 200 so that the dividing wall, number 6, meets them at
        // end points. Walls 0, 4, 5 and 6 bound the left room and 1, 2, 3 and 6 the right one, so
        // the rooms share a wall but differ in their ids.
        const int pts[][4] = {{0, 0, 200, 0},     {200, 0, 400, 0},   {400, 0, 400, 300},
                              {400, 300, 200, 300}, {200, 300, 0, 300}, {0, 300, 0, 0},
                              {200, 0, 200, 300}};
        for (const auto& p : pts) {
            CWall* w = newWall(p[0], p[1], p[2], p[3]);
            w->createModel();
            house->walls.append(w);
        }
        RoomDetection::detectRooms();
    }

    QString save()
    {
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* root = initHouseDocument(&doc);
        WallXMLStrategy().write(root);
        FurnitureXMLStrategy().write(root);
        RoomXMLStrategy().write(root);
        const QString path = dir.filePath(QStringLiteral("rooms.xml"));
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which does not compile in
        // a function returning QString.
        EXPECT_TRUE(HouseXml::saveDocument(doc, path));
        return path;
    }

    bool read(const QString& path)
    {
        tinyxml2::XMLDocument doc;
        if (!HouseXml::loadDocument(path, doc, nullptr))
            return false;
        WallXMLStrategy walls;
        RoomXMLStrategy rooms;
        // Rooms are matched by wall ids, so the walls must come first; && skips the rooms if the
        // walls fail.
        const bool ok = walls.read(doc.RootElement()) && rooms.read(doc.RootElement());
        deliverEvents();
        return ok;
    }
};

TEST_F(HouseFileRooms, FloorsFindTheirRoomsAgainAndKeepTheirStoredTiles)
{
    buildTwoRooms();
    ASSERT_EQ(house->rooms.size(), 2);
    QStringList ids;
    for (int i = 0; i < 2; ++i) {
        CRoom* room = house->rooms.at(i);
        ASSERT_NE(room->floor, nullptr);
        ids << RoomXMLStrategy::relatedWallIds(room);
        // Without this flag the floor is saved with an empty matPath, whatever its products are.
        room->floor->materialApplied = true;
        room->floor->products = {product(QStringLiteral("model/tex/%1.jpg").arg(i)),
                                 product(QStringLiteral("model/tex/x.jpg"))};
        // Room 0 gets 2, 45.5, 30 and 0.25, room 1 gets 3, 46.5, 31 and 0.5, so swapped floors
        // show. These fractions are exact in binary, which lets EXPECT_EQ compare them.
        room->floor->spliceType = 2 + i;
        room->floor->tileWidth = 45.5 + i;
        room->floor->tileHeight = 30 + i;
        room->floor->setTileAngle(0.25 * (i + 1));
    }
    EXPECT_NE(ids[0], ids[1]);
    const QString path = save();

    replaceHouse(std::make_unique<CHouse>());
    ASSERT_TRUE(read(path));
    ASSERT_EQ(house->walls.size(), 7);
    ASSERT_EQ(house->rooms.size(), 2);
    ASSERT_EQ(floorEvents.size(), 2u);
    // The loop does not rely on the order of events or rooms: the expected numbers follow from the
    // position of the matching id list in ids.
    for (const RoomEvent* e : floorEvents) {
        ASSERT_GE(e->roomIndex, 0);
        ASSERT_LT(e->roomIndex, house->rooms.size());
        // The event names the room whose walls the stored one had.
        const int stored = ids.indexOf(RoomXMLStrategy::relatedWallIds(house->rooms.at(e->roomIndex)));
        ASSERT_GE(stored, 0);
        EXPECT_EQ(e->type, 2 + stored);
        EXPECT_EQ(e->texWidth, 45.5 + stored);
        EXPECT_EQ(e->texHeight, 30.0 + stored);
        EXPECT_EQ(e->angle, 0.25 * (stored + 1));
        EXPECT_EQ(e->matPath, QStringLiteral("model/tex/%1.jpg,model/tex/x.jpg,").arg(stored));
    }
    // Two events naming the same room could both pass the loop; this rules that out.
    EXPECT_NE(floorEvents[0]->roomIndex, floorEvents[1]->roomIndex);
}

TEST_F(HouseFileRooms, StoredRoomsThatMatchNoRoomAreSkipped)
{
    buildTwoRooms();
    const QString path = save();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    // Rooms stored with ids no detected room has, without ids, without a floor, and a floor
    // without Type, sizes or angle.
    const QByteArray extra =
        "<Room><RelatedWallIds ids=\"9 9 \"/><Floor matPath=\"a.jpg,\"/></Room>\n"
        "<Room><Floor matPath=\"b.jpg,\"/></Room>\n"
        "<Room><RelatedWallIds ids=\"0 \"/></Room>\n";
    QByteArray firstRoomIds;
    {
        DocumentLock lock;
        firstRoomIds = RoomXMLStrategy::relatedWallIds(house->rooms.first()).toUtf8();
    }
    const QByteArray bare =
        "<Room><RelatedWallIds ids=\"" + firstRoomIds + "\"/><Floor matPath=\"c.jpg,\"/></Room>\n";
    // Inserted before the closing tag, the extra rooms follow the saved ones, and the bare floor
    // comes last, so its event is expected at the back.
    text.replace("</TessalyProject>", extra + bare + "</TessalyProject>");
    const QString edited = writeFile(QStringLiteral("edited.xml"), text);

    replaceHouse(std::make_unique<CHouse>());
    ASSERT_TRUE(read(edited));
    // The two saved rooms (no material: empty lists) and the bare floor; nothing for the others.
    ASSERT_EQ(floorEvents.size(), 3u);
    const RoomEvent* last = floorEvents.back();
    EXPECT_EQ(last->matPath, QStringLiteral("c.jpg,"));
    EXPECT_EQ(last->type, 0);
    EXPECT_EQ(last->texWidth, 0.0);
    EXPECT_EQ(last->texHeight, 0.0);
    EXPECT_EQ(last->angle, 0.0);
    for (const RoomEvent* e : floorEvents)
        EXPECT_NE(e->matPath, QStringLiteral("a.jpg,"));

    // A house whose walls enclose nothing: every stored floor is skipped.
    replaceHouse(std::make_unique<CHouse>());
    // The three events of the previous load must be gone before the check for an empty list below.
    releaseEvents();
    const QString open = writeFile(
        QStringLiteral("open.xml"),
        "<TessalyProject><Wall><startPoint x=\"0\" y=\"0\"/><endPoint x=\"100\" y=\"0\"/></Wall>"
        "<Room><RelatedWallIds ids=\"\"/><Floor matPath=\"a.jpg,\"/></Room></TessalyProject>");
    // Skipping a stored floor is not an error, so the read still succeeds.
    ASSERT_TRUE(read(open));
    EXPECT_TRUE(house->rooms.isEmpty());
    EXPECT_TRUE(floorEvents.empty());
}

}  // namespace
