// Doors and windows set into a wall of the open design without any widget: where the opening
// goes, what it lists and books, and that an opening refused leaves nothing behind.
#include "document/OpeningPlacement.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "Scene/WallOpening.h"
#include "Scene/WallWindow.h"
#include "document/DocumentSession.h"
#include "document/ProductListing.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using OpeningPlacement::Kind;

// Each test works on a document of its own, with a real model file in a temporary folder, because
// placing an opening reads its model.
class OpeningPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        session = std::make_unique<DocumentSession>();
        house = &session->house();
        model = dir.filePath(QStringLiteral("2100001/2100001.3DS"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("2100001"))));
        ASSERT_TRUE(QFile::copy(testpaths::testData(QStringLiteral("models/cube_with_diffuse_texture.3DS")), model));
        // Put beside the model as its texture. This copy is not asserted, so a failure here does
        // not stop the test, unlike that of the model.
        QFile::copy(testpaths::testData(QStringLiteral("models/test.png")), dir.filePath(QStringLiteral("2100001/test.png")));
    }

    // Ends the document while the temporary model folder still exists. The house pointer refers
    // into the session and must not be used after this.
    void TearDown() override { session.reset(); }

    // A wall of the house along plan x from (0, y).
    CWall* wall(int length, int y = 0)
    {
        auto* w = new CWall();
        const CPlanPoint ends[2] = {CPlanPoint(0, y), CPlanPoint(length, y)};
        w->setEndPoints(ends, 2);
        w->buildMesh(0, 10000.0, 1000.0);
        // The wall is built before the lock is taken, as nothing else can reach it yet; the lock
        // covers its entry into the house and the drawing list, which belong together.
        DocumentLock lock;
        house->walls.append(w);
        g_sceneMan->addObject(w);
        return w;
    }

    static int drawn(const CObject* object)
    {
        // One local copy of the list, so that begin and end surely belong to the same list. The
        // count is 2 if an object was added twice, which a plain search would not show.
        const std::list<CObject*> listed = g_sceneMan->objects();
        return int(std::count(listed.begin(), listed.end(), object));
    }

    // Adds up the counts of all records with the id, so one record with a count of 2 and two
    // records with a count of 1 both give 2.
    int billCount(const QString& id) const
    {
        int count = 0;
        for (const MaterialInfo& record : house->modelBill.items())
            if (record.id == id)
                count += record.count;
        return count;
    }

    // The id is the same for every product, so billCount with that id covers all openings of a
    // test.
    static MaterialInfo product(const QString& name, double length, double height)
    {
        MaterialInfo p;
        p.id = QStringLiteral("2100001");
        p.name = name;
        p.length = length;
        p.height = height;
        return p;
    }

    QTemporaryDir dir;
    QString model;
    std::unique_ptr<DocumentSession> session;
    // Points into the current session and has to be set again whenever a test replaces that
    // session.
    CHouse* house = nullptr;
};

} // namespace

