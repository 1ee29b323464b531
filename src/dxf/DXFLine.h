#pragma once
#include "dxf/DXFMeta.h"

#include <QPoint>

class DXFInput;

// A LINE entity: two end points, and where they were painted last.
class DXFLine : public DXFMeta
{
public:
    DXFLine(int lineCount, int seekByte);

    QString toString() override;
    void paint(QPainter* painter) override;
    // One line in the plane y = 0 from 100 times the first mapped end (white) to 100 times the
    // second (magenta), with culling, lighting and texturing off; the GL state is given back.
    void drawGL() override;
    DXFExtents getExtents() override;
    bool hasUsableCoordinates() const override;

    // Reads the entity from its seek byte; the input's state tells whether it was whole.
    static DXFInput& read(DXFInput& in, DXFLine& line);

    // The widget coordinates of both ends from the last paint, truncated to int.
    void getScreenPoints(QPoint& start, QPoint& end) const;

    void setPoints(const double start[3], const double end[3]);
    void getPoints(double start[3], double end[3]) const;

    // The bookkeeping followed by both end points.
    void dump(std::ostream& out) const;

protected:
    void applyPair(const std::string& code, const std::string& value) override;

private:
    double m_start[3] = {0.0, 0.0, 0.0};
    double m_end[3] = {0.0, 0.0, 0.0};
    double m_screenStartX = 0.0;
    double m_screenStartY = 0.0;
    double m_screenEndX = 0.0;
    double m_screenEndY = 0.0;
};
