#pragma once
#include "Scene/WallOpening.h"

// A window set into one wall between a sill (bottom) and a head (top) height. Its model
// is stretched to 2 x halfWidth wide, top - bottom tall and 2 x half thickness / 1.5
// deep. French windows reach down to 1 cm above the floor. Identity codes 11115, 15.
class CWallWindow : public CWallOpening
{
public:
    // Half width of an ordinary window placed by the editor.
    static constexpr double defaultHalfWidth = 60.0;
    static constexpr double minHalfWidth = 60.0;
    static constexpr double maxHalfWidth = 180.0;

    CWallWindow();
    ~CWallWindow() override;

    // On the editor's prototype window: half width = half the house's French-window
    // width when `french`, else 60; when it fits on w under (x, y), a new window added
    // to w there; otherwise null.
    CWallWindow* placeOnWall(CWall* w, int x, int y, bool french);

    // No clamp; then updatePlacement.
    void setHalfWidth(double w) override;
    // Ignored without a host, below bottom + 1 or above H - 1 (H the host's height).
    void setTop(double t);
    // Ignored above top - 1 or below 1.
    void setBottom(double b);
    // Around the current centre height; ignored for v <= 0.
    void setHeight(double v);
    // Centre height y, keeping the window's height; then updateTransform.
    void setCentreHeight(double y);
    double getTop() const override { return top; }
    double getBottom() const { return bottom; }
    double getBottomHeight() const override { return bottom; }
    double getHeight() const override { return top - bottom; }

    void updateTransform() override;

    void moveTo(int x, int y);
    void resizeTo(int x, int y);

    CWallOpening* clone(CWall* newHost) const override;

    double top = 0.0;
    double bottom = 0.0;
    double windowHeight = 0.0;
    // The model's meshes have been scaled once.
    int modelScaled = 0;

protected:
    double centreHeight() const override { return (top + bottom) / 2; }
    void recordHeights(double out[2]) const override;
    void setRecordHeights(const double values[2]) override;

private:
    void heightsChanged();
};
