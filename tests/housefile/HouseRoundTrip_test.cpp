// What the program saves it opens again, exactly: open -> save -> open -> save over generated
// plans gives the same walls, pieces and rooms and the same bytes; a plan reaching the
// coordinate bound saves a file that opens; a save the reader would refuse is not written.
#include "HouseFileFixtures.h"

#include "housefile/FurnitureXMLStrategy.h"
#include "housefile/HouseFileReader.h"
#include "housefile/HouseSaver.h"
#include "housefile/HouseXml.h"
#include "housefile/RoomXMLStrategy.h"
#include "housefile/WallXMLStrategy.h"

#include <QDir>
#include <QFile>

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

using namespace housefixtures;

namespace {

struct PlanWall
{
    int x0, y0, x1, y1;
    int halfThickness;
    // More of the wall as a person may have written it (stored length, corners, cuts).
    QByteArray stored = QByteArray();
};

struct PlanPiece
{
    double x, z, angle;
};

// A house file as a person or another program writes one: ends and thickness only (the
// program works out lengths, directions and corners), pieces at any position and angle.
struct Plan
{
    const char* name;
    std::vector<PlanWall> walls;
    std::vector<PlanPiece> pieces;
};

// n x n cells of `size`, every cell side its own wall, from (x, y).
std::vector<PlanWall> grid(int n, int size, int x, int y)
{
    std::vector<PlanWall> walls;
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j < n; ++j) {
            walls.push_back({x + j * size, y + i * size, x + (j + 1) * size, y + i * size, 12});
            walls.push_back({x + i * size, y + j * size, x + i * size, y + (j + 1) * size, 12});
        }
    }
    return walls;
}

// A rectangle split again and again by walls across it (ends on the walls around: T joints).
void partition(std::mt19937& random, int x0, int y0, int x1, int y1, int depth, std::vector<PlanWall>* walls)
{
    if (depth == 0 || x1 - x0 < 300 || y1 - y0 < 300)
        return;
    const bool across = (x1 - x0 > y1 - y0) == bool(random() % 4 != 0);
    if (across) {
        const int x = x0 + 100 + int(random() % unsigned(x1 - x0 - 200));
        walls->push_back({x, y0, x, y1, 6 + int(random() % 12)});
        partition(random, x0, y0, x, y1, depth - 1, walls);
        partition(random, x, y0, x1, y1, depth - 1, walls);
    } else {
        const int y = y0 + 100 + int(random() % unsigned(y1 - y0 - 200));
        walls->push_back({x0, y, x1, y, 6 + int(random() % 12)});
        partition(random, x0, y0, x1, y, depth - 1, walls);
        partition(random, x0, y, x1, y1, depth - 1, walls);
    }
}

std::vector<PlanWall> partitionedBox(unsigned seed, int size, int depth)
{
    std::mt19937 random(seed);
    std::vector<PlanWall> walls = {{0, 0, size, 0, 12}, {size, 0, size, size, 12}, {size, size, 0, size, 12},
                                   {0, size, 0, 0, 12}};
    partition(random, 0, 0, size, size, depth, &walls);
    return walls;
}

// Walls at any angle crossing each other: both ends uniform in [centre - s, centre + s]^2.
std::vector<PlanWall> randomWalls(unsigned seed, int count, int s, int centre)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> coordinate(centre - s, centre + s);
    std::uniform_int_distribution<int> half(5, 30);
    std::vector<PlanWall> walls;
    while (int(walls.size()) < count) {
        const PlanWall w{coordinate(random), coordinate(random), coordinate(random), coordinate(random), half(random)};
        if (std::hypot(double(w.x1 - w.x0), double(w.y1 - w.y0)) > 4.0 * w.halfThickness)
            walls.push_back(w);
    }
    return walls;
}

// A box crossed by walls at any angle, each from a point of one wall before it to a point of
// another, crossing the walls between. The points are rounded to whole centimetres; offAxis
// puts them anywhere within the wall met, as a wall drawn up to a face is, and detection then
// moves them onto that wall's axis.
std::vector<PlanWall> chords(unsigned seed, int count, int size, int x, int y, bool offAxis = false)
{
    std::mt19937 random(seed);
    std::vector<PlanWall> walls = {{x, y, x + size, y, 12}, {x + size, y, x + size, y + size, 12},
                                   {x + size, y + size, x, y + size, 12}, {x, y + size, x, y, 12}};
    std::uniform_real_distribution<double> along(0.1, 0.9);
    const auto pointOn = [&](const PlanWall& w, int* px, int* py) {
        const double t = along(random);
        const double length = std::hypot(double(w.x1 - w.x0), double(w.y1 - w.y0));
        // Off the axis, within the wall's footprint.
        const double off = offAxis ? double(int(random() % unsigned(2 * w.halfThickness - 1)) - w.halfThickness + 1) : 0.0;
        *px = int(std::lround(w.x0 + t * (w.x1 - w.x0) - off * (w.y1 - w.y0) / length));
        *py = int(std::lround(w.y0 + t * (w.y1 - w.y0) + off * (w.x1 - w.x0) / length));
    };
    while (int(walls.size()) < count) {
        const PlanWall a = walls[random() % walls.size()];
        const PlanWall b = walls[random() % walls.size()];
        PlanWall w{0, 0, 0, 0, 5 + int(random() % 20)};
        pointOn(a, &w.x0, &w.y0);
        pointOn(b, &w.x1, &w.y1);
        if (std::hypot(double(w.x1 - w.x0), double(w.y1 - w.y0)) > 8.0 * w.halfThickness)
            walls.push_back(w);
    }
    return walls;
}

