// Reading house files back: round trips, defined values for missing items, refused files,
// old files (GB18030, backslashes) and the product records the readers make.
#include "HouseFileFixtures.h"

#include "housefile/FurnitureXMLStrategy.h"
#include "housefile/HouseXml.h"
#include "housefile/RoomXMLStrategy.h"
#include "housefile/WALLLoaderThread.h"
#include "housefile/WallXMLStrategy.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTextCodec>

#include <tinyxml2.h>

using namespace housefixtures;

namespace {

// Writes house files into the fixture's temporary folder, reads them back and checks the resulting
// walls, openings, furniture and product records. Text goes through HouseXml into a tinyxml2
// document, whose root the wall and furniture readers turn into objects of the current house.
// Stored face materials take another way: they arrive as pairs of WallEvent, which the fixture
// collects once the event loop has run. Before a second file is read in one test the house is
// replaced, so that counts start from zero. Refused input is checked both at the loader's
// preliminary pass and at the readers.
const char* kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TessalyProject>\n";
const char* kTail = "</TessalyProject>\n";

// The head declares utf-8, so body has to be UTF-8 bytes; the test for old files converts the
// finished text afterwards.
QByteArray houseText(const QByteArray& body)
{
    return QByteArray(kHead) + body + kTail;
}

// The wall runs along x from 0 to 400, so a position along it equals the x coordinate, which makes
// the bounds in the tests easy to work out.
QByteArray wallText(const QByteArray& inner)
{
    return "<Wall><startPoint x=\"0\" y=\"0\"/><endPoint x=\"400\" y=\"0\"/>" + inner + "</Wall>\n";
}

// Adds whole-file steps to the fixture. save() and read() work on whatever house is current, so a
// round trip has to replace the house between them.
class HouseFileRead : public HouseFileTest
{
protected:
    // Saves the current house as the main window does.
    QString save(const QString& name)
    {
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* root = initHouseDocument(&doc);
        // The three writers share one root. The round-trip test compares two saves byte for byte,
        // so both must go through this same sequence.
        WallXMLStrategy().write(root);
        FurnitureXMLStrategy().write(root);
        RoomXMLStrategy().write(root);
        const QString path = dir.filePath(name);
        // A fatal assertion needs a function returning void; here a failure is recorded and the
        // path is still returned.
        EXPECT_TRUE(HouseXml::saveDocument(doc, path));
        return path;
    }

    // Walls and furniture of the file read into the current house, on this thread.
    bool read(const QString& path, QString* error = nullptr)
    {
        tinyxml2::XMLDocument doc;
        if (!HouseXml::loadDocument(path, doc, error))
            return false;
        WallXMLStrategy walls;
        FurnitureXMLStrategy furniture;
        // Once the walls are refused, && skips the furniture. Joining both error texts below saves
        // finding out which reader failed.
        const bool ok = walls.read(doc.RootElement()) && furniture.read(doc.RootElement());
        if (error && !ok)
            *error = walls.errorString() + furniture.errorString();
        // The readers only queue the material events. Without this step wallEvents would still be
        // empty when the caller looks at it.
        deliverEvents();
        return ok;
    }

