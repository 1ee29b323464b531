#pragma once
#include "platform/Seam.h"

#include <QPoint>
#include <QString>

class QPainter;

// The plan underlay as the house editor keeps it: the file (a picture or a DXF drawing), the
// picture's scale and offset, whether the user has hidden it, and the painting of a DXF
// underlay's entities. The ground panel of the plan view reads it; the underlay view reads and
// writes it. The house editor installs its own (InstalledSeam: current(), install(), Scope).
class PlanUnderlay : public InstalledSeam<PlanUnderlay>
{
public:
    virtual ~PlanUnderlay();

    // The underlay file, or a single blank when none is set.
    virtual QString getUnderlayPath() const = 0;
    // Scale factor of a picture underlay.
    virtual double underlayScale() const = 0;
    virtual void setUnderlayScale(double scale) = 0;
    virtual QPoint underlayOffset() const = 0;
    virtual void setUnderlayOffset(QPoint offset) = 0;
    // True while the user has hidden the underlay.
    virtual bool underlayFlag() const = 0;
    virtual void setUnderlayFlag(bool hidden) = 0;
    // Paints every entity of the DXF underlay, in file order, with the painter (opened on the
    // 3D view; the entities use the view's pixel coordinates).
    virtual void paintDxfUnderlay(QPainter* painter) const = 0;

    // The installed underlay, else a stored one that lives for the process (for the underlay
    // view, which keeps its settings somewhere even before the house editor exists).
    static PlanUnderlay* currentOrStored();

    // What an underlay file is drawn as, by its suffix in any case (the import dialogs offer
    // ".PNG" and ".DXF" too); a file that does not exist is drawn as nothing.
    enum class Kind { None, Picture, Drawing };
    static Kind kindOf(const QString& path);
};