TEST_F(OpeningPlacementTest, AnOpeningTakesTheFreeSpanAtThePointAndIsListedDrawnAndBookedOnce)
{
    struct Case
    {
        const char* what;
        Kind kind;
        int wallLength;
        int x;
        QString productName;
        bool modelReads;
        bool placed;
        double position;   // along the wall
        double halfWidth;
        OpeningPlacement::Refusal refusal;  // why it was not placed
    };
    const QString french = QStringLiteral("铝合金落地窗");
    constexpr auto None = OpeningPlacement::Refusal::None;
    // All cases use a product 1800 long, but only the French window takes its width from it: 1800
    // becomes 180 in plan units, half of which is 90. Doors get a half width of 70 and other
    // windows 60. The door asked for at 30 moves to 80, which leaves 10 before its edge. A wall of
    // 150 is longer than the door's 140 but has no room for it with clearance.
    const Case cases[] = {
        {"a door in the middle of a wall", Kind::Door, 400, 200, QStringLiteral("木门"), true, true, 200.0, 70.0, None},
        {"a door near the wall's start moves to keep its clearance", Kind::Door, 400, 30, QStringLiteral("木门"), true, true, 80.0, 70.0, None},
        {"a door on a wall too short for it", Kind::Door, 150, 75, QStringLiteral("木门"), true, false, 0.0, 0.0,
         OpeningPlacement::Refusal::NoRoom},
        {"a window of the usual width", Kind::Window, 400, 200, QStringLiteral("推拉窗"), true, true, 200.0, 60.0, None},
        {"a French window is as wide as its product", Kind::Window, 400, 200, french, true, true, 200.0, 90.0, None},
        {"a door whose model does not read", Kind::Door, 400, 200, QStringLiteral("木门"), false, false, 0.0, 0.0,
         OpeningPlacement::Refusal::ModelUnread},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset first, because assigning a new session directly would construct it while the old
        // one is still installed and destroy the old one afterwards.
        session.reset();
        session = std::make_unique<DocumentSession>();
        house = &session->house();
        CWall* host = wall(c.wallLength);
        // Taken after the wall was added, so the wall is already counted and a refused opening
        // must leave exactly this number.
        const size_t drawnBefore = g_sceneMan->objects().size();

        OpeningPlacement::Request request;
        request.kind = c.kind;
        request.modelPath = c.modelReads ? model : dir.filePath(QStringLiteral("missing/2100009.3DS"));
        request.x = c.x;
        request.y = 0;
        request.items = ProductListing::onePiece(product(c.productName, 1800.0, 2400.0));
        QString error;
        // Starts with a value other than None, so the successful cases prove that place() sets it
        // too.
        OpeningPlacement::Refusal refusal = OpeningPlacement::Refusal::NoRoom;
        CWallOpening* opening = OpeningPlacement::place(*host, request, &error, &refusal);

        EXPECT_EQ(opening != nullptr, c.placed) << error.toStdString();
        EXPECT_EQ(refusal, c.refusal);
        DocumentLock lock;
        if (!c.placed) {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(host->openingCount(), 0);
            EXPECT_EQ(g_sceneMan->objects().size(), drawnBefore);
            EXPECT_TRUE(house->modelBill.items().isEmpty());
            EXPECT_TRUE(house->openingsOutside.isEmpty());
            continue;
        }
        ASSERT_NE(opening, nullptr);
        ASSERT_EQ(host->openingCount(), 1);
        EXPECT_EQ(host->openingAt(0), opening);
        EXPECT_EQ(opening->getKind(), c.kind == Kind::Door ? KindDoor : KindWindow);
        EXPECT_EQ(opening->getWall(), host);
        EXPECT_EQ(opening->getFilePath(), model);
        EXPECT_DOUBLE_EQ(opening->getPosition(), c.position);
        EXPECT_DOUBLE_EQ(opening->getHalfWidth(), c.halfWidth);
        // The wall's spans follow the opening.
        EXPECT_DOUBLE_EQ(host->openingBounds[1], c.position - c.halfWidth);
        // The opening's edges: 130 and 270 for the door in the middle, 10 and 150 for the one
        // moved away from the wall's start.
        EXPECT_DOUBLE_EQ(host->openingBounds[2], c.position + c.halfWidth);
        EXPECT_EQ(drawn(opening), 1);
        // No rooms here: the opening is listed as outside on both sides.
        EXPECT_TRUE(house->openingsOutside.contains(opening));
        ASSERT_EQ(opening->usageItems.size(), 1);
        EXPECT_EQ(opening->usageItems.first().id, QStringLiteral("2100001"));
        EXPECT_EQ(opening->usageItems.first().count, 1);
        EXPECT_EQ(billCount(QStringLiteral("2100001")), 1);
        if (c.productName == french) {
            // The house keeps the product's size in plan units, a tenth of the product's own
            // numbers: 1800 by 2400 becomes 180 by 240.
            EXPECT_DOUBLE_EQ(house->frenchWindowWidth, 180.0);
            EXPECT_DOUBLE_EQ(house->frenchWindowHeight, 240.0);
            EXPECT_DOUBLE_EQ(static_cast<CWallWindow*>(opening)->getTop(), 240.0);
        } else {
            // The other products have the same length and height, so a value here would mean that
            // the French window rule was applied to them.
            EXPECT_DOUBLE_EQ(house->frenchWindowWidth, 0.0);
        }
    }
}

