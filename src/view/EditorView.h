#pragma once
#include "math/MATRIX44.h"

#include <array>

class QWidget;

// What the house editor and the furniture picker need of the 3D view: its viewport, the
// matrices it draws with, its GL context made current around a pick, the depth of the
// last frame at a point, mouse tracking and the floating panels it shows. GLWidget
// implements it over the current camera and its own frame buffer; tests implement it
// over an offscreen context and a camera of their own, so the geometry is tested without
// a window.
class EditorView
{
public:
    virtual ~EditorView();

    // The widget the overlay paints on (the ground panel and labels draw through it);
    // may be null in tests that draw no overlay.
    virtual QWidget* widget() = 0;

    // x, y, width, height in GL window coordinates, as GL_VIEWPORT.
    virtual std::array<int, 4> viewport() const = 0;
    // Column-major projection and model-view of the current camera.
    virtual MATRIX44 projectionMatrix() const = 0;
    virtual MATRIX44 modelViewMatrix() const = 0;

    // Makes the view's GL context current (and binds its frame buffer) / releases it.
    virtual void makeCurrent() = 0;
    virtual void doneCurrent() = 0;
    // Depth (0..1) of the last frame at window point (x, y), y counted from the bottom;
    // single-sample read even when the view is multisampled. The context is current.
    virtual float depthAt(int x, int y) = 0;

    virtual bool hasMouseTracking() const = 0;
    virtual void setMouseTracking(bool on) = 0;

    // The view's floating panels; a view without them ignores these.
    virtual void showWallPanel(int /*x*/, int /*y*/, int /*kind*/, int /*flag*/) {}
    virtual void showDoorWindowPanel(int /*x*/, int /*y*/, int /*kind*/, int /*flag*/) {}
    virtual void showDrawWallPanel(bool /*show*/, int /*x*/, int /*y*/) {}
};