    // The house must hold no walls beforehand. If none was read the result is null, since first()
    // may not be called on an empty vector; callers assert on it before they use it.
    CWall* readSingleWall(const QByteArray& inner)
    {
        EXPECT_TRUE(read(writeFile(QStringLiteral("one.xml"), houseText(wallText(inner)))));
        EXPECT_EQ(house->walls.size(), 1);
        return house->walls.isEmpty() ? nullptr : house->walls.first();
    }
};

// The array holds 0, then a start and an end for each opening, then the wall's length: 2n + 2
// numbers for n openings. Opening k, counted from 0, has entries 2k + 1 and 2k + 2. A wall of 400
// without openings gives {0, 400}.
std::vector<double> boundsOf(const CWall* wall)
{
    return std::vector<double>(wall->openingBounds, wall->openingBounds + 2 * wall->openingCount() + 2);
}

// Builds a house, saves it, reads it into a new one, compares the two field by field and saves
// again. The values are mostly unlike the defaults, so an item that was not stored or not read
// shows up as a difference.
TEST_F(HouseFileRead, ASavedHouseReadsBackTheSame)
{
    const QString doorModel = model(QStringLiteral("1100001"));
    const QString windowModel = model(QStringLiteral("2200001"), QByteArray(), QStringLiteral("门窗"));
    const QString chairModel = model(QStringLiteral("3300001"),
                                     R"({"name":"椅子","width":1200,"height":800,"length":1500,"price":"99"})");

    CWall* first = newWall(0, 0, 400, 0);
    CWallDoor* door = first->addDoor(100, 80);
    door->setHeight(210);
    door->setFilePath(doorModel);
    CWallWindow* window = first->addWindow(300, 50, false);
    window->setTop(220);
    window->setBottom(95.5);
    window->setFilePath(windowModel);
    first->materialApplied = true;
    first->faceProducts[0] = {product(QStringLiteral("model/tex/1.jpg"))};
    first->faceProducts[1] = {product(QStringLiteral("model/tex/2.jpg")),
                              product(QStringLiteral("model/tex/3.jpg"))};
    // The two faces get different types, sizes and angles, so faces swapped on the way would be
    // noticed. Face 1 keeps type 0 and face 2 keeps angle 0, which the events have to show too.
    first->spliceType[1] = 21;
    first->texWidth[0] = 60;
    first->texHeight[0] = 33.3;
    first->texWidth[1] = 45.5;
    first->texHeight[1] = 30;
    first->textureAngle[0] = 1.5;
    CWall* second = newWall(400, 0, 400, 300, 12);
    second->height = 280;
    // This wall is slanted: 300 in x and 400 in y make a length of 500, so its direction has two
    // fractional parts, unlike the walls along the axes.
    CWall* third = newWall(400, 300, 100, -100);
    third->isMainWall = true;
    house->walls = {first, second, third};

    auto* chair = new CFurniture;
    chair->x = 150;
    chair->y = 40;
    chair->z = 100.5;
    chair->angle = 45;
    chair->depth = 50;
    chair->elevation = 10;
    chair->width = 120;
    chair->height = 80;
    chair->modelPath = chairModel;
    chair->updateTransform();
    house->furniture.append(chair);

    const QString path = save(QStringLiteral("round.xml"));
    // The pointer stays good after the replacement, because the session keeps its own house alive;
    // house itself then points at the new one.
    CHouse* original = house;
    replaceHouse(std::make_unique<CHouse>());

    QString error;
    ASSERT_TRUE(read(path, &error)) << error.toStdString();

    ASSERT_EQ(house->walls.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CWall* a = original->walls.at(i);
        const CWall* b = house->walls.at(i);
        EXPECT_EQ(b->startPoint, a->startPoint);
        EXPECT_EQ(b->endPoint, a->endPoint);
        EXPECT_EQ(b->halfThickness, a->halfThickness);
        EXPECT_EQ(b->height, a->height);
        EXPECT_EQ(b->length, a->length);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(b->cornerPoints[k], a->cornerPoints[k]);
        // Slopes and directions can be fractions without an exact binary form that also pass
        // through text, so they get a tolerance. Plan points must match exactly.
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(b->sideSlope[k][0], a->sideSlope[k][0], 1e-6);
            EXPECT_NEAR(b->sideSlope[k][1], a->sideSlope[k][1], 1e-6);
            EXPECT_NEAR(b->direction[k], a->direction[k], 1e-6);
        }
        EXPECT_EQ(b->isMainWall, a->isMainWall);
        EXPECT_EQ(boundsOf(b), boundsOf(a));
        ASSERT_EQ(b->openingCount(), a->openingCount());
        // Counting finds both mistakes, a wall missing from the scene's list and a wall entered
        // twice.
        EXPECT_EQ(listedTimes(b), 1);
        for (int k = 0; k < a->openingCount(); ++k) {
            // The list holds pointers to the base class CHomeObject, so the cast is needed to
            // reach the values of an opening.
            const auto* oa = static_cast<const CWallOpening*>(a->openings.at(k));
            const auto* ob = static_cast<const CWallOpening*>(b->openings.at(k));
            EXPECT_EQ(ob->getKind(), oa->getKind());
            EXPECT_EQ(ob->getPosition(), oa->getPosition());
            EXPECT_EQ(ob->getHalfWidth(), oa->getHalfWidth());
            EXPECT_EQ(ob->getTop(), oa->getTop());
            EXPECT_EQ(ob->getBottomHeight(), oa->getBottomHeight());
            EXPECT_EQ(ob->getFilePath(), oa->getFilePath());
            // The opening has to refer to the wall just read, not to its counterpart in the
            // original house.
            EXPECT_EQ(ob->getWall(), b);
            EXPECT_FALSE(ob->vertices.empty());
            EXPECT_EQ(listedTimes(ob), 1);
            // Doors and windows have no description here: a product record with empty texts.
            ASSERT_EQ(ob->usageItems.size(), 1);
            EXPECT_EQ(ob->usageItems.first().filePath, oa->getFilePath());
            EXPECT_EQ(ob->usageItems.first().count, 1);
        }
        EXPECT_FALSE(b->vertices.empty());
    }
    EXPECT_EQ(house->walls.at(1)->halfThickness, 12);

    // The stored face materials, face 1 first, with the stored tile sizes.
    ASSERT_EQ(wallEvents.size(), 1u);
    // One wall of the three had materials, so one pair arrived. Its first element is face 1 and
    // its second face 2, while the wall's own arrays count the faces from 0.
    const WallEvent* f1 = wallEvents[0][0];
    const WallEvent* f2 = wallEvents[0][1];
    EXPECT_EQ(f1->wall, house->walls.first());
    EXPECT_EQ(f2->wall, house->walls.first());
    EXPECT_EQ(f1->face, 1);
    EXPECT_EQ(f2->face, 2);
    EXPECT_EQ(f1->type, 0);
    EXPECT_EQ(f2->type, 21);
    // Each path is followed by a comma, the last one too, so two products give two commas.
    EXPECT_EQ(f1->matPath, QStringLiteral("model/tex/1.jpg,"));
    EXPECT_EQ(f2->matPath, QStringLiteral("model/tex/2.jpg,model/tex/3.jpg,"));
    EXPECT_EQ(f1->texWidth, 60.0);
    // 33.3 has no exact binary form; equality here shows that the file keeps enough digits to give
    // back the same double.
    EXPECT_EQ(f1->texHeight, 33.3);
    EXPECT_EQ(f2->texWidth, 45.5);
    EXPECT_EQ(f2->texHeight, 30.0);
    EXPECT_EQ(f1->angle, 1.5);
    EXPECT_EQ(f2->angle, 0.0);

