#pragma once
#include "dxf/DXFExtents.h"
#include "dxf/DXFView.h"

#include <QRect>
#include <QString>

#include <iosfwd>
#include <string>

class DXFInput;
class QPainter;

// Names of the entity types, by type number: "OTHER", "LINE", "CIRCLE", "POLYLINE", "TEXT", "ARC".
extern const char* const g_dxfTypeNames[6];

// One entity of a DXF drawing: where it was read from in the file and how it is fitted into a
// widget rectangle. Each entity keeps its own copy of the view; callers fit, pan and zoom every
// entity of a drawing with the same values.
class DXFMeta
{
public:
    enum Type { Other = 0, Line = 1, Circle = 2, PolyLine = 3, Text = 4, Arc = 5 };

    // lineCount: lines read before the entity's group-code-0 line; seekByte: where its input
    // operation starts reading.
    DXFMeta(int lineCount, int seekByte);

    // The entity's text form (its length counts into the info size).
    virtual QString toString() = 0;
    virtual ~DXFMeta();
    // Draws the entity with the painter, in widget pixels through the entity's view.
    virtual void paint(QPainter* painter) = 0;
    // Draws the entity with OpenGL.
    virtual void drawGL() = 0;
    virtual DXFExtents getExtents() = 0;
    // Whether every coordinate and length of the entity is a number within coordinateLimit
    // (and every angle finite): one that is not would stretch the drawing's extents past
    // anything a view can show, and the whole drawing would vanish into a point.
    virtual bool hasUsableCoordinates() const = 0;

    // The largest coordinate, in drawing units, taken for part of a plan. A plan spans about
    // 1000 m (+-50000 cm), 1e6 when drawn in millimetres, the finest unit floor plans use: a
    // thousandfold margin on that still keeps doubles precise to far below a pixel, while
    // the absurd values a broken writer leaves (1e308, 1e20) lie far beyond it.
    static constexpr double coordinateLimit = 1e9;
    // NaN and the infinities are no usable coordinates.
    static bool isUsableCoordinate(double value) { return value >= -coordinateLimit && value <= coordinateLimit; }
    static bool areUsableCoordinates(const double* values, int count);

    int getType() const { return m_type; }
    std::string getTypeName() const;
    std::string typeName() const { return getTypeName(); }

    int getSeekByte() const { return m_seekByte; }
    int getEndByte() const { return m_endByte; }
    int getStartLine() const { return m_startLine; }
    int getEndLine() const { return m_endLine; }
    int getOrgInfoSize() const { return m_orgInfoSize; }
    int getCurInfoSize() const { return m_curInfoSize; }
    int getHeaderSize() const { return m_headerSize; }

    // Current info size := length of the text form as 8-bit text + header size.
    void updateInfoSize();

    // The entity belongs to a paper-space sheet (group code 67 = 1), not to the model.
    bool isPaperSpace() const { return m_paperSpace; }
    // Extrusion direction (group codes 210, 220, 230); (0, 0, 1) when the entity gives none.
    const double* extrusion() const { return m_extrusion; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

    // Pixels per drawing unit divided by 20.
    double getScale() const { return m_scale; }
    // Zooms about the centre of the fitted rectangle. A scale that is not a positive finite
    // number is refused.
    void setScale(double scale);

    // Fits the drawing with the given extents into the rectangle, less a 20-pixel margin in its
    // tighter direction, centred. Extents that are no box (an empty drawing) change nothing.
    void setViewport(QRect rect, DXFExtents extents);
    void setViewport(DXFExtents extents, QRect rect) { setViewport(rect, extents); }

    DXFView getViewRecord() const { return m_view; }
    void setViewRecord(const DXFView& view) { m_view = view; }

    // The box of the entity as last painted: largest y, smallest y, smallest x, largest x.
    void getScreenBounds(int& maxY, int& minY, int& minX, int& maxX) const;

    // Pair reading on the given input, counting lines and bytes (see DXFInput::readPair).
    static bool readPair(DXFInput& in, std::string& code, std::string& value, int* lineCount,
                         int* byteOffset);
    // Adds one line of the given text to the entity's end line and end byte, reports the new
    // position on standard output and returns the bytes counted.
    static int accountLine(DXFMeta* entity, const std::string& line);

    // The entity's bookkeeping on the stream (the reader writes it for every entity read).
    void dump(std::ostream& out) const;

    // Widget pixels of a drawing point through the view: the rectangle's left or bottom edge
    // plus or minus the truncated distance, saturated to the int range.
    int mapX(double x) const;
    int mapY(double y) const;
    // The same before truncation to int (the distances are truncated, the result is a double).
    double mapXExact(double x) const;
    double mapYExact(double y) const;

protected:
    // The widget rectangle of a circle's bounding square; false when it reaches beyond the
    // pixel range that painting accepts.
    bool circleScreenBox(const double* center, double radius, QRect* box) const;
    // Centre (codes 10, 20, 30) and radius (40) of a circle or arc; false for any other code.
    static bool applyCirclePair(const std::string& code, const std::string& value, double* center,
                                double& radius);
    // The input operation shared by LINE, CIRCLE and ARC: reads from the seek byte up to the
    // group-code-0 pair that ends the entity, handing the pairs from the first code 10 on to
    // applyPair; the space flag and the extrusion are taken wherever they stand. False when
    // the data ends or turns malformed first.
    bool readFields(DXFInput& in);
    virtual void applyPair(const std::string& code, const std::string& value);

    int m_type = Other;
    int m_orgInfoSize = 0;
    int m_curInfoSize = 0;
    int m_seekByte = 0;
    int m_endByte = 0;
    int m_endLine = 0;
    int m_startLine = 0;
    int m_headerSize = 0;
    DXFExtents m_extents;
    double m_scale = 1.0;
    int m_screenMaxY = 0;
    int m_screenMinY = 0;
    int m_screenMinX = 0;
    int m_screenMaxX = 0;
    bool m_selected = false;
    DXFView m_view;
    bool m_paperSpace = false;
    double m_extrusion[3] = {0.0, 0.0, 1.0};

private:
    // Codes that every entity may carry: 67 (space) and 210 to 230 (extrusion).
    void applyCommonPair(const std::string& code, const std::string& value);
};