// The grid as a person may write it by hand: some walls with a stored length, direction and
// end cuts that disagree with their ends, some with corner points of their own (a few of them
// only), the rest without (the program joins those).
std::vector<PlanWall> handWritten(int n, int size)
{
    std::vector<PlanWall> walls = grid(n, size, 0, 0);
    const QByteArray stored[] = {
        "<length>333.3</length><normal p1=\"0.7\" p2=\"0.7\"/>",
        "<sideSlope><side1 x=\"0.6\" y=\"0.8\"/><side2 x=\"0.1\" y=\"0.3\"/></sideSlope>",
        "<cornerPoint x=\"3\" y=\"-20\"/><cornerPoint x=\"-7\" y=\"9\"/>",
        "",
    };
    for (size_t i = 0; i < walls.size(); ++i) {
        PlanWall& w = walls[i];
        const int dx = w.y0 == w.y1 ? 0 : 14;
        const int dy = w.y0 == w.y1 ? 14 : 0;
        walls[i].stored = i % 5 == 4 ? QStringLiteral(
                                           "<cornerPoint x=\"%1\" y=\"%2\"/><cornerPoint x=\"%3\" y=\"%4\"/>"
                                           "<cornerPoint x=\"%5\" y=\"%6\"/><cornerPoint x=\"%7\" y=\"%8\"/>"
                                           "<cornerPoint x=\"%1\" y=\"%2\"/>")
                                           .arg(w.x0 + dx + 3).arg(w.y0 + dy - 2).arg(w.x0 - dx).arg(w.y0 - dy)
                                           .arg(w.x1 - dx + 5).arg(w.y1 - dy + 1).arg(w.x1 + dx).arg(w.y1 + dy)
                                           .toUtf8()
                                     : stored[i % 4];
    }
    return walls;
}

std::vector<PlanWall> joined(std::vector<PlanWall> a, const std::vector<PlanWall>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Pieces whose positions and angles need every digit.
std::vector<PlanPiece> pieces(unsigned seed, double reach)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> position(-reach, reach);
    std::uniform_real_distribution<double> angle(-360.0, 360.0);
    std::vector<PlanPiece> out = {{1234321.5, -7654321.25, 33.3}};
    for (int i = 0; i < 3; ++i)
        out.push_back({position(random), position(random), angle(random)});
    return out;
}

QByteArray planText(const Plan& plan, const QString& modelPath)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TessalyProject>\n";
    for (const PlanWall& w : plan.walls) {
        text += QStringLiteral("<Wall><startPoint x=\"%1\" y=\"%2\"/><endPoint x=\"%3\" y=\"%4\"/>"
                               "<thickness>%5</thickness>%6</Wall>\n")
                    .arg(w.x0)
                    .arg(w.y0)
                    .arg(w.x1)
                    .arg(w.y1)
                    .arg(w.halfThickness)
                    .arg(QString::fromUtf8(w.stored))
                    .toUtf8();
    }
    for (const PlanPiece& p : plan.pieces) {
        text += "<Furniture><center x=\"" + QByteArray::number(p.x, 'g', 17) + "\" y=\"100\" z=\"" +
                QByteArray::number(p.z, 'g', 17) + "\"/><yAngle>" + QByteArray::number(p.angle, 'g', 17) +
                "</yAngle><width>61.7</width><bottom>0</bottom><length>123.45</length><height>200</height>"
                "<filePath>" + modelPath.toUtf8() + "</filePath></Furniture>\n";
    }
    return text + "</TessalyProject>\n";
}

QString hex(double v)
{
    return QString::asprintf("%a", v);
}

