#pragma once
#include <QPolygon>
#include <QRect>

#include <vector>

// Scan conversion of a polygon ring (the last point joins the first) into the rectangles of
// a region, with the rule QRegion's polygon constructor follows: row y is crossed by the
// edges whose ends lie above and below it, half open (top <= y < bottom; horizontal edges
// cross nothing), each at the smallest whole x not left of the exact crossing; the cells
// from one crossing up to the next are inside by the odd-even or winding rule. Rows with the
// same runs as the row above join its rectangles, so the result is what QRegion::setRects
// takes. It covers the cells Qt's region would cover; by the odd-even rule its rectangles
// are Qt's too (by the winding rule Qt sometimes leaves two equal rows apart).
//
// It exists because Qt 6.4 grows its rectangle list one row at a time with an exact reserve,
// which copies the whole list on every row: a thin slanted polygon 10,000 rows tall takes
// seconds there (a hostile house file made one 48,000 rows tall that took minutes) and
// microseconds here. Work is rows times edges, except where every edge crossing the rows is
// upright: the rows between two edge ends are made at once, so a polygon whose edges are all
// horizontal or vertical costs its distinct heights times its edges, however tall.
std::vector<QRect> scanPolygon(const QPolygon& ring, Qt::FillRule rule);
