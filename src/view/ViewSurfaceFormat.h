#pragma once
#include <QSurfaceFormat>

// The surface format of the 3D view: compatibility profile (the renderers draw in
// immediate mode), depth 24, stencil 8 for the stencil shadows, and `samples` samples of
// multisampling (the driver may grant fewer). The program sets it as the default format
// before the application object exists.
QSurfaceFormat viewSurfaceFormat(int samples = 8);