// Everything a wall keeps, every double to the last bit.
QString wallState(const CWall* w)
{
    QString s = QStringLiteral("(%1,%2)-(%3,%4) t%5 h%6 len %7 dir %8 %9")
                    .arg(w->startPoint.x)
                    .arg(w->startPoint.y)
                    .arg(w->endPoint.x)
                    .arg(w->endPoint.y)
                    .arg(w->halfThickness)
                    .arg(w->height)
                    .arg(hex(w->length), hex(w->direction[0]), hex(w->direction[1]));
    for (const CPlanPoint& c : w->cornerPoints)
        s += QStringLiteral(" c(%1,%2)").arg(c.x).arg(c.y);
    for (const auto& slope : w->sideSlope)
        s += QStringLiteral(" s(%1,%2)").arg(hex(slope[0]), hex(slope[1]));
    for (double b : w->openingBounds)
        s += QLatin1Char(' ') + hex(b);
    return s;
}

QString pieceState(const CFurniture* p)
{
    return QStringLiteral("%1 %2 %3 a%4 %5 %6 %7 %8")
        .arg(hex(p->x), hex(p->y), hex(p->z), hex(p->angle), hex(p->depth), hex(p->elevation), hex(p->width),
             hex(p->height));
}

// The house as opened: walls, pieces and each room's wall list, in the house's order.
struct Opened
{
    QStringList walls;
    QStringList pieces;
    QStringList rooms;
};

// The first line where two lists differ, for the failure message.
QString firstDifference(const QStringList& a, const QStringList& b)
{
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a.at(i) != b.at(i))
            return QStringLiteral("#%1: %2 | %3").arg(i).arg(a.at(i), b.at(i));
    return QStringLiteral("sizes %1 | %2").arg(a.size()).arg(b.size());
}

class HouseRoundTrip : public HouseFileTest
{
protected:
    // Opens the file's bytes into a fresh house, as the loaders do.
    bool open(const QByteArray& bytes, QString* error)
    {
        releaseEvents();
        replaceHouse(std::make_unique<CHouse>());
        tinyxml2::XMLDocument doc;
        if (!HouseXml::parseDocument(bytes, doc, error) || !HouseFileReader::checkAll(doc.RootElement(), error))
            return false;
        WallXMLStrategy walls;
        FurnitureXMLStrategy furniture;
        RoomXMLStrategy rooms;
        const bool ok = walls.read(doc.RootElement()) && furniture.read(doc.RootElement()) &&
                        rooms.read(doc.RootElement());
        deliverEvents();
        return ok;
    }

    Opened opened() const
    {
        Opened o;
        DocumentLock lock;
        for (const CWall* w : g_house->walls)
            o.walls << wallState(w);
        for (CFurniture* p : g_house->furniture) {
            p->syncFromTransform();
            o.pieces << pieceState(p);
        }
        for (const CRoom* r : g_house->rooms)
            o.rooms << RoomXMLStrategy::relatedWallIds(r);
        return o;
    }
};

TEST_F(HouseRoundTrip, GeneratedPlansReopenExactlyAndSaveTheSameBytes)
{
    const QString piece = model(QStringLiteral("9100001"));
    const Plan plans[] = {
        {"grid", grid(6, 337, -1000, -1000), pieces(1, 5000.0)},
        {"grid far out", grid(4, 1013, 9990000 - 4 * 1013, -9990000), pieces(2, 9990000.0)},
        {"partitions", partitionedBox(3, 5000, 6), pieces(3, 3000.0)},
        {"partitions far out",
         joined(partitionedBox(4, 9000, 5), grid(2, 999999, 7000001, 7000001)), pieces(4, 9000000.0)},
        {"written by hand", handWritten(4, 300), {}},
        {"walls at any angle", chords(5, 40, 3000, -1500, -1500), pieces(5, 40000.0)},
        {"walls at any angle, up to 1e6", chords(6, 30, 2000000, -1000000, -1000000), pieces(6, 1000000.0)},
        {"walls at any angle far out", chords(7, 30, 8000000, 1000000, -9000000), pieces(7, 9999999.0)},
        // Ends inside the walls they meet, off their axes: detection moves them onto the axes
        // along the walls' directions, rounding to whole centimetres.
        {"walls at any angle far out, ends off the axes", chords(1, 150, 8000000, 1100000, -9000000, true),
         pieces(9, 9000000.0)},
        {"walls at any angle far out, ends off the axes, denser", chords(2, 300, 3000000, 2000000, 2000000, true),
         {}},
        {"random walls", randomWalls(8, 120, 1500, 0), pieces(8, 1500.0)},
    };
    for (const Plan& plan : plans) {
        SCOPED_TRACE(plan.name);
        QString error;
        ASSERT_TRUE(open(planText(plan, piece), &error)) << error.toStdString();
        const Opened first = opened();
        ASSERT_EQ(first.walls.size(), int(plan.walls.size()));
        ASSERT_EQ(first.pieces.size(), int(plan.pieces.size()));
        const QByteArray firstSave = HouseSaver::houseBytes();

        ASSERT_TRUE(open(firstSave, &error)) << error.toStdString();
        const Opened second = opened();
        const QByteArray secondSave = HouseSaver::houseBytes();

        EXPECT_TRUE(first.walls == second.walls) << firstDifference(first.walls, second.walls).toStdString();
        EXPECT_TRUE(first.pieces == second.pieces) << firstDifference(first.pieces, second.pieces).toStdString();
        EXPECT_TRUE(first.rooms == second.rooms) << firstDifference(first.rooms, second.rooms).toStdString();
        EXPECT_TRUE(firstSave == secondSave);
        EXPECT_FALSE(first.rooms.isEmpty());
    }
}


