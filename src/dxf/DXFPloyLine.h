#pragma once
#include "dxf/DXFMeta.h"

#include <array>
#include <vector>

class DXFInput;

// A POLYLINE entity with its VERTEX points. The reader does not create polylines.
class DXFPloyLine : public DXFMeta
{
public:
    using Point = std::array<double, 3>;

    DXFPloyLine(int lineCount, int seekByte);

    // Throws std::logic_error: a polyline has no text form.
    QString toString() override;
    // Draws nothing.
    void paint(QPainter* painter) override;
    void drawGL() override;
    // The box of the vertices; without vertices a box that adds nothing to a drawing's extents.
    DXFExtents getExtents() override;
    // Every vertex within the coordinate limit.
    bool hasUsableCoordinates() const override;

    static DXFInput& read(DXFInput& in, DXFPloyLine& polyLine);

    const std::vector<Point>& vertices() const { return m_vertices; }
    int vertexCount() const { return static_cast<int>(m_vertices.size()); }

private:
    std::vector<Point> m_vertices;
};
