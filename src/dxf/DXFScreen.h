#pragma once
#include <QLineF>

// Limits of what the entities hand to a painter: coordinates far outside any widget are clipped
// (lines) or not drawn (circles and arcs), so that a hostile drawing or a deep zoom cannot make
// the painter work on boxes millions of pixels wide.
namespace DXFScreen {

constexpr double limit = 4194304.0; // 2^22 pixels

// A double truncated toward zero and held within the int range (NaN gives 0).
int toInt(double v);

// Clips the segment to the square of +-limit; false when nothing of it lies inside.
bool clipSegment(double x1, double y1, double x2, double y2, QLineF& out);

// True when every coordinate lies within +-limit.
bool withinLimit(double a, double b, double c, double d);

} // namespace DXFScreen
