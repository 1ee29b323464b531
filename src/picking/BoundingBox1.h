#pragma once
#include "Scene/HomeObject.h"

// The red wire box with which the house editor shows the selected building element.
//
// For a door or window the editor sets the box's placement (centre, turn, size,
// elevation) and draws it with drawOutline(), a unit cube placed, turned and stretched
// by those values. For a wall it writes the eight corners itself, in scene coordinates,
// and draws them with drawEdges(). draw() is the pick form, naming each of the six faces.
//
// Corners 0 to 3 are the bottom ring and 4 to 7 the top ring in the same order; the unit
// cube is +-1 on each axis. The box is not in the scene manager's drawing list.
class CBoundingBox1 : public CHomeObject
{
public:
    CBoundingBox1();
    ~CBoundingBox1() override;

    // The pick form: the six faces as quads under the names 11115, 100 and the face
    // number (0 bottom, 1 top, 2 to 5 the sides). Nothing when the height is not positive.
    void draw() override;
    // The placed unit cube as twelve red lines. Resets the corners first; nothing when the
    // height is not positive.
    virtual void drawOutline();
    // The stored corners as twelve red lines, without placement, on whichever matrix is
    // current.
    void drawEdges();

    // Setters that return a value return the one they replace.
    // Plan x and plan y of the centre; the centre's height is not changed.
    void setPosition(double x, double z);
    // Bottom height; the centre's height follows (elevation + height / 2).
    double setElevation(double e);
    // Height; the centre's height follows (height / 2 + elevation).
    double setHeight(double h);
    double setWidth(double w);
    double setDepth(double d);
    // Turn about the vertical axis, degrees.
    double setAngle(double degrees);
    // Centre: plan x, height, plan y.
    void getPosition(double out[3]) const;
    double elevation() const { return m_elevation; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    double depth() const { return m_depth; }
    double angle() const { return m_angle; }

    // The corners become the unit cube.
    void resetCorners();

    // Corner positions; the editor writes them directly when it fits the box to a wall.
    double corners[8][3];

    // Corner pairs of the twelve edges, in drawing order.
    static const int edges[12][2];
    // Corners of the six faces.
    static const int faces[6][4];

private:
    // glTranslated(x, y + 1, z); glRotated(angle about y); glScaled(half sizes).
    void applyPlacement() const;
    void drawEdgeLines() const;

    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
    double m_angle = 0.0;
    double m_elevation = 0.0;
    double m_depth = 0.0;
    double m_width = 0.0;
    double m_height = 0.0;
};
