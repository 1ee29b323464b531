#pragma once
#include "housefile/RoomEvent.h"
#include "housefile/WallEvent.h"
#include "records/MaterialInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Rebuilds the materials a house file names, on the GUI thread, as the material relay hands
// them over: each product's description is read from beside its file, a single picture or a
// rendered tile pattern becomes the surface's texture, and the quantities go to the surface
// bill. The tile size stored in the file is kept for a surface of one product, so a design
// saved and opened again has the sizes it was saved with. Events for a wall or room that is no
// longer in the house are dropped. The view's GL context must be current.
class StoredMaterials
{
public:
    // Installs the wall, floor and room-wall receivers of the relay (the view calls it once;
    // parent owns nothing, it is the pattern renderers' parent).
    static void install(QWidget* view);
    static void uninstall();

    // Fills the record from the product description beside a downloaded picture or model:
    // the product number is the file name up to its first "."; texts and sizes from the
    // description; tiles with no size take "length*width" from their spec.
    static void readProduct(MaterialInfo& record, const QString& path);
    // The products of a stored list ("path," each), with pieces per tile of the pattern type;
    // a first file that does not exist gives an empty list, later missing files are left out
    // (and named in *missing).
    static QList<MaterialInfo> readProducts(const QString& matPath, int patternType, bool floor,
                                            QStringList* missing = nullptr);
    // What the receivers could not restore since the last call, one line per surface for
    // the user (a missing file, a picture that does not read, a pattern too large), and
    // forgets it. GUI thread.
    static QStringList takeFailures();

    static void onWallPaperLoaded(QWidget* view, WallEventPtr* pair);
    static void onFloorLoaded(QWidget* view, RoomEvent* event);
    static void onRoomWallPaperLoaded(RoomEvent* event);
};
