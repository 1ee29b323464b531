#pragma once
#include "Scene/WallOpening.h"

// A door set into one wall: it stands on the floor and reaches doorHeight. Its model is
// stretched to 2 x halfWidth wide, doorHeight tall and 2 x half thickness / 1.5 deep.
// Identity codes 11115, 14.
class CWallDoor : public CWallOpening
{
public:
    static constexpr double minHalfWidth = 70.0;
    static constexpr double maxHalfWidth = 250.0;

    CWallDoor();
    ~CWallDoor() override;

    // On the editor's prototype door: when a door of half width 70 fits on w under
    // (x, y), a new door added to w there (the prototype's position receives the place);
    // otherwise null.
    CWallDoor* placeOnWall(CWall* w, int x, int y);

    // Clamped to [70, 250], then updatePlacement.
    void setHalfWidth(double w) override;
    // Hosted: v when 1 < v < H - 1 (H the host's height), else H - 1. Without a host:
    // v when v > 1, else unchanged. The centre height follows.
    void setHeight(double v);
    double getTop() const override { return doorHeight; }
    double getHeight() const override { return doorHeight; }
    // Kept from the house file; a door always stands on the floor.
    void setBottom(double b) { bottom = b; }
    double getBottomHeight() const override { return 0.0; }

    void updateTransform() override;

    // Through the host's moveDoor / resizeDoor; nothing without a host.
    void moveTo(int x, int y);
    void resizeTo(int x, int y);

    CWallOpening* clone(CWall* newHost) const override;

    double bottom = 0.0;
    double doorHeight = 0.0;
    // The model's meshes have been normalised and scaled once.
    bool modelNormalized = false;

protected:
    double centreHeight() const override { return doorHeight / 2; }
    void recordHeights(double out[2]) const override;
    void setRecordHeights(const double values[2]) override;
};
