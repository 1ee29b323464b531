#pragma once
#include "Scene/SurfaceMaterials.h"

#include <QList>
#include <QPoint>

class GLWidget;

// Lays catalogue products on whatever lies under a point of the 3D view: a room's floor, or
// a wall side with the walls that continue it in a straight line. Finding the surface is a
// hit test in the view's context; laying is SurfaceMaterials'. Refusals and a miss are
// shown in the view's error box; a miss with the material brush armed says nothing and keeps
// the brush, anything that hits disarms it. GUI thread.
class MaterialAtPoint
{
public:
    explicit MaterialAtPoint(GLWidget& view) : m_view(view) {}

    // The outcome of laying (NoSurface also for a hit on a wall's top or ends).
    SurfaceMaterials::Outcome applyMaterialAt(QList<MaterialInfo>* products, QPoint point,
                                              const SurfaceTexture& texture);

private:
    GLWidget& m_view;
};
