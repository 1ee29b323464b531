/*
 * Puts doors and windows into walls by three paths: place makes a new one at a plan point,
 * moveToWall carries an existing one to another wall, and placeStored builds one from saved
 * values. The first two hold the document lock from their checks to the last bookkeeping step,
 * because g_house is shared. In place the opening stands in the wall before its model is read, so
 * a failed read has to take it out again. In placeStored the model is read first, and the wall
 * gets the opening after that.
 */
#include "document/OpeningPlacement.h"

#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "Scene/WallDoor.h"
#include "Scene/WallWindow.h"
#include "document/ProductListing.h"
#include "records/ModelInfoList.h"
#include "records/ProductDescription.h"
#include "rooms/PlanRebuild.h"

#include <QDebug>

#include <memory>

namespace OpeningPlacement {

namespace {

const char* kindName(Kind kind)
{
    return kind == Kind::Door ? "door" : "window";
}

// A new opening in the free span of the wall at (x, y), its model not yet read.
CWallOpening* openingAt(CWall& wall, const Request& request, bool french)
{
    if (request.kind == Kind::Door) {
        // The prototype is there to call placeOnWall on and dies at the return; the opening handed
        // back is a separate object.
        CWallDoor prototype;
        return prototype.placeOnWall(&wall, request.x, request.y);
    }
    CWallWindow prototype;
    return prototype.placeOnWall(&wall, request.x, request.y, french);
}

void logArrival(const CWallOpening& opening, Kind kind, const char* road)
{
    qInfo("Opening arrived (%s): %s %s at %.1f along its wall, half width %.1f", road, kindName(kind),
          qUtf8Printable(opening.getFilePath()), opening.getPosition(), opening.getHalfWidth());
}

} // namespace

bool isFrenchWindow(const QList<MaterialInfo>& items)
{
    return !items.isEmpty() && items.first().name.contains(QStringLiteral("落地窗"));
}

bool takeFrenchWindowSize(const QList<MaterialInfo>& items)
{
    DocumentLock lock;
    if (!g_house || !isFrenchWindow(items))
        return false;
    // Millimetres to centimetres: a record 2400 long and 2100 high gives a width of 240 and a
    // height of 210.
    g_house->frenchWindowWidth = items.first().length / 10;
    g_house->frenchWindowHeight = items.first().height / 10;
    return true;
}

CWallOpening* place(CWall& wall, const Request& request, QString* error, Refusal* refusal)
{
    // Reset first, so a caller that reuses its variable reads None after a success; the error text
    // is left as it was in that case.
    if (refusal)
        *refusal = Refusal::None;
    const auto fail = [error, refusal](Refusal kind, const QString& why) -> CWallOpening* {
        if (error)
            *error = why;
        if (refusal)
            *refusal = kind;
        return nullptr;
    };
    DocumentLock lock;
    // Compares addresses, so a wall that belongs to another design is refused before anything in
    // it is touched.
    if (!g_house || !g_house->walls.contains(&wall))
        return fail(Refusal::NotInHouse, QStringLiteral("the wall is not in the house"));
    bool french = request.kind == Kind::Window && request.french;
    // Has to run before openingAt, which makes a French window at the house's size. It takes the
    // document lock a second time on this thread, so the lock must stay re-entrant. A matching
    // product makes the window French even when the request did not ask for it.
    if (request.kind == Kind::Window && takeFrenchWindowSize(request.items))
        french = true;
    CWallOpening* opening = openingAt(wall, request, french);
    if (!opening)
        return fail(Refusal::NoRoom, QStringLiteral("no free span on the wall at (%1, %2)").arg(request.x).arg(request.y));
    if (!opening->loadModel(request.modelPath)) {
        // No hole without its door or window: the opening leaves the wall again.
        wall.removeOpening(opening, true);
        wall.buildMesh();
        return fail(Refusal::ModelUnread, QStringLiteral("the model %1 did not read").arg(request.modelPath));
    }
    opening->setFilePath(request.modelPath);
    wall.buildMesh();
    g_house->attachOpening(opening);
    PlanRebuild::afterOpeningChanged();
    // The opening and the bill get the same list, because taking the opening out later subtracts
    // its own records from the bill.
    opening->usageItems = request.items;
    g_house->modelBill.add(request.items);
    logArrival(*opening, request.kind, "placed");
    return opening;
}

bool moveToWall(CWallOpening& opening, CWall& target, int x, int y, double halfWidth)
{
    DocumentLock lock;
    CWall* host = opening.getWall();
    if (!g_house || !host || host == &target || !host->openings.contains(&opening) ||
        !g_house->walls.contains(host) || !g_house->walls.contains(&target))
        return false;
    // Filled in by canPlaceOpening with the place along the target wall, and used for the
    // insertion below.
    double position = 0.0;
    // A full wall is refused before the opening leaves its own wall, so it is never lost.
    if (target.openingCount() >= CWall::maxOpenings || !target.canPlaceOpening(x, y, halfWidth, &position))
        return false;
    // The type is settled while the opening still stands in its wall, so an object that is neither
    // door nor window is turned away with nothing changed.
    auto* door = dynamic_cast<CWallDoor*>(&opening);
    auto* window = dynamic_cast<CWallWindow*>(&opening);
    if (!door && !window)
        return false;
    // Taking it out of its wall subtracts its records from the bill and unlinks it from the
    // drawing list; both come back below, wherever it ends up.
    const QList<MaterialInfo> items = opening.usageItems;
    g_house->detachOpening(&opening);
    // With false the opening stays alive after leaving the list; the same object is inserted again
    // below.
    host->removeOpening(&opening, false);
    host->buildMesh();
    const bool inserted = door ? target.insertDoor(position, door) : target.insertWindow(position, window);
    // The insertion can still refuse after the check above; the opening then goes back to its old
    // wall at the position it still holds.
    if (!inserted) {
        if (door)
            host->insertDoor(opening.getPosition(), door);
        else
            host->insertWindow(opening.getPosition(), window);
    }
    g_sceneMan->addObject(&opening);
    (inserted ? target : *host).buildMesh();
    g_house->modelBill.add(items);
    g_house->attachOpening(&opening);
    if (inserted)
        logArrival(opening, door ? Kind::Door : Kind::Window, "moved from another wall");
    // A false here comes after the opening was taken out and put back, unlike the early returns
    // above, which touch nothing.
    return inserted;
}

CWallOpening* placeStored(CWall& wall, const Stored& stored)
{
    // Owns the opening until the wall takes it, so the early return for an unread model frees it.
    std::unique_ptr<CWallOpening> owner;
    if (stored.kind == Kind::Door) {
        auto door = std::make_unique<CWallDoor>();
        door->setWall(&wall);
        door->setPosition(stored.position);
        door->setHalfWidth(stored.halfWidth);
        door->setHeight(stored.height);
        door->setBottom(stored.bottom);
        owner = std::move(door);
    } else {
        auto window = std::make_unique<CWallWindow>();
        window->setWall(&wall);
        window->setHalfWidth(stored.halfWidth);
        window->setTop(stored.top);
        window->setBottom(stored.bottom);
        window->setPosition(stored.position);
        owner = std::move(window);
    }
    CWallOpening* opening = owner.get();
    opening->setFilePath(stored.modelPath);
    QString path = stored.modelPath;
    if (stored.modelPath.isEmpty() || !Utils::instance()->load3DS(opening, path))
        return nullptr;
    wall.openings.append(owner.release());
    opening->updateTransform();

    // A stored opening books its product without the sizes: the file gives the opening's own.
    const QMap<QString, QString> description = ProductDescription::readBeside(stored.modelPath);
    MaterialInfo product =
        ProductDescription::record(ModelInfoList::productNumberFromFileName(stored.modelPath), description, stored.modelPath);
    product.length = 0.0;
    product.width = 0.0;
    product.height = 0.0;
    const QList<MaterialInfo> items = ProductListing::onePiece(product);
    {
        // The lock covers just the usage items and the bill; listing the product and logging run
        // after it is released.
        DocumentLock lock;
        opening->usageItems.append(items);
        if (g_house)
            g_house->modelBill.add(items);
    }
    ProductListing::listDescribed(stored.modelPath, description);
    logArrival(*opening, stored.kind, "house file");
    return opening;
}

} // namespace OpeningPlacement
