#pragma once

// A straight segment of the plan from (x1, y1) to (x2, y2), in centimetres.
struct CPlanSegment {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};
