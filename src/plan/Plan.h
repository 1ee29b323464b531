#pragma once
// The plan header: plan points, segments and regions, and the small plan helpers.
#include "plan/PlanPoint.h"
#include "plan/PlanSegment.h"
#include "plan/Rgn.h"

#include <string>

class QPoint;

// 1 when (x, y) lies inside the polygon pts[0..n-1] (closed back to pts[0]) or within half
// a centimetre of its outline, else 0. A vertex itself is always inside.
int pointInPolygon(int x, int y, const CPlanPoint* pts, int n);

// Removes leading and trailing blanks (' ' only, not tabs or line ends) in place.
void trimSpaces(std::string& s);

// Plan coordinates into Qt points, one to one.
void toQPoint(QPoint* out, const CPlanPoint& p);
void toQPointArray(QPoint* out, const CPlanPoint* pts, int n);

// Makes rgn the rectangle of the given width (along the angle) and depth (across it),
// turned by angleDeg degrees about centre; corners truncated to the grid. False when no
// region was made.
bool makeRotatedRectRgn(CRgn* rgn, const double centre[2], double width, double depth,
                        double angleDeg);
