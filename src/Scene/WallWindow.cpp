/*
 * Places windows on a wall and keeps their heights consistent. The height setters change top and
 * bottom, then go through heightsChanged, so that windowHeight and the stored centre follow;
 * setCentreHeight works the other way, from centre to edges. Dragging is handed to the host wall,
 * and the model is stretched from the resulting sizes.
 */
#include "Scene/WallWindow.h"

#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/Wall.h"

CWallWindow::CWallWindow() : CWallOpening(KindWindow) {}

CWallWindow::~CWallWindow() = default;

CWallWindow* CWallWindow::placeOnWall(CWall* w, int x, int y, bool french)
{
    if (!w)
        return nullptr;
    const double half = french ? (g_house ? g_house->frenchWindowWidth : 0.0) / 2
                               : defaultHalfWidth;
    // The check writes the found position into this object, and addWindow then reads it, so the
    // two calls must keep this order. A French width of 180 is tested as half = 90.
    if (!w->canPlaceOpening(x, y, half, &positionAlongWall))
        return nullptr;
    return w->addWindow(positionAlongWall, half, french);
}

void CWallWindow::setHalfWidth(double w)
{
    halfWidth = w;
    updatePlacement();
}

void CWallWindow::heightsChanged()
{
    windowHeight = top - bottom;
    centre[1] = (top + bottom) / 2;
}

void CWallWindow::setTop(double t)
{
    if (!host || t < bottom + 1 || t > host->getHeight() - 1)
        return;
    top = t;
    heightsChanged();
}

void CWallWindow::setBottom(double b)
{
    if (b > top - 1 || b < 1)
        return;
    bottom = b;
    heightsChanged();
}

void CWallWindow::setHeight(double v)
{
    if (v <= 0)
        return;
    const double c = centre[1];
    bottom = c - v / 2;
    // Each end is limited by itself, so the centre may shift: centre 100 and v 240 give -20 to
    // 220, cut to 1 to 220, and heightsChanged then stores height 219 and centre 110.5.
    if (bottom < 1)
        bottom = 1;
    top = c + v / 2;
    if (host && top > host->getHeight() - 1)
        top = host->getHeight() - 1;
    heightsChanged();
}

void CWallWindow::setCentreHeight(double y)
{
    centre[1] = y;
    top = y + windowHeight / 2;
    bottom = y - windowHeight / 2;
    updateTransform();
}

void CWallWindow::updateTransform()
{
    // stretchModel works on a bool while the field is an int, so the flag is converted before the
    // call and stored back after it.
    bool scaled = modelScaled != 0;
    stretchModel(2 * halfWidth, windowHeight, 2 * hostHalfThickness / 1.5, false, scaled);
    modelScaled = scaled ? 1 : 0;
}

void CWallWindow::moveTo(int x, int y)
{
    if (host)
        host->moveWindow(this, x, y);
}

void CWallWindow::resizeTo(int x, int y)
{
    if (host)
        host->resizeWindow(this, x, y);
}

CWallOpening* CWallWindow::clone(CWall* newHost) const
{
    auto* copy = new CWallWindow();
    copy->top = top;
    copy->bottom = bottom;
    copy->windowHeight = windowHeight;
    copy->modelScaled = modelScaled;
    cloneInto(copy, newHost);
    return copy;
}

void CWallWindow::recordHeights(double out[2]) const
{
    out[0] = top;
    out[1] = bottom;
}

void CWallWindow::setRecordHeights(const double values[2])
{
    top = values[0];
    bottom = values[1];
    windowHeight = top - bottom;
}
