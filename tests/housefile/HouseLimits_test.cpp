// The bounds of a house: the same for saving and opening, checked before anything is built.
#include "HouseFileFixtures.h"

#include "RenderSystem/StdoutCapture.h"
#include "housefile/HouseFileReader.h"
#include "housefile/HouseLimits.h"
#include "housefile/HouseXml.h"
#include "housefile/WALLLoaderThread.h"

#include <tinyxml2.h>

#include <fcntl.h>
#include <unistd.h>

using namespace housefixtures;

namespace {

// A house file of minimal elements: `walls` walls holding `openingsPerWall` windows each,
// `pieces` pieces of furniture and `rooms` rooms.
QByteArray minimalHouse(long long walls, int openingsPerWall, long long pieces, long long rooms)
{
    QByteArray wall = "<Wall>";
    for (int i = 0; i < openingsPerWall; ++i)
        wall += "<WallWindow/>";
    wall += "</Wall>\n";
    QByteArray body;
    // 13 and 8 are the byte lengths of the furniture and room lines with their newlines, and 64 is
    // slack. The sum is taken in long long and narrowed once, so the whole body has to fit an int.
    body.reserve(int(walls * wall.size() + pieces * 13 + rooms * 8 + 64));
    for (long long i = 0; i < walls; ++i)
        body += wall;
    for (long long i = 0; i < pieces; ++i)
        body += "<Furniture/>\n";
    for (long long i = 0; i < rooms; ++i)
        body += "<Room/>\n";
    return "<TessalyProject>\n" + body + "</TessalyProject>\n";
}

// The tests go from the inside out: first the counts taken from a parsed document, then the byte
// size of a file on disk, and last the wall loader's pre-pass, which has to turn a refusal into
// one failure signal without touching the open design.
class HouseLimitsTest : public HouseFileTest
{
};

TEST_F(HouseLimitsTest, EachCountIsRefusedJustBeyondItsBoundWithAMessageNamingIt)
{
    using namespace HouseLimits;
    struct Case
    {
        const char* what;
        long long walls;
        int openingsPerWall;
        long long pieces;
        long long rooms;
        // Empty: within the bounds.
        QString message;
    };
    // Openings can only be added by the wall here, ten at a time. One wall more therefore means
    // maxOpenings + 10 openings, the number the message below expects; this works as long as
    // maxOpenings is a multiple of ten.
    const long long wallsForOpenings = maxOpenings / 10;
    const std::vector<Case> cases = {
        {"all at their bounds", maxWalls, 0, maxFurniture, maxRooms, QString()},
        {"openings at their bound", wallsForOpenings, 10, 0, 0, QString()},
        {"one wall too many", maxWalls + 1, 0, 0, 0,
         QStringLiteral("房型过大：有 %1 面墙，最多可有 %2 面。").arg(maxWalls + 1).arg(maxWalls)},
        {"one opening too many", wallsForOpenings + 1, 10, 0, 0,
         QStringLiteral("房型过大：有 %1 个门窗，最多可有 %2 个。").arg(maxOpenings + 10).arg(maxOpenings)},
        {"one piece too many", 0, 0, maxFurniture + 1, 0,
         QStringLiteral("房型过大：有 %1 件家具，最多可有 %2 件。").arg(maxFurniture + 1).arg(maxFurniture)},
        {"one room too many", 0, 0, 0, maxRooms + 1,
         QStringLiteral("房型过大：有 %1 个房间，最多可有 %2 个。").arg(maxRooms + 1).arg(maxRooms)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = minimalHouse(c.walls, c.openingsPerWall, c.pieces, c.rooms);
        // Keeps the two kinds of bound apart: the bytes stay within the file size, so a refusal
        // further down can only come from the counts.
        ASSERT_LE(bytes.size(), maxFileBytes);
        tinyxml2::XMLDocument doc;
        QString error;
        ASSERT_TRUE(HouseXml::parseDocument(bytes, doc, &error)) << error.toStdString();
        const Counts counts = count(doc.RootElement());
        EXPECT_EQ(counts.walls, c.walls);
        EXPECT_EQ(counts.openings, c.walls * c.openingsPerWall);
        EXPECT_EQ(counts.furniture, c.pieces);
        EXPECT_EQ(counts.rooms, c.rooms);
        EXPECT_EQ(refusal(counts), c.message);
        // Every reader refuses it, before reading a value.
        error.clear();
        // Success and an empty message go together. The cases at their bounds also show that
        // elements without any attribute or child pass the full check.
        EXPECT_EQ(HouseFileReader::checkAll(doc.RootElement(), &error), c.message.isEmpty());
        EXPECT_EQ(error, c.message);
        std::vector<HouseFileReader::Furniture> pieces;
        // The furniture reader applies all four bounds, not only its own: with one wall too many
        // and no furniture at all it still has to return false.
        EXPECT_EQ(HouseFileReader::readFurniture(doc.RootElement(), &pieces, &error), c.message.isEmpty());
        if (c.message.isEmpty()) {
            EXPECT_EQ(pieces.size(), size_t(c.pieces));
        }
    }
}

TEST_F(HouseLimitsTest, AFileBeyondTheSizeBoundIsRefusedUnread)
{
    using namespace HouseLimits;
    struct Case
    {
        long long size;
        bool refused;
    };
    for (const Case& c : {Case{maxFileBytes, false}, Case{maxFileBytes + 1, true}, Case{78LL * 1000 * 1000, true}}) {
        SCOPED_TRACE(c.size);
        // A file of the size: a valid house padded with blanks (held sparse on disk).
        const QString path = dir.filePath(QStringLiteral("sized.xml"));
        const QByteArray head = "<TessalyProject><Wall/></TessalyProject>";
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(head), head.size());
            // Growing the file leaves its tail as zero bytes. The refused sizes keep that tail,
            // and the exact message expected below shows that the size was the reason, not the
            // content.
            ASSERT_TRUE(file.resize(c.size));
        }
        // Blanks, not zero bytes, after the root: rewrite the tail as spaces when it is read.
        if (!c.refused) {
            QFile file(path);
            // ReadWrite keeps the head written above; WriteOnly alone would make QFile truncate
            // the file.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.seek(head.size()));
            ASSERT_EQ(file.write(QByteArray(int(c.size - head.size()), ' ')), c.size - head.size());
        }
        tinyxml2::XMLDocument doc;
        QString error;
        EXPECT_EQ(HouseXml::loadDocument(path, doc, &error), !c.refused) << error.toStdString();
        if (c.refused) {
            EXPECT_EQ(error, fileRefusal(c.size));
            EXPECT_TRUE(error.startsWith(QStringLiteral("房型文件过大："))) << error.toStdString();
        }
    }
    // The message counts in units of 1024 x 1024 bytes: 78,000,000 / 1,048,576 is 74.39, shown as
    // 74.4.
    EXPECT_EQ(fileRefusal(78LL * 1000 * 1000), QStringLiteral("房型文件过大：74.4 MB，最大可为 32 MB。"));
}

