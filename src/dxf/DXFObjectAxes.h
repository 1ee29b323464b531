#pragma once

// The object coordinate system of a DXF entity, from its extrusion direction (group codes
// 210, 220, 230) by the arbitrary-axis rule of the format: circles and arcs give their
// centre in it and measure their angles about its z axis, counter-clockwise from its x
// axis. The plan is the world's x and y.
class DXFObjectAxes
{
public:
    // The axes of extrusion n; the world's axes when n has no length or is not finite.
    explicit DXFObjectAxes(const double n[3]);

    // The extrusion is the world's z axis: object and world coordinates are the same.
    bool isWorld() const { return m_kind == Kind::World; }

    // A point given in object coordinates, in the world.
    void toWorld(const double object[3], double world[3]) const;
    // The start and end angle (degrees) of an arc in the object plane, as seen in the plan,
    // counter-clockwise: an extrusion facing down mirrors the arc (x negated for (0, 0, -1),
    // so a -> 180 - a with start and end swapped); a tilted one projects it. A sweep of a
    // whole turn stays a whole turn.
    void planAngles(double start, double end, double* planStart, double* planEnd) const;

private:
    enum class Kind { World, Down, Tilted };
    // Plan angle (degrees) of the object direction at `degrees`.
    double planAngleOf(double degrees) const;

    Kind m_kind = Kind::World;
    double m_x[3] = {1.0, 0.0, 0.0};
    double m_y[3] = {0.0, 1.0, 0.0};
    double m_z[3] = {0.0, 0.0, 1.0};
};
