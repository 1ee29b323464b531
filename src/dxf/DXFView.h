#pragma once

// How an entity maps drawing units to widget pixels: the widget rectangle given to the fit and
// the drawing-unit window shown in it.
struct DXFView
{
    int right = 0;
    int left = 0;
    int bottom = 0;
    int top = 0;
    double topY = 0.0;
    double leftX = 0.0;
    double bottomY = 0.0;
    double rightX = 0.0;
};