// A file of a million minimal walls (78 MB before the bound) or of walls beyond the bound:
// the pre-pass refuses it with the user's message, starts nothing and leaves the open design.
TEST_F(HouseLimitsTest, AHouseBeyondTheBoundsLeavesTheOpenDesign)
{
    {
        // The lock covers only the setting up of the open design and is given up at the end of the
        // block, before the loader runs.
        DocumentLock lock;
        house->walls.append(newWall(0, 0, 400, 0));
        house->filePath = QStringLiteral("open.xml");
    }
    const QString path = writeFile(QStringLiteral("huge.xml"), minimalHouse(HouseLimits::maxWalls + 1, 0, 0, 0));
    WALLLoaderThread loader(path, 1);
    int started = 0;
    QStringList failures;
    // Connected without a receiver object, the lambdas run directly in the emitting call. The
    // loader is never started as a thread, so both results are complete when loadViewCenter
    // returns.
    QObject::connect(&loader, &WALLLoaderThread::startLoadThread, [&] { ++started; });
    QObject::connect(&loader, &WALLLoaderThread::WallLoadFailed, [&](const QString& p) { failures << p; });
    const std::string out = capturedStdout([&] { loader.loadViewCenter(path); });
    EXPECT_EQ(started, 0);
    EXPECT_EQ(failures, QStringList{path});
    EXPECT_EQ(loader.errorString(), HouseLimits::refusal({HouseLimits::maxWalls + 1, 0, 0, 0}));
    EXPECT_NE(out.find("房型过大"), std::string::npos) << out;
    DocumentLock lock;
    EXPECT_EQ(house->walls.size(), 1);
    EXPECT_EQ(house->filePath, QStringLiteral("open.xml"));
}

} // namespace
