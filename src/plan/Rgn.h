#pragma once
#include "platform/RegionHandle.h"

class CPlanPoint;

// A plan region (plan centimetres) held through a shared region handle.
//
// Copying a CRgn shares its region: both objects then refer to the same cells, and a
// combine on one is seen by the other. Destroying a CRgn never releases the region; only
// deleteObject() does, for every copy at once (the other copies keep a handle that no
// longer works: their operations fail). An owner that rebuilds its region calls
// deleteObject() first; the create operations simply replace the handle. A region that
// nobody releases is freed with its last handle.
class CRgn
{
public:
    CRgn() = default;
    CRgn(const CRgn& other) = default;
    CRgn& operator=(const CRgn& other) = default;
    virtual ~CRgn();

    // A polygon region of the first count points (fillMode ALTERNATE or WINDING); the ring
    // need not repeat its first point. True when a region was made; on failure the
    // handle is null.
    bool createPolygonRgn(const CPlanPoint* points, int count, int fillMode);
    // The rectangle from (left, top) up to but excluding (right, bottom).
    bool createRectRgn(int left, int top, int right, int bottom);
    // this := a <mode> b (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF or RGN_COPY, which ignores b).
    // This object must already hold a region. Returns NULLREGION, SIMPLEREGION,
    // COMPLEXREGION or RGN_ERROR.
    int combineRgn(const CRgn* a, const CRgn* b, int mode);
    // this := an exact copy of source's cells (this must already hold a region).
    int copyRgn(const CRgn* source);
    // True when both hold regions covering exactly the same cells.
    bool equalRgn(const CRgn* other) const;
    // True when the grid cell (x, y) lies in the region.
    bool ptInRegion(int x, int y) const;
    // Releases the region for this object and every copy sharing it; this object's
    // handle becomes null. False (nothing changed) when there is no live region.
    bool deleteObject();

    // A reference, not a copy: handles are shared pointers, and copying one for every
    // look at a region costs two atomic operations.
    const RegionHandle& handle() const { return hRgn; }
    // The handle of rgn, or a null handle for a null pointer.
    static RegionHandle safeHandle(const CRgn* rgn);

private:
    RegionHandle hRgn;
};
