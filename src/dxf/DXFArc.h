#pragma once
#include "dxf/DXFMeta.h"

class DXFInput;

// An ARC entity: centre, radius, and start and end angle in degrees, counter-clockwise from the
// x axis, all in the world (the plan) once read.
class DXFArc : public DXFMeta
{
public:
    DXFArc(int lineCount, int seekByte);

    QString toString() override;
    void paint(QPainter* painter) override;
    void drawGL() override;
    // The box of the arc itself: its two end points and the axis points its sweep passes.
    DXFExtents getExtents() override;
    // Centre and radius within the coordinate limit, angles finite (any finite angle is a
    // direction).
    bool hasUsableCoordinates() const override;

    // Reads the arc's pairs; centre and angles are then taken from the arc's object
    // coordinates (its extrusion direction) into the world.
    static DXFInput& read(DXFInput& in, DXFArc& arc);

    void setArc(const double center[3], double radius, double startAngle, double endAngle);
    void getArc(double center[3], double* radius, double* startAngle, double* endAngle) const;

    void dump(std::ostream& out) const;

protected:
    void applyPair(const std::string& code, const std::string& value) override;

private:
    void placeInWorld();

    double m_center[3] = {0.0, 0.0, 0.0};
    double m_radius = 0.0;
    double m_startAngle = 0.0;
    double m_endAngle = 0.0;
};