// A one-room house and a rectangle of walls reaching to the coordinate bound (its long walls
// are 10,000,200 cm), a wall ending on the bound (its corners lie half a thickness beyond)
// and one across the whole plan: every value the save derives reads again.
TEST_F(HouseRoundTrip, AHouseReachingTheCoordinateBoundSavesAFileThatOpensAgain)
{
    const int far = 5000100;
    const int bound = int(HouseFileReader::maxMagnitude);
    const Plan plan{"bound",
                    joined(grid(1, 400, 0, 0),
                           {{-far, 1000, far, 1000, 12},
                            {far, 1000, far, 5000, 12},
                            {far, 5000, -far, 5000, 12},
                            {-far, 5000, -far, 1000, 12},
                            {bound - 5000, -bound + 3000, bound, -bound, 30},
                            {-bound, -bound, bound, bound, 40}}),
                    {{double(bound), double(-bound), 359.5}}};
    QString error;
    ASSERT_TRUE(open(planText(plan, model(QStringLiteral("9100002"))), &error)) << error.toStdString();
    const Opened first = opened();
    ASSERT_EQ(first.walls.size(), 10);

    const QString path = dir.filePath(QStringLiteral("bound.xml"));
    QString reason;
    ASSERT_TRUE(HouseSaver::save(path, &error, &reason)) << error.toStdString();
    tinyxml2::XMLDocument doc;
    ASSERT_TRUE(HouseXml::loadDocument(path, doc, &error)) << error.toStdString();
    EXPECT_TRUE(HouseFileReader::checkAll(doc.RootElement(), &error)) << error.toStdString();

    QByteArray bytes;
    ASSERT_TRUE(HouseXml::readFile(path, &bytes, &error));
    ASSERT_TRUE(open(bytes, &error)) << error.toStdString();
    const Opened second = opened();
    EXPECT_TRUE(first.walls == second.walls) << firstDifference(first.walls, second.walls).toStdString();
    EXPECT_TRUE(first.pieces == second.pieces) << firstDifference(first.pieces, second.pieces).toStdString();
    EXPECT_TRUE(first.rooms == second.rooms) << firstDifference(first.rooms, second.rooms).toStdString();
    EXPECT_EQ(HouseSaver::houseBytes(), bytes);
}

// A design moved beyond what a file may hold is not saved: the person is told why and the
// file that was there stays as it was.
TEST_F(HouseRoundTrip, ASaveTheReaderWouldRefuseIsNotWrittenAndKeepsTheOldFile)
{
    struct Case
    {
        const char* name;
        std::function<void(CHouse*)> build;
        const char* refused;  // what the reader names
    };
    const int beyond = int(HouseFileReader::maxMagnitude) + 1;
    const Case cases[] = {
        {"a wall end beyond the bound", [&](CHouse* h) { h->walls.append(newWall(0, 0, beyond, 0)); }, "endPoint"},
        {"a wall thicker than the bound",
         [&](CHouse* h) { h->walls.append(newWall(0, 0, 1000, 0, beyond)); }, "thickness"},
        {"a piece beyond the bound",
         [&](CHouse* h) {
             h->walls.append(newWall(0, 0, 1000, 0));
             auto* piece = new CFurniture;
             piece->setPosition(0.0f, 100.0f, -2.0f * float(beyond));
             h->furniture.append(piece);
         },
         "center"},
    };
    const QByteArray previous("<?xml version=\"1.0\"?>\n<TessalyProject><Wall/></TessalyProject>\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        replaceHouse(std::make_unique<CHouse>());
        {
            DocumentLock lock;
            c.build(g_house);
        }
        const QString path = writeFile(QStringLiteral("design.xml"), previous);
        QString error;
        QString reason;
        EXPECT_FALSE(HouseSaver::save(path, &error, &reason));
        EXPECT_TRUE(reason.contains(QStringLiteral("未保存"))) << reason.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.refused))) << error.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), previous);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("design.xml")});
    }
}


}  // namespace
