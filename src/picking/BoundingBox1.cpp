/*
 * Draws the selection box with immediate-mode OpenGL, as red lines or as named faces for picking.
 * The setters store a placement, which drawOutline() and draw() put on the matrix before sending
 * the corners; drawEdges() sends the corners as they stand. The corner array is shared by these
 * three: drawOutline() overwrites it with the unit cube, so scene coordinates kept there must be
 * written again before the next drawEdges().
 */
#include <GL/glew.h>

#include "picking/BoundingBox1.h"

#include "Scene/ObjectType.h"

namespace {

const double unitCube[8][3] = {
    {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {1, 1, -1}, {1, 1, 1},
};

// Colour tracking off while the outline is drawn: with it on, the outline's red would also
// become the lit ambient and diffuse, which no pop of the attributes gives back while tracking
// stays on, and whatever is drawn lit next (the mini-map) would turn red. Declared before the
// attributes are pushed, it turns tracking back on once they are popped: enabling it takes
// the current colour, which must be the caller's again by then.
class ColourTrackingPaused
{
public:
    ColourTrackingPaused() : m_wasOn(glIsEnabled(GL_COLOR_MATERIAL)) { glDisable(GL_COLOR_MATERIAL); }
    ~ColourTrackingPaused()
    {
        // Tracking that was already off stays off.
        if (m_wasOn)
            glEnable(GL_COLOR_MATERIAL);
    }
    ColourTrackingPaused(const ColourTrackingPaused&) = delete;
    ColourTrackingPaused& operator=(const ColourTrackingPaused&) = delete;

private:
    GLboolean m_wasOn;
};

} // namespace

const int CBoundingBox1::edges[12][2] = {
    {0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7},
};

// The corners run counter-clockwise seen from outside the unit cube, and a face's index here is
// its innermost pick name in draw().
const int CBoundingBox1::faces[6][4] = {
    {0, 1, 2, 3}, {7, 6, 5, 4}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {0, 3, 7, 4},
};

CBoundingBox1::CBoundingBox1()
{
    // These two become the outer pick names in draw().
    setCategory(CategoryBuildingElement);
    setKind(KindSelectionBox);
    resetCorners();
}

CBoundingBox1::~CBoundingBox1() = default;

void CBoundingBox1::resetCorners()
{
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k)
            corners[i][k] = unitCube[i][k];
}

void CBoundingBox1::setPosition(double x, double z)
{
    m_x = x;
    m_z = z;
}

double CBoundingBox1::setElevation(double e)
{
    const double previous = m_elevation;
    m_elevation = e;
    // This and setHeight() both recompute the centre from both values, so they may be called in
    // either order: elevation 90 and height 120 give a centre at 150.
    m_y = e + m_height / 2;
    return previous;
}

double CBoundingBox1::setHeight(double h)
{
    const double previous = m_height;
    m_height = h;
    m_y = h / 2 + m_elevation;
    return previous;
}

double CBoundingBox1::setWidth(double w)
{
    const double previous = m_width;
    m_width = w;
    return previous;
}

double CBoundingBox1::setDepth(double d)
{
    const double previous = m_depth;
    m_depth = d;
    return previous;
}

double CBoundingBox1::setAngle(double degrees)
{
    const double previous = m_angle;
    m_angle = degrees;
    return previous;
}

void CBoundingBox1::getPosition(double out[3]) const
{
    out[0] = m_x;
    out[1] = m_y;
    out[2] = m_z;
}

void CBoundingBox1::applyPlacement() const
{
    // Vertices meet these calls in reverse: stretched, turned, then moved. The sizes are halved
    // because the cube spans 2, so a height of 120 scales -1..1 to -60..60. The extra 1 lifts the
    // drawn box but is not part of getPosition().
    glTranslated(m_x, m_y + 1, m_z);
    glRotated(m_angle, 0, 1, 0);
    glScaled(m_width / 2, m_height / 2, m_depth / 2);
}

void CBoundingBox1::drawEdgeLines() const
{
    glBegin(GL_LINES);
    for (const auto& edge : edges) {
        glVertex3dv(corners[edge[0]]);
        glVertex3dv(corners[edge[1]]);
    }
    glEnd();
}

void CBoundingBox1::drawOutline()
{
    if (m_height <= 0)
        return;
    resetCorners();
    const ColourTrackingPaused tracking;
    // This saves the colour but not lighting, texturing or line width; those are set by hand, so
    // the caller gets lighting on, texturing off and width 1.
    glPushAttrib(GL_CURRENT_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(2);
    glColor3f(1, 0, 0);
    applyPlacement();
    drawEdgeLines();
    glLineWidth(1);
    glEnable(GL_LIGHTING);
    glPopMatrix();
    glPopAttrib();
}

void CBoundingBox1::drawEdges()
{
    const ColourTrackingPaused tracking;
    glPushAttrib(GL_CURRENT_BIT);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(2);
    glColor3f(1, 0, 0);
    drawEdgeLines();
    glLineWidth(1);
    glEnable(GL_LIGHTING);
    glPopMatrix();
    glPopAttrib();
}

void CBoundingBox1::draw()
{
    if (m_height <= 0)
        return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    applyPlacement();
    glPushName(static_cast<GLuint>(getCategory()));
    glPushName(static_cast<GLuint>(getKind()));
    for (int face = 0; face < 6; ++face) {
        // A name may not change between glBegin and glEnd, so each face gets its own pair.
        glPushName(static_cast<GLuint>(face));
        glBegin(GL_QUADS);
        for (int corner : faces[face])
            glVertex3dv(corners[corner]);
        glEnd();
        glPopName();
    }
    glPopName();
    glPopName();
    glPopMatrix();
}