    ASSERT_EQ(house->furniture.size(), 1);
    const CFurniture* piece = house->furniture.first();
    EXPECT_EQ(piece->x, 150.0);
    EXPECT_EQ(piece->y, 40.0);
    EXPECT_EQ(piece->z, 100.5);
    EXPECT_EQ(piece->angle, 45.0);
    EXPECT_EQ(piece->depth, 50.0);
    EXPECT_EQ(piece->elevation, 10.0);
    EXPECT_EQ(piece->width, 120.0);
    EXPECT_EQ(piece->height, 80.0);
    EXPECT_EQ(piece->getModelPath(), chairModel);
    // The scale is a tenth of the catalogue length, 1500 / 10 = 150, which is also the largest of
    // the three sizes. The piece's own width of 120 and height of 80 come from the file.
    EXPECT_EQ(piece->modelScale, 150.0f);
    EXPECT_EQ(listedTimes(piece), 1);
    ASSERT_EQ(piece->usageItems.size(), 1);
    EXPECT_EQ(piece->usageItems.first().name, QStringLiteral("椅子"));
    EXPECT_EQ(piece->usageItems.first().length, 1500.0);
    EXPECT_EQ(piece->attributes().value(QStringLiteral("price")), QStringLiteral("99"));
    {
        // The use counts are read under the document lock, as the fixture clears them. The block
        // ends the lock before the checks go on.
        DocumentLock lock;
        EXPECT_EQ(g_modelUseCounts.value(chairModel), 1);
    }

    // One record per product in the model bill and in the product list.
    EXPECT_EQ(house->modelBill.items().size(), 3);
    const std::vector<ObjectInfo> infos = g_modelInfoList.snapshot();
    ASSERT_EQ(infos.size(), 3u);
    // read() takes walls before furniture, so the door and the window come first and the chair is
    // last.
    ObjectInfo chairInfo = infos.back();
    EXPECT_EQ(chairInfo.getValue("id"), "3300001");
    EXPECT_EQ(chairInfo.getValue("name"), "椅子");
    EXPECT_EQ(chairInfo.getValue("文件路径"), chairModel.toStdString());

    // Saving the read house gives the same file.
    QFile a(path);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    const QByteArray firstSave = a.readAll();
    house->walls.first()->materialApplied = true;  // the receiver would set it
    house->walls.first()->faceProducts[0] = original->walls.first()->faceProducts[0];
    house->walls.first()->faceProducts[1] = original->walls.first()->faceProducts[1];
    const WallEvent* faces[2] = {f1, f2};
    for (int k = 0; k < 2; ++k) {
        // The fixture's receiver only collects events and applies nothing to the wall. The face
        // values are therefore copied over by hand, or the second save would lack the materials
        // that the first one had.
        house->walls.first()->spliceType[k] = faces[k]->type;
        house->walls.first()->texWidth[k] = faces[k]->texWidth;
        house->walls.first()->texHeight[k] = faces[k]->texHeight;
        house->walls.first()->textureAngle[k] = faces[k]->angle;
    }
    QFile b(save(QStringLiteral("again.xml")));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll().toStdString(), firstSave.toStdString());
}

