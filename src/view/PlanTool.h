#pragma once

class QKeyEvent;
class QWidget;

// One editing tool behind the house editor (drawing walls, placing and dragging doors and
// windows, moving furniture, the wall property dialog). The editor owns the selection,
// the picking and the view modes and hands a tool the events of its kind; each hook
// returns true when the tool took the event. The editor does not own its tools.
class CPlanTool
{
public:
    virtual ~CPlanTool();

    // Whether the tool wants the events now (wall drawing: while drawing walls).
    virtual bool isActive() const { return false; }

    // Widget coordinates, y down. press/drag/release: the left button.
    virtual bool press(int /*x*/, int /*y*/) { return false; }
    virtual bool drag(int /*x*/, int /*y*/) { return false; }
    virtual bool release(int /*x*/, int /*y*/) { return false; }
    // Moves with no button held (the view tracks the mouse while a tool wants it).
    virtual bool hover(int /*x*/, int /*y*/) { return false; }
    virtual bool doubleClick(int /*x*/, int /*y*/) { return false; }
    // Offered before the editor's own keys (Delete).
    virtual bool keyPress(QKeyEvent* /*event*/) { return false; }

    // Drawn in the overlay before the selection (rubber band, distances, snap marks).
    virtual void paintFeedback(QWidget* /*view*/) {}
    // Work deferred to the frame (building meshes, committing a wall), served in the
    // overlay after the opening outlines.
    virtual void serveDeferred() {}
    // Every view switch ends the tool's work in progress.
    virtual void reset() {}
};
