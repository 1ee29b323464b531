#include "plan/Rgn.h"

#include "plan/PlanPoint.h"

CRgn::~CRgn() = default;

bool CRgn::createPolygonRgn(const CPlanPoint* points, int count, int fillMode)
{
    // Most walls, rooms and their edge parts are upright rectangles: their region is the
    // rectangle between two opposite corners, the same cells the polygon gives, made without
    // building the polygon (room detection makes several for every room).
    const auto corner = [points](int i) { return QPoint(points[i].x, points[i].y); };
    if (points && (fillMode == ALTERNATE || fillMode == WINDING) && RegionHandle::isUprightRectangle(count, corner)) {
        hRgn = RegionHandle::createRect(points[0].x, points[0].y, points[2].x, points[2].y);
        return !hRgn.isNull();
    }
    // So are rooms whose sides keep the points where other walls meet them.
    int left, top, right, bottom;
    if (points && (fillMode == ALTERNATE || fillMode == WINDING) &&
        RegionHandle::isUprightRectangleInPieces(count, corner, &left, &top, &right, &bottom)) {
        hRgn = RegionHandle::createRect(left, top, right, bottom);
        return !hRgn.isNull();
    }
    QPolygon polygon;
    if (points && count > 0) {
        polygon.reserve(count);
        for (int i = 0; i < count; ++i)
            polygon.append(QPoint(points[i].x, points[i].y));
    }
    hRgn = RegionHandle::createPolygon(polygon, fillMode);
    return !hRgn.isNull();
}

bool CRgn::createRectRgn(int left, int top, int right, int bottom)
{
    hRgn = RegionHandle::createRect(left, top, right, bottom);
    return !hRgn.isNull();
}

int CRgn::combineRgn(const CRgn* a, const CRgn* b, int mode)
{
    return RegionHandle::combine(hRgn, safeHandle(a), safeHandle(b), mode);
}

int CRgn::copyRgn(const CRgn* source)
{
    return combineRgn(source, nullptr, RGN_COPY);
}

bool CRgn::equalRgn(const CRgn* other) const
{
    return RegionHandle::equal(hRgn, safeHandle(other));
}

bool CRgn::ptInRegion(int x, int y) const
{
    return hRgn.contains(x, y);
}

bool CRgn::deleteObject()
{
    return hRgn.release();
}

RegionHandle CRgn::safeHandle(const CRgn* rgn)
{
    return rgn ? rgn->hRgn : RegionHandle();
}