TEST_F(OpeningPlacementTest, AWallThatIsNotTheHousesOrAFullWallTakesNothing)
{
    // Has proper end points and room enough, but is never added to the house, so its only flaw is
    // that it does not belong there.
    CWall stray;
    const CPlanPoint ends[2] = {CPlanPoint(0, 0), CPlanPoint(400, 0)};
    stray.setEndPoints(ends, 2);
    OpeningPlacement::Request request;
    request.modelPath = model;
    request.x = 200;
    request.items = ProductListing::onePiece(product(QStringLiteral("木门"), 900.0, 2100.0));
    // Starts as None, so NotInHouse below can only come from the call. The error text is optional:
    // null is passed for it here, and the loop below omits both outputs.
    OpeningPlacement::Refusal refusal = OpeningPlacement::Refusal::None;
    EXPECT_EQ(OpeningPlacement::place(stray, request, nullptr, &refusal), nullptr);
    EXPECT_EQ(refusal, OpeningPlacement::Refusal::NotInHouse);
    EXPECT_EQ(stray.openingCount(), 0);

    // Ten doors fill a long wall; the eleventh is refused and books nothing.
    CWall* host = wall(10 * 200 + 400);
    // The doors stand at 100, 300 and so on up to 1900. Each is 140 wide, so 60 remain between
    // neighbours and none is refused for lack of space.
    for (int i = 0; i < CWall::maxOpenings; ++i) {
        request.x = 100 + 200 * i;
        ASSERT_NE(OpeningPlacement::place(*host, request), nullptr) << i;
    }
    // At 2200 the door would reach from 2130 to 2270, clear of the last one, which ends at 1970,
    // and of the wall's end at 2400. What refuses it is the number of openings, which is also
    // reported as NoRoom.
    request.x = 10 * 200 + 200;
    EXPECT_EQ(OpeningPlacement::place(*host, request, nullptr, &refusal), nullptr);
    EXPECT_EQ(refusal, OpeningPlacement::Refusal::NoRoom);
    DocumentLock lock;
    EXPECT_EQ(host->openingCount(), CWall::maxOpenings);
    EXPECT_EQ(billCount(QStringLiteral("2100001")), CWall::maxOpenings);
    EXPECT_TRUE(stray.openings.isEmpty());
}

