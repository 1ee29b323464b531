#pragma once
#include "math/MATRIX44.h"
#include "math/VECTOR3D.h"

#include <QPoint>

// The arithmetic of moving held furniture with the mouse, apart from the scene: how far a
// drag or a wheel turn moves it, and where it shows on the screen. Plain maths; the picker
// applies the results to the object and checks them against the scene.
namespace FurnitureMoves {

// Plan move of a left drag in the plan view, dx and dy being the drag as fractions of the
// view's width and height: 1000 cm per full width, scene z downwards.
VECTOR3D planDrag(float dx, float dy);

// Move of a left drag in the 3D views: 1500 cm per full width, sideways along the camera's
// right axis and towards or away from the viewer along its backward axis, both flattened
// onto the floor. The axes come from the camera's model-view matrix.
VECTOR3D orbitDrag(float dx, float dy, const MATRIX44& modelView);

// Whole wheel notches of a wheel delta: (delta / 8) / 10, each division truncated.
int wheelSteps(int delta);

// Height change of the held furniture for a wheel delta: 10 cm down per notch away from the
// user (positive delta), up per notch towards the user.
float wheelLift(int delta);

// Degrees a right drag turns the furniture: a full view width turns it once round.
float dragTurn(float dx);

// Widget point (y down) of a scene point seen through the matrices in a view of the given
// size, each coordinate truncated. False, with `out` untouched, when the point lies in the
// eye's plane (w = 0) and has no place on the screen.
bool projectToWidget(const VECTOR3D& point, const MATRIX44& projection, const MATRIX44& modelView, int width,
                     int height, QPoint& out);

} // namespace FurnitureMoves
