#pragma once
#include "dxf/DXFMeta.h"

class DXFInput;

// A CIRCLE entity: centre and radius.
class DXFCircle : public DXFMeta
{
public:
    DXFCircle(int lineCount, int seekByte);

    QString toString() override;
    void paint(QPainter* painter) override;
    void drawGL() override;
    DXFExtents getExtents() override;
    bool hasUsableCoordinates() const override;

    // Reads the circle's pairs; the centre is then taken from the circle's object
    // coordinates (its extrusion direction) into the world.
    static DXFInput& read(DXFInput& in, DXFCircle& circle);

    double getRadius() const { return m_radius; }
    void setRadius(double radius) { m_radius = radius; }
    const double* center() const { return m_center; }

    void dump(std::ostream& out) const;

protected:
    void applyPair(const std::string& code, const std::string& value) override;

private:
    double m_center[3] = {0.0, 0.0, 0.0};
    double m_radius = 1.0;
};
