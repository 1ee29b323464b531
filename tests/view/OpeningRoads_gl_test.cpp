// One door, four roads into a wall: dropped from the catalogue on the live view, copied with
// the door/window panel's copy, read from a house file, set in by the document's own call.
// Whichever road brought it, the door is listed by its wall, drawn once, booked once.
#include "CatalogueViewFixture.h"
#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "Scene/WallOpening.h"
#include "document/DocumentSession.h"
#include "document/OpeningPlacement.h"
#include "document/ProductListing.h"
#include "housefile/WallXMLStrategy.h"
#include "platform/Prompter.h"
#include "platform/WarningBox.h"
#include "support/RequestedFrames.h"
#include "view/CatalogueDrop.h"
#include "view/GLWidgetBindings.h"
#include "view/GLWidget.h"
#include "EditorScreenPoint.h"
#include "view/GroundSlabView.h"
#include "view/OpeningCopy.h"

#include <GL/glu.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const QString kDoor = QStringLiteral("2100001");

// What the design holds of one door, as the roads are compared.
struct Arrival
{
    const char* road = "";
    int kind = 0;
    QString modelPath;
    double position = 0.0;
    int listedByWall = 0;
    int drawn = 0;
    int usageRecords = 0;
    QString usageId;
    int usageCount = 0;
    int doorsOfProduct = 0;   // in the house's walls
    int billCount = 0;        // the house's model bill for the product
};

Arrival measure(const char* road, CWall* wall, CHomeObject* door)
{
    Arrival a;
    a.road = road;
    DocumentLock lock;
    a.kind = door->getKind();
    a.modelPath = CWallOpening::from(door)->getFilePath();
    a.position = CWallOpening::from(door)->getPosition();
    a.listedByWall = int(std::count(wall->openings.begin(), wall->openings.end(), door));
    const std::list<CObject*> listed = g_sceneMan->objects();
    a.drawn = int(std::count(listed.begin(), listed.end(), door));
    a.usageRecords = int(door->usageItems.size());
    if (!door->usageItems.isEmpty()) {
        a.usageId = door->usageItems.first().id;
        a.usageCount = door->usageItems.first().count;
    }
    for (const CWall* w : g_house->walls)
        for (const CHomeObject* op : w->openings)
            if (CWallOpening::from(op) && CWallOpening::from(op)->getFilePath().endsWith(kDoor + QStringLiteral(".3DS")))
                ++a.doorsOfProduct;
    for (const MaterialInfo& record : g_house->modelBill.items())
        if (record.id == kDoor)
            a.billCount += record.count;
    return a;
}

class OpeningRoads : public viewtest::CatalogueViewFixture
{
protected:
    // A wall along plan x at plan y = z, facing the start camera.
    CWall* wallAt(int z)
    {
        auto* wall = new CWall();
        const CPlanPoint ends[2] = {CPlanPoint(-300, z), CPlanPoint(300, z)};
        wall->setEndPoints(ends, 2);
        wall->buildMesh(0, 10000.0, 1000.0);
        DocumentLock lock;
        house->walls.append(wall);
        g_sceneMan->addObject(wall);
        return wall;
    }

    // Drops the text at pos as a drag from the catalogue page does; returns when the drop's
    // download has ended.
    void drop(const QString& text, QPoint pos)
    {
        QMimeData mime;
        mime.setText(text);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(pos, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &enter);
        QDragMoveEvent move(pos, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &move);
        QDropEvent event(QPointF(pos), actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPoint toWidget(double x, double y, double z) const
    {
        QPoint at;
        editorScreenPoint(*view, x, y, z, &at);
        return at;
    }
};

} // namespace

TEST_F(OpeningRoads, TheDoorIsListedDrawnAndBookedOnceWhicheverRoadBroughtIt)
{
    CWall* front = wallAt(0);
    ASSERT_TRUE(requestedframes::paint(*view, 3)) << "the view stopped painting";
    std::vector<Arrival> arrivals;

    // 1. Dropped from the catalogue on the left half of the wall.
    drop(kDoor, toWidget(-150.0, 100.0, 15.0));
    ASSERT_EQ(front->openingCount(), 1) << prompter.texts.join(QLatin1Char('\n')).toStdString();
    CHomeObject* dropped = front->openingAt(0);
    EXPECT_EQ(view->catalogueDrop().lastPlaced(), dropped);
    arrivals.push_back(measure("catalogue drop", front, dropped));
    EXPECT_NEAR(arrivals.back().position, 150.0, 15.0);
    const QString modelPath = arrivals.back().modelPath;

    // 2. Copied with the door/window panel's copy onto the right half.
    {
        DocumentLock lock;
        house->selection = dropped;
    }
    view->openingCopy().arm(dropped);
    ASSERT_TRUE(view->openingCopy().placeAt(toWidget(150.0, 100.0, 15.0))) << warnings.join('\n').toStdString();
    ASSERT_EQ(front->openingCount(), 2);
    CHomeObject* copy = front->openingAt(0) == dropped ? front->openingAt(1) : front->openingAt(0);
    arrivals.push_back(measure("copy", front, copy));
    EXPECT_GT(arrivals.back().position, 300.0);

    // 3. Read from a house file: a wall behind the first, the door in its middle.
    HouseFileReader::Wall record;
    record.start = CPlanPoint(-300, -400);
    record.end = CPlanPoint(300, -400);
    HouseFileReader::Opening stored;
    stored.door = true;
    stored.position = 300.0;
    stored.halfWidth = 70.0;
    stored.height = 200.0;
    stored.filePath = modelPath;
    record.openings.push_back(stored);
    WallXMLStrategy reader;
    ASSERT_TRUE(reader.build({record})) << reader.errorString().toStdString();
    CWall* back = nullptr;
    {
        DocumentLock lock;
        ASSERT_EQ(house->walls.size(), 2);
        back = house->walls.last();
        ASSERT_EQ(back->openingCount(), 1);
    }
    arrivals.push_back(measure("house file", back, back->openingAt(0)));
    EXPECT_DOUBLE_EQ(arrivals.back().position, 300.0);

    // 4. Set in by the document's own call, as a command without a view would.
    CWall* side = wallAt(-800);
    OpeningPlacement::Request request;
    request.kind = OpeningPlacement::Kind::Door;
    request.modelPath = modelPath;
    request.x = 0;
    request.y = -800;
    request.items = ProductListing::onePiece(view->catalogueDrop().droppedItem());
    CWallOpening* set = OpeningPlacement::place(*side, request);
    ASSERT_NE(set, nullptr);
    arrivals.push_back(measure("document", side, set));
    EXPECT_DOUBLE_EQ(arrivals.back().position, 300.0);

    for (const Arrival& a : arrivals) {
        SCOPED_TRACE(a.road);
        EXPECT_EQ(a.kind, KindDoor);
        EXPECT_EQ(a.modelPath, modelPath);
        EXPECT_EQ(a.listedByWall, 1);
        EXPECT_EQ(a.drawn, 1);
        EXPECT_EQ(a.usageRecords, 1);
        EXPECT_EQ(a.usageId, kDoor);
        EXPECT_EQ(a.usageCount, 1);
        // The bill counts every door of the product in the house once.
        EXPECT_GE(a.doorsOfProduct, 1);
        EXPECT_EQ(a.billCount, a.doorsOfProduct);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}