TEST_F(HouseFileRead, MissingItemsGetDefinedValues)
{
    // Only the end points: derived values from them, square ends, no openings.
    CWall* bare = readSingleWall("");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->halfThickness, 15);
    EXPECT_EQ(bare->height, 300);
    EXPECT_EQ(bare->length, 400.0);
    // A half thickness of 15 puts the corners 15 to each side of the axis: corner 0 beside the
    // start at y = -15, corner 2 beside the end at y = 15.
    EXPECT_EQ(bare->cornerPoints[0], CPlanPoint(0, -15));
    EXPECT_EQ(bare->cornerPoints[2], CPlanPoint(400, 15));
    EXPECT_EQ(bare->direction[0], 1.0);
    EXPECT_FALSE(bare->isMainWall);
    EXPECT_EQ(boundsOf(bare), (std::vector<double>{0.0, 400.0}));
    EXPECT_TRUE(wallEvents.empty());

    // A point's missing coordinate keeps the value read before it.
    replaceHouse(std::make_unique<CHouse>());
    ASSERT_TRUE(read(writeFile(QStringLiteral("p.xml"),
                               houseText("<Wall><startPoint y=\"30\"/><endPoint x=\"200\"/>"
                                         "<cornerPoint x=\"5\"/></Wall>"))));
    ASSERT_EQ(house->walls.size(), 1);
    // x begins as 0 and the start point sets only y = 30. The end point then sets x = 200 and
    // keeps 30, and the corner sets x = 5 and keeps 30 as well.
    EXPECT_EQ(house->walls[0]->startPoint, CPlanPoint(0, 30));
    EXPECT_EQ(house->walls[0]->endPoint, CPlanPoint(200, 30));
    EXPECT_EQ(house->walls[0]->cornerPoints[0], CPlanPoint(5, 30));

    // WallMaterial without angle, and with parts missing: defaults per face.
    replaceHouse(std::make_unique<CHouse>());
    releaseEvents();
    // Semicolons separate the faces. Type has a single part, so face 2 gets 0; texWidth has an
    // empty second part, which also reads as 0; texHeight has both parts, 40 and 41.
    CWall* textured = readSingleWall(
        "<WallMaterial Face=\"1;2\" Type=\"3\" matPath=\"a.jpg,\" texWidth=\"50;\" texHeight=\"40;41\"/>");
    ASSERT_NE(textured, nullptr);
    ASSERT_EQ(wallEvents.size(), 1u);
    const WallEvent* e0 = wallEvents[0][0];
    const WallEvent* e1 = wallEvents[0][1];
    EXPECT_EQ(e0->angle, 0.0);
    EXPECT_EQ(e1->angle, 0.0);
    EXPECT_EQ(e0->type, 3);
    EXPECT_EQ(e1->type, 0);
    EXPECT_EQ(e0->matPath, QStringLiteral("a.jpg,"));
    EXPECT_EQ(e1->matPath, QString());
    EXPECT_EQ(e0->texWidth, 50.0);
    EXPECT_EQ(e1->texWidth, 0.0);  // an empty part reads as 0
    EXPECT_EQ(e1->texHeight, 41.0);
    EXPECT_EQ(e0->wall, textured);
    // An older file: no offsets, no bands, the face pictures are the product lists.
    for (const WallEvent* e : {e0, e1}) {
        EXPECT_EQ(e->texOffset, 0.0);
        EXPECT_FALSE(e->hasFacePath);
        for (const WallEvent::Band* band : {&e->skirting, &e->cornice}) {
            EXPECT_TRUE(band->path.isEmpty());
            EXPECT_EQ(band->height, 0);
            EXPECT_EQ(band->texWidth, 10000.0);
            EXPECT_EQ(band->texHeight, 10000.0);
        }
    }

    // No ViewCenter: 0, 0.
    house->viewCentreX = 7;
    // The centre starts away from zero, so the check shows that the reader writes the zeros and
    // does not just leave the fields alone.
    house->viewCentreY = 8;
    tinyxml2::XMLDocument doc;
    ASSERT_TRUE(HouseXml::parseDocument(houseText(wallText("")), doc, nullptr));
    WallXMLStrategy centre;
    ASSERT_TRUE(centre.readViewCenter(doc.RootElement()));
    EXPECT_EQ(house->viewCentreX, 0.0);
    EXPECT_EQ(house->viewCentreY, 0.0);
    ASSERT_TRUE(HouseXml::parseDocument(
        houseText("<ViewCenter viewCenterX=\"12.5\" viewCenterY=\"-3\"/>"), doc, nullptr));
    // The second parse replaced the tree in doc, so the root has to be fetched again; the earlier
    // element is gone.
    ASSERT_TRUE(centre.readViewCenter(doc.RootElement()));
    EXPECT_EQ(house->viewCentreX, 12.5);
    EXPECT_EQ(house->viewCentreY, -3.0);
}

TEST_F(HouseFileRead, OffsetsBandsAndFacePicturesAreReadPerFace)
{
    // Face 1 has only a skirting and face 2 only a cornice, so values put on the wrong face or the
    // wrong band would show.
    CWall* wall = readSingleWall(
        "<WallMaterial Face=\"1;2\" Type=\"0;0\" matPath=\"s.jpg,;c.jpg,\" texOffset=\"300;0.5\" "
        "facePath=\"p\\a.jpg;\" skirtingPath=\"s.jpg;\" skirtingHeight=\"80;0\" skirtingTexWidth=\"50;0\" "
        "skirtingTexHeight=\"8;10000\" cornicePath=\";c.jpg\" corniceHeight=\"0;12\" corniceTexWidth=\";40\" "
        "corniceTexHeight=\";6\"/>");
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(wallEvents.size(), 1u);
    const WallEvent* e0 = wallEvents[0][0];
    const WallEvent* e1 = wallEvents[0][1];
    EXPECT_EQ(e0->texOffset, 300.0);
    EXPECT_EQ(e1->texOffset, 0.5);
    EXPECT_TRUE(e0->hasFacePath);
    // The flag tells whether the file has the attribute at all, not whether this face has a
    // picture. That separates an empty part here from an older file, where the flag is false for
    // both faces.
    EXPECT_TRUE(e1->hasFacePath);
    // The stored backslash comes back as a forward slash.
    EXPECT_EQ(e0->facePath, QStringLiteral("p/a.jpg"));
    EXPECT_EQ(e1->facePath, QString());  // the face had no picture of its own
    EXPECT_EQ(e0->skirting.path, QStringLiteral("s.jpg"));
    EXPECT_EQ(e0->skirting.height, 80);
    EXPECT_EQ(e0->skirting.texWidth, 50.0);
    EXPECT_EQ(e0->skirting.texHeight, 8.0);
    EXPECT_TRUE(e1->skirting.path.isEmpty());
    // A zero or empty tile size stands for no tiling, never for a division by zero.
    EXPECT_EQ(e1->skirting.texWidth, 10000.0);
    EXPECT_EQ(e0->cornice.texWidth, 10000.0);
    EXPECT_TRUE(e0->cornice.path.isEmpty());
    EXPECT_EQ(e1->cornice.path, QStringLiteral("c.jpg"));
    EXPECT_EQ(e1->cornice.height, 12);
    EXPECT_EQ(e1->cornice.texWidth, 40.0);
    EXPECT_EQ(e1->cornice.texHeight, 6.0);
}

