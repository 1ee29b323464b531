#pragma once
#include "Scene/PlanPoint.h"

#include <QObject>

// Plan-geometry and model services of the program.
class Utils : public QObject
{
    Q_OBJECT

public:
    // The plan's point-in-polygon test (the same function as ::pointInPolygon).
    static int pointInPolygon(int x, int y, const CPlanPoint* pts, int n);
};
