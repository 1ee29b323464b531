#pragma once
#include <GL/glew.h>

#include "camera/Camera.h"
#include "math/MATRIX44.h"
#include "view/EditorView.h"

#include <GL/glu.h>

#include <QPoint>

#include <cmath>
#include <vector>

// The house editor's view over a test's own single-sample frame buffer (already bound and
// current) with a camera given as matrices: the editor's picking geometry runs on real GL
// without a window.
class EditorTestView : public EditorView
{
public:
    EditorTestView(int width, int height) : m_width(width), m_height(height) {}

    // A perspective camera (45 degrees) at eye looking at target, y up.
    void lookFrom(const VECTOR3D& eye, const VECTOR3D& target)
    {
        projection = perspective(45.0, double(m_width) / m_height, 1.0, 10000.0);
        modelView = CCamera::lookAtMatrix(eye, target, VECTOR3D(0.0f, 1.0f, 0.0f));
    }
    // Straight down on the plan: plan x to the right, plan y (scene z) downwards, the given
    // plan rectangle filling the width.
    void lookDownOn(double left, double right, double top)
    {
        const double bottom = top + (right - left) * m_height / m_width;
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(left, right, -bottom, -top, -5000.0, 5000.0);
        glGetFloatv(GL_PROJECTION_MATRIX, projection.entries);
        glPopMatrix();
        // Looking along -y with scene z pointing down the screen: rotate x by +90 degrees.
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView.entries);
        glPopMatrix();
    }

    // Loads the camera for drawing a frame.
    void loadMatrices() const
    {
        glViewport(0, 0, m_width, m_height);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(modelView);
    }

    // Widget point (y down) of a scene point.
    QPoint toWidget(double x, double y, double z) const
    {
        GLdouble mv[16], pr[16];
        for (int i = 0; i < 16; ++i) {
            mv[i] = modelView.entries[i];
            pr[i] = projection.entries[i];
        }
        GLint vp[4] = {0, 0, m_width, m_height};
        GLdouble wx = 0, wy = 0, wz = 0;
        gluProject(x, y, z, mv, pr, vp, &wx, &wy, &wz);
        return QPoint(int(std::lround(wx)), m_height - int(std::lround(wy)));
    }

    QWidget* widget() override { return nullptr; }
    std::array<int, 4> viewport() const override { return {0, 0, m_width, m_height}; }
    MATRIX44 projectionMatrix() const override { return projection; }
    MATRIX44 modelViewMatrix() const override { return modelView; }
    void makeCurrent() override { ++makeCurrentCalls; }
    void doneCurrent() override {}
    float depthAt(int x, int y) override
    {
        float depth = 1.0f;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    }
    bool hasMouseTracking() const override { return tracking; }
    void setMouseTracking(bool on) override { tracking = on; }
    void showWallPanel(int x, int y, int kind, int) override { wallPanels.push_back({x, y, kind}); }
    void showDoorWindowPanel(int x, int y, int kind, int) override { openingPanels.push_back({x, y, kind}); }
    void showDrawWallPanel(bool show, int, int) override { drawWallPanels.push_back(show); }

    struct Panel {
        int x, y, kind;
    };

    MATRIX44 projection;
    MATRIX44 modelView;
    int makeCurrentCalls = 0;
    bool tracking = false;
    std::vector<Panel> wallPanels;
    std::vector<Panel> openingPanels;
    std::vector<bool> drawWallPanels;

private:
    static MATRIX44 perspective(double fovY, double aspect, double zNear, double zFar)
    {
        const double f = 1.0 / std::tan(fovY * M_PI / 360.0);
        MATRIX44 m;
        m.setZero();
        m.entries[0] = float(f / aspect);
        m.entries[5] = float(f);
        m.entries[10] = float((zFar + zNear) / (zNear - zFar));
        m.entries[11] = -1.0f;
        m.entries[14] = float(2.0 * zFar * zNear / (zNear - zFar));
        return m;
    }

    int m_width;
    int m_height;
};
