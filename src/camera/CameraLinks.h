#pragma once

#include <functional>

// Rectangle in GL window coordinates (origin bottom left), in pixels.
struct ViewportRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What the cameras need of the parts of the 3D view that are made after them: the
// mini-map renderer (its rectangle of the last frame, which is where the mini-map camera
// takes mouse input) and the house editor (its view mode, switched together with the scene
// manager's when a click in the mini-map enters the walk-through).
//
// Each of those parts sets its hook when it is made and clears it when it goes. While a
// hook is empty the cameras behave as if the part were absent: without a mini-map
// rectangle the mini-map camera takes no mouse input; without a house editor only the
// scene manager's view mode changes. GUI thread only.
class CameraLinks
{
public:
    // The one set of hooks (made on first use, so it can be filled by objects constructed
    // before main()).
    static CameraLinks& get();

    // Gives the mini-map's rectangle of the last frame; false when there is none yet.
    std::function<bool(ViewportRect& rect)> miniMapViewport;
    // Switches the house editor to view mode 0, 1 or 2.
    std::function<void(int mode)> setEditorViewMode;

    // The rectangle, when the hook is set and gives a non-empty one.
    bool currentMiniMapViewport(ViewportRect& rect) const;
    void switchEditorViewMode(int mode) const;
};