TEST_F(HouseFileRead, OpeningsWhoseModelDoesNotLoadAreDroppedWithTheirSpans)
{
    const QString door = model(QStringLiteral("1100001"));
    // Nothing creates this file, so its window is the opening that cannot load.
    const QByteArray missing = dir.filePath(QStringLiteral("model/none/2200009.3DS")).toUtf8();
    const QByteArray doorPath = door.toUtf8();
    const QByteArray openings =
        "<doorOrWindowInWall points=\"0 20 180 250 350 360 380 400 \"/>"
        "<WallDoor><position>100</position><width>80</width><bottom>0</bottom><height>200</height>"
        "<filePath>" + doorPath + "</filePath></WallDoor>"
        "<WallWindow><position>300</position><width>50</width><top>200</top><bottom>90</bottom>"
        "<filePath>" + missing + "</filePath></WallWindow>"
        "<WallDoor><position>370</position><width>10</width><height>200</height>"
        "<filePath>" + doorPath + "</filePath></WallDoor>";
    CWall* wall = readSingleWall(openings);
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(wall->openingCount(), 2);
    // The stored width counts to each side of the position: 100 with 80 spans 20 to 180, and 370
    // with 10 spans 360 to 380. The window's pair, 250 and 350, has to go together with the
    // window, or the second door would be given the window's span.
    EXPECT_EQ(boundsOf(wall), (std::vector<double>{0, 20, 180, 360, 380, 400}));
    for (CHomeObject* op : wall->openings)
        EXPECT_EQ(listedTimes(op), 1);

    // Bounds that do not match the openings are made from the openings held.
    replaceHouse(std::make_unique<CHouse>());
    const QByteArray unmatched =
        "<WallDoor><position>100</position><width>80</width><height>200</height>"
        "<filePath>" + doorPath + "</filePath></WallDoor>";
    wall = readSingleWall(unmatched);
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(wall->openingCount(), 1);
    // The file stores no bounds here. They are worked out from the door, 100 - 80 = 20 and 100 +
    // 80 = 180, between the wall's ends 0 and 400.
    EXPECT_EQ(boundsOf(wall), (std::vector<double>{0, 20, 180, 400}));
}

TEST_F(HouseFileRead, FurnitureScaleFollowsTheCatalogueSizes)
{
    // The scale is a tenth of the length when all three sizes are positive finite numbers, so 2000
    // gives 200; one missing, zero, negative or unreadable size brings it back to 100. recorded
    // tells whether the model has a description, without which a piece of furniture gets no
    // product record.
    struct Case
    {
        const char* json;
        float scale;
        bool recorded;
    };
    const Case cases[] = {
        {R"({"width":1200,"height":800,"length":1500})", 150.0f, true},
        {R"({"width":600,"height":0,"length":2000})", 100.0f, true},
        {R"({"width":600,"height":750,"length":2000})", 200.0f, true},
        {R"({"width":"abc","height":750,"length":2000})", 100.0f, true},
        {R"({"width":-5000,"height":-1,"length":-2})", 100.0f, true},
        // The catalogue writes "length"; a short key is no size.
        {R"({"width":600,"height":750,"len":2000})", 100.0f, true},
        {R"({"width":600,"height":750,"length":"inf"})", 100.0f, true},
        {"", 100.0f, false},
    };
    QByteArray body;
    int n = 0;
    for (const Case& c : cases) {
        // The padded counter gives each case its own id, from 3300000 on, and with it its own
        // folder and description. A shared id would overwrite the description of the case before.
        const QString path = model(QStringLiteral("33000%1").arg(n++, 2, 10, QLatin1Char('0')), c.json);
        body += "<Furniture><center x=\"1\" y=\"2\" z=\"3\"/><filePath>" + path.toUtf8() +
                "</filePath></Furniture>\n";
    }
    // A piece whose model does not load is dropped and counts no use of its model.
    const QString missing = dir.filePath(QStringLiteral("model/none/3399999.3DS"));
    body += "<Furniture><filePath>" + missing.toUtf8() + "</filePath></Furniture>\n";
    // A model that does not load is no reading error: the result is still true, and the piece is
    // only absent from the list.
    ASSERT_TRUE(read(writeFile(QStringLiteral("f.xml"), houseText(body))));

    ASSERT_EQ(house->furniture.size(), int(std::size(cases)));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        const CFurniture* piece = house->furniture.at(i);
        EXPECT_EQ(piece->modelScale, cases[i].scale);
        EXPECT_EQ(piece->usageItems.size(), cases[i].recorded ? 1 : 0);
        EXPECT_EQ(listedTimes(piece), 1);
        EXPECT_EQ(piece->x, 1.0);
        EXPECT_EQ(piece->z, 3.0);
    }
    // The ids all differ, so each described model adds one entry: eight cases less the one without
    // a description make seven.
    EXPECT_EQ(g_modelInfoList.size(), std::size(cases) - 1);
    DocumentLock lock;
    // contains() is stricter than looking up the count, because value() gives 0 both for an absent
    // key and for a stored zero.
    EXPECT_FALSE(g_modelUseCounts.contains(missing));
}

