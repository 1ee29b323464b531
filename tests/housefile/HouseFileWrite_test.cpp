// The house file as written: element and attribute order, number formats and the lists.
#include "HouseFileFixtures.h"

#include "housefile/FurnitureXMLStrategy.h"
#include "housefile/HouseXml.h"
#include "housefile/RoomXMLStrategy.h"
#include "housefile/WallXMLStrategy.h"

#include <tinyxml2.h>

using namespace housefixtures;

namespace {

// The document the main window saves: walls, then furniture, then rooms.
QByteArray savedDocument()
{
    // A new document per call lets a test save more than once. The strategies append to the same
    // root, so the order of the calls fixes the order of the elements.
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = initHouseDocument(&doc);
    WallXMLStrategy().write(root);
    FurnitureXMLStrategy().write(root);
    RoomXMLStrategy().write(root);
    return HouseXml::printDocument(doc);
}

// Fills the fixture's house by hand and compares the written XML with literal text. Room detection
// is not run here, so the tests can give a room null, repeated or foreign walls directly.
class HouseFileWrite : public HouseFileTest
{
protected:
    // One wall with a door and a window and both faces textured, one piece of furniture, one
    // room with a floor and one without.
    void buildFixtureHouse()
    {
        // The last argument is written as thickness 12. The expected corners lie that far to
        // either side of the axis, at y = -12 and y = 12, so the outline is 24 across.
        CWall* wall = newWall(0, 0, 400, 0, 12);
        // The width counts to either side of the position. In doorOrWindowInWall the door becomes
        // 100 - 80 = 20 and 100 + 80 = 180, the window below 300 - 50 = 250 and 300 + 50 = 350;
        // with the wall's start 0 and length 400 this gives "0 20 180 250 350 400 ".
        CWallDoor* door = wall->addDoor(100, 80);
        // A fatal assertion leaves this method before the null pointer is used; it may stand here
        // because the method returns void.
        ASSERT_NE(door, nullptr);
        door->setHeight(210);
        door->setFilePath(QStringLiteral("model/1100001/1100001.3DS"));
        CWallWindow* window = wall->addWindow(300, 50, false);
        ASSERT_NE(window, nullptr);
        window->setTop(220);
        window->setBottom(95.5);
        window->setFilePath(QStringLiteral("model/门窗/2200001.3DS"));
        // WallMaterial is written only with this flag set. Its attributes join the two faces with
        // ";", while each product path ends in ",", so face 0 gives "model/tex/1.jpg,". Index 0 is
        // written as Face 1.
        wall->materialApplied = true;
        wall->faceProducts[0] = {product(QStringLiteral("model/tex/1.jpg"))};
        wall->faceProducts[1] = {product(QStringLiteral("model/tex/2.jpg")),
                                 product(QStringLiteral("model/tex/3.jpg"))};
        wall->spliceType[1] = 2;
        wall->texWidth[0] = 60;
        wall->texHeight[0] = 60;
        wall->texWidth[1] = 45.5;
        wall->texHeight[1] = 30;
        // Twelve significant digits that must come out unrounded; a six-digit format would write
        // 0.785398.
        wall->textureAngle[1] = 0.785398163397;
        house->walls.append(wall);

        auto* piece = new CFurniture;
        piece->x = 150;
        piece->y = 40;
        piece->z = -100.25;
        piece->angle = 90;
        // The names change in the file: depth 50 is written as width, and width 120 as length.
        // Swapping them back would break the expected text.
        piece->depth = 50;
        piece->elevation = 0;
        piece->width = 120;
        piece->height = 80;
        piece->modelPath = QStringLiteral("model/3300001/3300001.3DS");
        piece->updateTransform();
        house->furniture.append(piece);

        auto* room = new CRoom;
        // The null edge is left out and the repeated wall is listed twice, which gives the ids "0
        // 0 ".
        room->relatedWalls = {wall, nullptr, wall};
        room->floor = new CFloor;
        room->floor->materialApplied = true;
        room->floor->products = {product(QStringLiteral("model/tex/4.jpg"))};
        room->floor->tileWidth = 80;
        room->floor->tileHeight = 80;
        room->floor->setTileAngle(0.5);
        house->roomFloors.append(room->floor);
        house->rooms.append(room);
        // A room without walls and floor is written as a bare Room element, with no
        // RelatedWallIds. It still takes its place in the list.
        house->rooms.append(new CRoom);
    }
};

TEST_F(HouseFileWrite, TheFixtureHouseHasTheExactStructureOfTheFormat)
{
    buildFixtureHouse();
    // The comparison covers the whole text, so indentation, attribute order and line ends count
    // too. The first cornerPoint is repeated as the fifth to close the outline, and the view
    // centre 200, 0 is the middle of the single wall.
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
        "<TessalyProject xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"index1.xsd\">\n"
        "    <Wall>\n"
        "        <startPoint x=\"0\" y=\"0\"/>\n"
        "        <endPoint x=\"400\" y=\"0\"/>\n"
        "        <thickness>12</thickness>\n"
        "        <length>400</length>\n"
        "        <cornerPoint x=\"0\" y=\"-12\"/>\n"
        "        <cornerPoint x=\"0\" y=\"12\"/>\n"
        "        <cornerPoint x=\"400\" y=\"12\"/>\n"
        "        <cornerPoint x=\"400\" y=\"-12\"/>\n"
        "        <cornerPoint x=\"0\" y=\"-12\"/>\n"
        "        <sideSlope>\n"
        "            <side1 x=\"0\" y=\"-1\"/>\n"
        "            <side2 x=\"0\" y=\"-1\"/>\n"
        "        </sideSlope>\n"
        "        <height>300</height>\n"
        "        <normal p1=\"1\" p2=\"0\"/>\n"
        "        <isMainWall flag=\"0\"/>\n"
        "        <doorOrWindowInWall points=\"0 20 180 250 350 400 \"/>\n"
        "        <WallMaterial Face=\"1;2\" Type=\"0;2\" "
        "matPath=\"model/tex/1.jpg,;model/tex/2.jpg,model/tex/3.jpg,\" texWidth=\"60;45.5\" "
        "texHeight=\"60;30\" angle=\"0;0.785398163397\"/>\n"
        "        <WallDoor>\n"
        "            <position>100</position>\n"
        "            <width>80</width>\n"
        "            <bottom>0</bottom>\n"
        "            <height>210</height>\n"
        "            <filePath>model/1100001/1100001.3DS</filePath>\n"
        "        </WallDoor>\n"
        "        <WallWindow>\n"
        "            <position>300</position>\n"
        "            <width>50</width>\n"
        "            <top>220</top>\n"
        "            <bottom>95.5</bottom>\n"
        "            <filePath>model/门窗/2200001.3DS</filePath>\n"
        "        </WallWindow>\n"
        "    </Wall>\n"
        "    <ViewCenter viewCenterX=\"200\" viewCenterY=\"0\"/>\n"
        "    <Furniture>\n"
        "        <center x=\"150\" y=\"40\" z=\"-100.25\"/>\n"
        "        <yAngle>90</yAngle>\n"
        "        <width>50</width>\n"
        "        <bottom>0</bottom>\n"
        "        <length>120</length>\n"
        "        <height>80</height>\n"
        "        <filePath>model/3300001/3300001.3DS</filePath>\n"
        "    </Furniture>\n"
        "    <Room>\n"
        "        <RelatedWallIds ids=\"0 0 \"/>\n"
        "        <Floor matPath=\"model/tex/4.jpg,\" Type=\"0\" texWidth=\"80\" texHeight=\"80\" "
        "angle=\"0.5\"/>\n"
        "    </Room>\n"
        "    <Room/>\n"
        "</TessalyProject>\n";
    EXPECT_EQ(savedDocument().toStdString(), expected.toStdString());
}

TEST_F(HouseFileWrite, SurfacesWithoutMaterialAndEmptyHouses)
{
    // No walls: the view centre is 0, 0 and nothing else is written.
    EXPECT_EQ(savedDocument().toStdString(),
              std::string("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
                          "<TessalyProject xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xsi:noNamespaceSchemaLocation=\"index1.xsd\">\n"
                          "    <ViewCenter viewCenterX=\"0\" viewCenterY=\"0\"/>\n"
                          "</TessalyProject>\n"));

    // A load-bearing wall without openings or material; a floor without material writes an
    // empty product list but keeps its tile data.
    CWall* wall = newWall(-100, 50, -100, 353);
    wall->isMainWall = true;
    // Products without materialApplied: the wall then has no WallMaterial element at all, whereas
    // the floor below keeps its element with an empty matPath.
    wall->faceProducts[0] = {product(QStringLiteral("ignored.jpg"))};
    house->walls.append(wall);
    auto* room = new CRoom;
    room->relatedWalls = {wall};
    room->floor = new CFloor;
    room->floor->products = {product(QStringLiteral("ignored.jpg"))};
    // A negative type is written as it stands, not replaced by 0.
    room->floor->spliceType = -1;
    house->roomFloors.append(room->floor);
    house->rooms.append(room);

    tinyxml2::XMLDocument doc;
    // Parse copies the text into the document, so the temporary byte array may go at the end of
    // this statement. The element pointers below stay valid as long as doc lives.
    ASSERT_EQ(doc.Parse(savedDocument().constData()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* w = doc.RootElement()->FirstChildElement("Wall");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->FirstChildElement("WallMaterial"), nullptr);
    EXPECT_STREQ(w->FirstChildElement("isMainWall")->Attribute("flag"), "1");
    // The length is 353 - 50 = 303, and without openings just the two ends are listed.
    EXPECT_STREQ(w->FirstChildElement("doorOrWindowInWall")->Attribute("points"), "0 303 ");
    const tinyxml2::XMLElement* centre = doc.RootElement()->FirstChildElement("ViewCenter");
    EXPECT_STREQ(centre->Attribute("viewCenterX"), "-100");
    // The middle of the wall's y range, (50 + 353) / 2 = 201.5.
    EXPECT_STREQ(centre->Attribute("viewCenterY"), "201.5");
    const tinyxml2::XMLElement* floor =
        doc.RootElement()->FirstChildElement("Room")->FirstChildElement("Floor");
    EXPECT_STREQ(floor->Attribute("matPath"), "");
    EXPECT_STREQ(floor->Attribute("Type"), "-1");
    EXPECT_STREQ(doc.RootElement()->FirstChildElement("Room")->FirstChildElement("RelatedWallIds")
                     ->Attribute("ids"),
                 "0 ");
}

TEST_F(HouseFileWrite, RelatedWallIdsListEachWallOncePerEdgeInWallOrder)
{
    CWall* a = newWall(0, 0, 100, 0);
    CWall* b = newWall(100, 0, 100, 100);
    CWall* c = newWall(100, 100, 0, 100);
    // An id is the position in this list, so a is 0, b is 1 and c is 2.
    house->walls = {a, b, c};
    CRoom room;
    struct Case
    {
        QVector<CWall*> edges;
        const char* ids;
    };
    // The second case shows the ids sorted by wall, not by edge: c, a, null, b gives "0 1 2 ". In
    // the third, b bounds two edges and so appears twice.
    const Case cases[] = {
        {{}, ""},
        {{c, a, nullptr, b}, "0 1 2 "},
        {{b, b, a}, "0 1 1 "},
        {{nullptr, nullptr}, ""},
    };
    for (const Case& k : cases) {
        // The assignment replaces the whole edge list, so nothing carries over from the case
        // before.
        room.relatedWalls = k.edges;
        EXPECT_EQ(RoomXMLStrategy::relatedWallIds(&room).toStdString(), k.ids);
    }
    // A wall that is no longer in the house is not listed.
    auto stray = std::unique_ptr<CWall>(newWall(0, 0, 5, 5));
    room.relatedWalls = {stray.get(), a};
    EXPECT_EQ(RoomXMLStrategy::relatedWallIds(&room), QStringLiteral("0 "));
}

TEST_F(HouseFileWrite, SavingWritesUtf8ToTheNamedFile)
{
    buildFixtureHouse();
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* root = initHouseDocument(&doc);
    // The walls are enough here, since the window's file path holds the non-ASCII characters
    // looked for below.
    WallXMLStrategy().write(root);
    const QString path = dir.filePath(QStringLiteral("设计 1.xml"));
    ASSERT_TRUE(HouseXml::saveDocument(doc, path));
    QFile f(path);
    // Opened without the Text flag, so the bytes are compared as they lie on disk, with no line
    // end conversion.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"));
    EXPECT_TRUE(bytes.contains(QStringLiteral("model/门窗/2200001.3DS").toUtf8()));
    // A missing folder is not created; the save reports failure by returning false.
    EXPECT_FALSE(HouseXml::saveDocument(doc, dir.filePath(QStringLiteral("no/such/folder/x.xml"))));
}

}  // namespace
