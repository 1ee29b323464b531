#pragma once

// The box of a drawing or of one entity, in drawing units.
struct DXFExtents
{
    double top = 0.0;    // largest y
    double left = 0.0;   // smallest x
    double bottom = 0.0; // smallest y
    double right = 0.0;  // largest x
};