TEST_F(HouseFileRead, OldFilesWithTheChineseCodePageAndBackslashesOpen)
{
    const QString door = model(QStringLiteral("1100001"), QByteArray(), QStringLiteral("门"));
    QString stored = door;
    stored.replace(QLatin1Char('/'), QLatin1Char('\\'));
    const QString text = QString::fromUtf8(houseText(wallText(
        "<doorOrWindowInWall points=\"0 20 180 400 \"/>"
        "<WallMaterial Face=\"1;2\" Type=\"0;0\" matPath=\"model\\墙纸\\1.jpg,;\" texWidth=\"1;1\" "
        "texHeight=\"1;1\"/>"
        "<WallDoor><position>100</position><width>80</width><bottom>0</bottom><height>200</height>"
        "<filePath>" + stored.toUtf8() + "</filePath></WallDoor>")));
    // The declaration inside the text still says utf-8, so it cannot tell the reader which
    // encoding these bytes have.
    const QByteArray gbk = QTextCodec::codecForName("GB18030")->fromUnicode(text);
    // Makes sure the sample really differs between the encodings; with plain ASCII text the two
    // would be equal and the test would show nothing.
    ASSERT_NE(gbk, text.toUtf8());
    const QString path = writeFile(QStringLiteral("old.xml"), gbk);

    WALLLoaderThread pre(path, 1);
    // Both spies are connected before the call, since the signals are emitted during it.
    // loadViewCenter() is called directly, without starting the thread.
    QSignalSpy started(&pre, &WALLLoaderThread::startLoadThread);
    QSignalSpy failed(&pre, &WALLLoaderThread::WallLoadFailed);
    pre.loadViewCenter(path);
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(failed.count(), 0);

    ASSERT_TRUE(read(path));
    ASSERT_EQ(house->walls.size(), 1);
    ASSERT_EQ(house->walls[0]->openingCount(), 1);
    // The path has to come back with its characters decoded and its slashes turned, equal to the
    // name on disk; otherwise the door's model would not load and the door would be dropped.
    EXPECT_EQ(static_cast<CWallOpening*>(house->walls[0]->openings[0])->getFilePath(), door);
    ASSERT_EQ(wallEvents.size(), 1u);
    EXPECT_EQ(wallEvents[0][0]->matPath, QStringLiteral("model/墙纸/1.jpg,"));
}

// Without a house document every reader refuses a sound file and says why.
TEST_F(HouseFileRead, EveryReaderRefusesToReadWithoutAHouse)
{
    // The text is parsed and the readers are made while a house still exists, so the missing house
    // matters only at read().
    tinyxml2::XMLDocument doc;
    ASSERT_TRUE(HouseXml::parseDocument(houseText(wallText("") + "<Furniture><yAngle>90</yAngle></Furniture>"
                                                  "<Room><Floor Type=\"1\"/></Room>"),
                                        doc, nullptr));
    WallXMLStrategy walls;
    FurnitureXMLStrategy furniture;
    RoomXMLStrategy rooms;
    replaceHouse(nullptr);
    // replaceHouse() has just set this pointer to the current house. The session deletes that
    // house in the next step, so the pointer is cleared first.
    house = nullptr;
    session.reset();
    ASSERT_EQ(g_house, nullptr);
    // The type is spelled out because the three addresses have different types, from which no
    // common list type can be deduced. The class name in the trace tells which reader failed.
    for (XMLStrategy* reader : std::initializer_list<XMLStrategy*>{&walls, &furniture, &rooms}) {
        SCOPED_TRACE(reader->metaObject()->className());
        EXPECT_FALSE(reader->read(doc.RootElement()));
        EXPECT_EQ(reader->errorString(), QStringLiteral("there is no house document"));
    }
    EXPECT_TRUE(CSceneMan::instance()->objects().empty());
}

