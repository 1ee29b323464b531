#pragma once
#include <QString>

class QPainter;

// What the ground panel asks of the plan underlay's owner (the house editor): the
// underlay file, whether the user has hidden it, its scale, and the painting of a DXF
// underlay's entities. The owner stays responsible for all of it; the panel only reads.
class CUnderlaySource
{
public:
    virtual ~CUnderlaySource() = default;

    // The underlay file (a picture or a DXF drawing), or a single blank when none is set.
    virtual QString getUnderlayPath() const = 0;
    // True while the user has hidden the underlay.
    virtual bool underlayFlag() const = 0;
    // Scale factor of a picture underlay.
    virtual double underlayScale() const = 0;
    // Paints every entity of the DXF underlay, in file order, with the painter (opened on
    // the 3D view; the entities use the view's pixel coordinates).
    virtual void paintDxfUnderlay(QPainter* painter) const = 0;
};
