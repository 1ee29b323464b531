/*
 * Fills a request with fixed OpenGL 2.1, depth and stencil settings; the sample count alone comes
 * from the caller.
 */
#include "view/ViewSurfaceFormat.h"

QSurfaceFormat viewSurfaceFormat(int samples)
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    format.setSamples(samples);
    return format;
}