TEST_F(HouseFileRead, RefusedFilesLeaveThePreviousDesignIntact)
{
    // reason is a piece of the expected message, mostly the offending text itself or the word
    // "range", so a file refused for some other cause does not pass.
    struct Case
    {
        const char* name;
        QByteArray text;
        const char* reason;
    };
    // The windows stand at 20, 50 and so on up to 320, on the wall and clear of each other, so
    // their number is the only thing wrong.
    QByteArray eleven;
    for (int i = 0; i < 11; ++i)
        eleven += "<WallWindow><position>" + QByteArray::number(20 + 30 * i) +
                  "</position><width>10</width><filePath>w.3ds</filePath></WallWindow>";
    // The byte count 9 is given because the garbage begins with a zero byte, where a C string
    // would end. The 24 bounds are 0 to 22 and 400, which is 2 * 11 + 2 and so one opening too
    // many. With ends at most 10000000 from the origin in x and y, the longest wall is about 28.3
    // million, so a length of 30000001 fits no two ends.
    const Case cases[] = {
        {"truncated", houseText(wallText("<thickness>12</thickness>")).left(120), ""},
        {"not xml", QByteArray("\x00\x01garbage", 9), ""},
        {"thickness", houseText(wallText("<thickness>abc</thickness>")), "abc"},
        {"coordinate", houseText("<Wall><startPoint x=\"1a\" y=\"0\"/></Wall>"), "1a"},
        {"fraction coordinate", houseText("<Wall><endPoint x=\"1.5\" y=\"0\"/></Wall>"), "1.5"},
        {"bound", houseText(wallText("<doorOrWindowInWall points=\"0 x 300 400 \"/>")), "x"},
        {"odd bounds", houseText(wallText("<doorOrWindowInWall points=\"0 20 400 \"/>")), "odd"},
        {"24 bounds", houseText(wallText("<doorOrWindowInWall points=\"" +
                                         QByteArray("0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 "
                                                    "19 20 21 22 400 ") +
                                         "\"/>")),
         "more than 10"},
        {"eleven openings", houseText(wallText(eleven)), "more than 10"},
        {"material part", houseText(wallText("<WallMaterial texWidth=\"60;wide\"/>")), "wide"},
        {"negative height", houseText(wallText("<height>-3</height>")), "range"},
        {"window text", houseText(wallText("<WallWindow><position>1,5</position></WallWindow>")), "1,5"},
        {"main wall flag", houseText(wallText("<isMainWall flag=\"perhaps\"/>")), "perhaps"},
        {"furniture", houseText("<Furniture><yAngle>q</yAngle></Furniture>"), "q"},
        {"floor type", houseText("<Room><Floor Type=\"x\"/></Room>"), "x"},
        {"view centre", houseText("<ViewCenter viewCenterX=\"z\"/>"), "z"},
        {"huge position", houseText(wallText("<WallDoor><position>-4e77</position></WallDoor>")), "range"},
        {"huge coordinate", houseText("<Wall><startPoint x=\"2000000000\" y=\"0\"/></Wall>"), "range"},
        {"end beyond the plan", houseText("<Wall><endPoint x=\"0\" y=\"-10000001\"/></Wall>"), "range"},
        {"length beyond any two ends", houseText(wallText("<length>30000001</length>")), "range"},
        {"corner beyond any end", houseText(wallText("<cornerPoint x=\"0\" y=\"30000001\"/>")), "range"},
        {"bound beyond any length", houseText(wallText("<doorOrWindowInWall points=\"0 -30000001 \"/>")), "range"},
        {"direction", houseText(wallText("<normal p1=\"5\" p2=\"0\"/>")), "range"},
        {"end cut", houseText(wallText("<sideSlope><side2 x=\"0\" y=\"-1e9\"/></sideSlope>")), "range"},
        {"huge angle", houseText("<Furniture><yAngle>1e39</yAngle></Furniture>"), "range"},
        {"huge tile", houseText(wallText("<WallMaterial texHeight=\"1;1e300\"/>")), "range"},
        {"offset", houseText(wallText("<WallMaterial texOffset=\"0;far\"/>")), "far"},
        {"huge offset", houseText(wallText("<WallMaterial texOffset=\"1e12;0\"/>")), "range"},
        {"negative band", houseText(wallText("<WallMaterial skirtingHeight=\"-8;0\"/>")), "-8"},
        {"fraction band", houseText(wallText("<WallMaterial corniceHeight=\"0;12.5\"/>")), "12.5"},
        {"huge band", houseText(wallText("<WallMaterial corniceHeight=\"0;1e9\"/>")), "1e9"},
        {"band tile", houseText(wallText("<WallMaterial skirtingTexWidth=\"x;1\"/>")), "x"},
    };

    CWall* previous = newWall(0, 0, 10, 10);
    house->walls.append(previous);
    house->viewCentreX = 7;
    house->viewCentreY = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(QStringLiteral("bad.xml"), c.text);
        WALLLoaderThread pre(path, 1);
        QSignalSpy started(&pre, &WALLLoaderThread::startLoadThread);
        QSignalSpy failed(&pre, &WALLLoaderThread::WallLoadFailed);
        // This pass has to refuse the file as a whole: bad furniture and floor values count as
        // much as bad walls, although only the view centre is to be read. The loading signal stays
        // away and the failure is sent once, with the path.
        pre.loadViewCenter(path);
        EXPECT_EQ(started.count(), 0);
        ASSERT_EQ(failed.count(), 1);
        EXPECT_EQ(failed.at(0).at(0).toString(), path);
        EXPECT_TRUE(pre.errorString().contains(QString::fromUtf8(c.reason))) << pre.errorString().toStdString();
        // The vectors compare pointers, so the very same wall must still be there, not an equal
        // one.
        EXPECT_EQ(house->walls, QVector<CWall*>{previous});
        EXPECT_EQ(house->viewCentreX, 7.0);
        EXPECT_EQ(house->viewCentreY, 8.0);

        // The readers refuse the file as well, before making anything.
        tinyxml2::XMLDocument doc;
        // Some cases do not even parse and then have no root to hand over.
        if (HouseXml::parseDocument(c.text, doc, nullptr)) {
            WallXMLStrategy walls;
            FurnitureXMLStrategy furniture;
            // Both readers run here, even after the walls are refused. A reader may accept a file
            // whose bad value lies in another part, so a message is demanded only from one that
            // refuses, while the house must be unchanged either way.
            const bool wallsRead = walls.read(doc.RootElement());
            const bool furnitureRead = furniture.read(doc.RootElement());
            if (!wallsRead) {
                EXPECT_FALSE(walls.errorString().isEmpty());
            }
            if (!furnitureRead) {
                EXPECT_FALSE(furniture.errorString().isEmpty());
            }
        }
        EXPECT_EQ(house->walls, QVector<CWall*>{previous});
        EXPECT_TRUE(house->furniture.isEmpty());
    }
    EXPECT_TRUE(wallEvents.empty());
}

}  // namespace

