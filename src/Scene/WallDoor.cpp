/*
 * Sizes a door by its limits and its host's height, and hands moving and resizing over to the host
 * wall. A new width recomputes the placement at once, while a new height only shifts the centre
 * height; the model takes on either when updateTransform next runs.
 */
#include "Scene/WallDoor.h"

#include "Scene/ObjectType.h"
#include "Scene/Wall.h"

#include <algorithm>

namespace {
// Half width of a door placed by the editor.
constexpr double placedHalfWidth = 70.0;
} // namespace

CWallDoor::CWallDoor() : CWallOpening(KindDoor) {}

CWallDoor::~CWallDoor() = default;

CWallDoor* CWallDoor::placeOnWall(CWall* w, int x, int y)
{
    if (!w || !w->canPlaceOpening(x, y, placedHalfWidth, &positionAlongWall))
        return nullptr;
    return w->addDoor(positionAlongWall, placedHalfWidth);
}

void CWallDoor::setHalfWidth(double w)
{
    halfWidth = std::clamp(w, minHalfWidth, maxHalfWidth);
    updatePlacement();
}

void CWallDoor::setHeight(double v)
{
    if (host) {
        const double hostHeight = host->getHeight();
        // In a wall 270 high, 200 is kept, while 300 and 0.5 both become 269.
        doorHeight = (v > 1 && v < hostHeight - 1) ? v : hostHeight - 1;
    } else if (v > 1) {
        doorHeight = v;
    }
    centre[1] = doorHeight / 2;
}

void CWallDoor::updateTransform()
{
    stretchModel(2 * halfWidth, doorHeight, 2 * hostHalfThickness / 1.5, true, modelNormalized);
}

void CWallDoor::moveTo(int x, int y)
{
    if (host)
        host->moveDoor(this, x, y);
}

void CWallDoor::resizeTo(int x, int y)
{
    if (host)
        host->resizeDoor(this, x, y);
}

CWallOpening* CWallDoor::clone(CWall* newHost) const
{
    auto* copy = new CWallDoor();
    // These are set before cloneInto, whose updatePlacement reads the copy's doorHeight for the
    // centre height.
    copy->bottom = bottom;
    copy->doorHeight = doorHeight;
    copy->modelNormalized = modelNormalized;
    cloneInto(copy, newHost);
    return copy;
}

void CWallDoor::recordHeights(double out[2]) const
{
    out[0] = bottom;
    out[1] = doorHeight;
}

void CWallDoor::setRecordHeights(const double values[2])
{
    bottom = values[0];
    doorHeight = values[1];
}
