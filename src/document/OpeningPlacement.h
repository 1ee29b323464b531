#pragma once

#include "records/MaterialInfo.h"

#include <QList>
#include <QString>

class CWall;
class CWallOpening;

// Sets a door or window into a wall of the open design (g_house), whichever road brings it:
// a catalogue drop, the door/window panel's copy, a house file (a new opening), or the
// opening tool's drag onto another wall (the same opening, moveToWall). One rule for each
// part of a new opening:
//  - a new opening takes the free span of the wall at the point asked for (the wall's own
//    rules: clearances, room between openings); a window whose product is named "落地窗" is
//    a French window, and its product's length and height (mm) become the house's
//    French-window size (cm);
//  - the model is read (Utils::load3DS); a model that does not read takes the opening out
//    again: nothing is inserted, listed or booked;
//  - under the document lock the opening is listed by its wall, by the rooms on its two
//    sides (CHouse::attachOpening) and in the scene manager's drawing list, the walls' meshes
//    are built again around the hole (PlanRebuild::afterOpeningChanged), and the records
//    asked for are booked once, as the opening's usage items and in the house's model bill.
// Each arrival writes one line to the debug log ("Opening arrived: ..."). No GL and no widget
// work, so the house loader threads use it too.
namespace OpeningPlacement {

enum class Kind { Door, Window };

// A new opening at a plan point.
struct Request
{
    Kind kind = Kind::Door;
    QString modelPath;
    // The plan point on (or near) the wall's axis: the opening goes to the free span there.
    int x = 0;
    int y = 0;
    // A French window of the house's French-window size (a window only).
    bool french = false;
    // What the opening books: a dropped product's one piece, a copy's source records.
    QList<MaterialInfo> items;
};

// Why place() set nothing.
enum class Refusal {
    None,
    NotInHouse,   // the wall is not one of the house's
    NoRoom,       // no free span at the point, or the wall holds all the openings it can
    ModelUnread,  // the reader refused the model (and has told the user why)
};

// The new opening (owned by its wall), or null when the wall is not one of the house's, has
// no free span at the point, or the model did not read. `refusal` (may be null) says which
// and `error` (may be null) gives the details for the log.
CWallOpening* place(CWall& wall, const Request& request, QString* error = nullptr, Refusal* refusal = nullptr);

// An opening as a house file stores it, kept as it is.
struct Stored
{
    Kind kind = Kind::Door;
    QString modelPath;
    double position = 0.0;
    double halfWidth = 0.0;
    // A window's head and sill; a door's height and (kept, unused) bottom.
    double top = 0.0;
    double bottom = 0.0;
    double height = 0.0;
};

// A stored opening appended to a wall still being built (not yet in the house, so not yet
// listed by rooms or drawn: the wall's reader does that when the wall joins the house, and
// makes the wall's bounds). The product of the description beside the model is booked
// without its sizes and listed. Null when the model did not read.
CWallOpening* placeStored(CWall& wall, const Stored& stored);

// A door or window of the house moved out of its wall into another wall of the house, into
// the free span at the plan point (x, y) for halfWidth: the same opening, so its model, its
// records and the selection on it stay (a new one from place() would drop all three while it
// is being dragged). It leaves its wall's and its rooms' lists and the drawing list, its
// records leave the bill, and all come back once it stands in the other wall (on its own
// wall again, at its place, if that wall refuses it after all); both walls' meshes are built
// again. The rooms' meshes are the caller's (PlanRebuild::afterRoomOutlinesChanged). False,
// with nothing changed, when the opening stands in no wall of the house, the other wall is its
// own or not the house's, holds all the openings it can, or has no free span there. Under the
// document lock.
bool moveToWall(CWallOpening& opening, CWall& target, int x, int y, double halfWidth);

// Whether the records are those of a French window (the first one's name says "落地窗").
bool isFrenchWindow(const QList<MaterialInfo>& items);
// When they are, the first record's length and height (mm) become the house's French-window
// width and height (cm), and true is returned. Takes the document lock.
bool takeFrenchWindowSize(const QList<MaterialInfo>& items);

} // namespace OpeningPlacement
