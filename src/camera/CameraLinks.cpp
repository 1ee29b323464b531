#include "camera/CameraLinks.h"

CameraLinks& CameraLinks::get()
{
    static CameraLinks links;
    return links;
}

bool CameraLinks::currentMiniMapViewport(ViewportRect& rect) const
{
    ViewportRect r;
    if (!miniMapViewport || !miniMapViewport(r))
        return false;
    // An empty rectangle can take no click (and would divide by zero when mapping one).
    if (r.width <= 0 || r.height <= 0)
        return false;
    rect = r;
    return true;
}

void CameraLinks::switchEditorViewMode(int mode) const
{
    if (setEditorViewMode)
        setEditorViewMode(mode);
}
