#include "view/FurnitureMoves.h"

#include "math/VECTOR2D.h"
#include "math/VECTOR4D.h"

namespace FurnitureMoves {

namespace {

// A camera axis seen from above, as a plan vector (x, z) of length 1 (or 0).
VECTOR2D flattened(const VECTOR4D& axis)
{
    VECTOR2D v(axis.x, axis.z);
    v.normalize();
    return v;
}

} // namespace

VECTOR3D planDrag(float dx, float dy)
{
    return VECTOR3D(1000.0f * dx, 0.0f, 1000.0f * dy);
}

VECTOR3D orbitDrag(float dx, float dy, const MATRIX44& modelView)
{
    // The camera's axes in the scene are the columns of the inverse view matrix.
    const MATRIX44 toScene = modelView.inverse();
    const VECTOR2D right = flattened(toScene.column(0));
    const VECTOR2D back = flattened(toScene.column(2));
    return VECTOR3D(1500.0f * (dx * right.x + dy * back.x), 0.0f, 1500.0f * (dx * right.y + dy * back.y));
}

int wheelSteps(int delta)
{
    return (delta / 8) / 10;
}

float wheelLift(int delta)
{
    return -10.0f * float(wheelSteps(delta));
}

float dragTurn(float dx)
{
    return 360.0f * dx;
}

bool projectToWidget(const VECTOR3D& point, const MATRIX44& projection, const MATRIX44& modelView, int width,
                     int height, QPoint& out)
{
    // Clip coordinates, then the bias that maps -1..1 onto 0..1.
    const VECTOR4D clip = (projection * modelView).transform(VECTOR4D(point.x, point.y, point.z, 1.0f));
    if (clip.w == 0.0f)
        return false;
    const float x = (clip.x / clip.w) * 0.5f + 0.5f;
    const float y = (clip.y / clip.w) * 0.5f + 0.5f;
    out = QPoint(int(x * float(width)), int((1.0f - y) * float(height)));
    return true;
}

} // namespace FurnitureMoves