TEST_F(OpeningPlacementTest, AnOpeningMovedOntoAnotherWallIsTheSameOneListedDrawnAndBookedOnce)
{
    enum class Target { OtherWall, OwnWall, Stray };
    struct Case
    {
        const char* what;
        Kind kind;
        Target target;
        // Not used for the opening's own wall, hence the 0 in that case.
        int targetLength;
        int openingsOnTarget;  // doors already standing in it
        int x;                 // the point on the target's axis (y 300)
        bool moved;
    };
    // In the own wall case the point 300 would be free, yet the call returns false and the opening
    // has to stay at 200: moving within a wall is not this function's task. The full wall uses the
    // same free spot at 2200 as the test before.
    const Case cases[] = {
        {"a door onto a wall with room", Kind::Door, Target::OtherWall, 400, 0, 120, true},
        {"a window onto a wall with room", Kind::Window, Target::OtherWall, 400, 0, 200, true},
        {"onto a wall too short for it", Kind::Door, Target::OtherWall, 150, 0, 75, false},
        {"onto a full wall", Kind::Door, Target::OtherWall, 10 * 200 + 400, CWall::maxOpenings, 10 * 200 + 200, false},
        {"onto its own wall", Kind::Door, Target::OwnWall, 0, 0, 300, false},
        {"onto a wall that is not the house's", Kind::Door, Target::Stray, 400, 0, 200, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session.reset();
        session = std::make_unique<DocumentSession>();
        house = &session->house();
        CWall* host = wall(400);
        OpeningPlacement::Request request;
        request.kind = c.kind;
        request.modelPath = model;
        request.x = 200;
        request.items = ProductListing::onePiece(product(QStringLiteral("木门"), 900.0, 2100.0));
        CWallOpening* opening = OpeningPlacement::place(*host, request);
        ASSERT_NE(opening, nullptr);
        // Selected before the move, so that the check below notices if the opening were replaced
        // by a new object or dropped from the selection.
        house->selection = opening;

        CWall stray;
        // Only the chosen branch is evaluated, so a second wall is added to the house only for
        // OtherWall; it lies at y 300, apart from the host at y 0.
        CWall* target = c.target == Target::OwnWall ? host : c.target == Target::Stray ? &stray : wall(c.targetLength, 300);
        if (c.target == Target::Stray) {
            const CPlanPoint ends[2] = {CPlanPoint(0, 300), CPlanPoint(c.targetLength, 300)};
            stray.setEndPoints(ends, 2);
        }
        // Copies the model and the items, so each filler is booked under the same product id as
        // the opening being moved.
        OpeningPlacement::Request filler = request;
        filler.kind = Kind::Door;
        filler.y = 300;
        for (int i = 0; i < c.openingsOnTarget; ++i) {
            filler.x = 100 + 200 * i;
            ASSERT_NE(OpeningPlacement::place(*target, filler), nullptr) << i;
        }
        // Taken after the fillers are placed: 11 for the full wall, 1 in the other cases. A move,
        // done or refused, must not change it.
        const int booked = billCount(QStringLiteral("2100001"));
        const double position = opening->getPosition();

        // The half widths that place() gives a door and an ordinary window, so the opening asks
        // for as much room on the new wall as it had on the old one.
        const double halfWidth = c.kind == Kind::Door ? 70.0 : 60.0;
        EXPECT_EQ(OpeningPlacement::moveToWall(*opening, *target, c.x, 300, halfWidth), c.moved);

        DocumentLock lock;
        // The wall the opening must stand in afterwards. After a refusal that is still the host,
        // and the position there must be unchanged.
        CWall* home = c.moved ? target : host;
        EXPECT_EQ(opening->getWall(), home);
        EXPECT_EQ(home->openings.count(opening), 1);
        if (home != target)
            EXPECT_FALSE(target->openings.contains(opening));
        if (home != host)
            EXPECT_EQ(host->openingCount(), 0);
        else
            EXPECT_DOUBLE_EQ(opening->getPosition(), position);
        // Fillers, plus one if the opening arrived, plus one if it was there all along: 1 after a
        // move, 10 for the full wall, 1 for the own wall and 0 for the short and the stray one.
        EXPECT_EQ(target->openingCount(), c.openingsOnTarget + (c.moved ? 1 : 0) + (target == host ? 1 : 0));
        // The same opening: its records, the selection on it, once in the drawing list, once
        // listed as outside (no rooms here) and its records once in the bill.
        EXPECT_EQ(house->selection, opening);
        ASSERT_EQ(opening->usageItems.size(), 1);
        EXPECT_EQ(opening->usageItems.first().id, QStringLiteral("2100001"));
        EXPECT_EQ(drawn(opening), 1);
        EXPECT_EQ(house->openingsOutside.count(opening), 1);
        EXPECT_EQ(billCount(QStringLiteral("2100001")), booked);
        house->selection = nullptr;
    }
}