// Walls stored with only their end points meet at joints once read: the outer corner of an
// L is filled (square ends left a notch of half a thickness each way there), while a wall
// that brings its own corners keeps them.
TEST_F(HouseFileRead, WallsReadWithoutCornersAreJoinedWhereTheirEndsMeet)
{
    // Like wallText(), but with free end points, so that two walls can share one.
    const auto wall = [](int x0, int y0, int x1, int y1, const QByteArray& inner = QByteArray()) {
        return "<Wall><startPoint x=\"" + QByteArray::number(x0) + "\" y=\"" + QByteArray::number(y0) +
               "\"/><endPoint x=\"" + QByteArray::number(x1) + "\" y=\"" + QByteArray::number(y1) + "\"/>" + inner +
               "</Wall>\n";
    };
    ASSERT_TRUE(read(writeFile(QStringLiteral("l.xml"), houseText(wall(0, 0, 400, 0) + wall(0, 400, 0, 0)))));
    ASSERT_EQ(house->walls.size(), 2);
    // Corners 0 and 1 lie at a wall's start and 2 and 3 at its end, with 0 and 3 on the same side.
    // The first wall starts where the second one ends, so the outer corner of the L is number 0 of
    // one and number 3 of the other.
    CWall* bottom = house->walls[0];
    CWall* left = house->walls[1];
    // The outer faces cross at (-15, -15), the inner ones at (15, 15).
    EXPECT_EQ(bottom->cornerPoints[0], CPlanPoint(-15, -15));
    EXPECT_EQ(bottom->cornerPoints[1], CPlanPoint(15, 15));
    EXPECT_EQ(left->cornerPoints[3], CPlanPoint(-15, -15));
    EXPECT_EQ(left->cornerPoints[2], CPlanPoint(15, 15));
    // The square the notch left: inside one of the walls now.
    EXPECT_TRUE(bottom->containsPoint(-10, -10) || left->containsPoint(-10, -10));
    // The free ends keep their square cuts.
    EXPECT_EQ(bottom->cornerPoints[3], CPlanPoint(400, -15));
    EXPECT_EQ(left->cornerPoints[0], CPlanPoint(-15, 400));
    // The mesh was rebuilt with the new corners: a vertex at the outer corner's plan point.
    bool meshReachesCorner = false;
    // The vertices are flat triples: the plan's x is first, its y third. Writing i + 2 < size()
    // avoids subtracting from an unsigned size, which would wrap on an empty mesh. -15 is exact in
    // a float, so == is enough.
    for (size_t i = 0; i + 2 < bottom->vertices.size(); i += 3)
        meshReachesCorner = meshReachesCorner || (bottom->vertices[i] == -15.0f && bottom->vertices[i + 2] == -15.0f);
    EXPECT_TRUE(meshReachesCorner);

    // Stored corners are the file's word, even where the wall meets another.
    replaceHouse(std::make_unique<CHouse>());
    // Five points are stored for four corners; the last repeats the first and closes the outline.
    const QByteArray stored = "<cornerPoint x=\"0\" y=\"-15\"/><cornerPoint x=\"0\" y=\"15\"/>"
                              "<cornerPoint x=\"400\" y=\"15\"/><cornerPoint x=\"400\" y=\"-15\"/>"
                              "<cornerPoint x=\"0\" y=\"-15\"/>";
    const QByteArray storedLeft = "<cornerPoint x=\"15\" y=\"400\"/><cornerPoint x=\"-15\" y=\"400\"/>"
                                  "<cornerPoint x=\"-15\" y=\"0\"/><cornerPoint x=\"15\" y=\"0\"/>"
                                  "<cornerPoint x=\"15\" y=\"400\"/>";
    ASSERT_TRUE(read(writeFile(QStringLiteral("kept.xml"),
                               houseText(wall(0, 0, 400, 0, stored) + wall(0, 400, 0, 0, storedLeft)))));
    ASSERT_EQ(house->walls.size(), 2);
    EXPECT_EQ(house->walls[0]->cornerPoints[0], CPlanPoint(0, -15));
    // Joining would have moved this corner to (-15, -15), and a fresh square cut would put it at
    // (-15, 0). Only the stored list gives (15, 0), so the check tells the three apart.
    EXPECT_EQ(house->walls[1]->cornerPoints[3], CPlanPoint(15, 0));
}
