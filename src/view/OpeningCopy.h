#pragma once
#include <QPoint>

class CHomeObject;
class GLWidget;

// The copy of a door or window asked for on the door/window panel: armed with the opening
// to copy, it is placed by the next press on a wall (same model and products, booked in the
// model bill). A press on a load-bearing wall refuses it with a box and keeps it pending; a
// press that misses every wall drops it. When the opening it copies is deleted first, the
// copy is dropped too. GUI thread only.
class OpeningCopy
{
public:
    explicit OpeningCopy(GLWidget& view) : m_view(view) {}

    void arm(CHomeObject* opening) { m_pending = opening; }
    void cancel() { m_pending = nullptr; }
    // The opening to copy while a copy is pending (null otherwise, or once it is gone).
    CHomeObject* pending() const;
    bool isPending() const { return pending() != nullptr; }

    // On a press the house editor took: places the pending copy at pos. False when a copy
    // was pending and is not placed by this press; true otherwise.
    bool placeAt(QPoint pos);

private:
    GLWidget& m_view;
    CHomeObject* m_pending = nullptr;
};
