/*
 * Supplies the underlay to use when none is installed, and sorts a file into picture, drawing or
 * nothing by its existence and lower-cased suffix.
 */
#include "platform/PlanUnderlay.h"

#include "platform/StoredPlanUnderlay.h"

#include <QFileInfo>

PlanUnderlay::~PlanUnderlay() = default;

PlanUnderlay* PlanUnderlay::currentOrStored()
{
    if (PlanUnderlay* installed = current())
        return installed;
    // Built on the first call that finds nothing installed, then shared; callers must not delete
    // it.
    static StoredPlanUnderlay stored;
    return &stored;
}

PlanUnderlay::Kind PlanUnderlay::kindOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Kind::None;
    const QString suffix = info.suffix().toLower();
    if (suffix == QLatin1String("png") || suffix == QLatin1String("jpg") || suffix == QLatin1String("bmp"))
        return Kind::Picture;
    if (suffix == QLatin1String("dxf"))
        return Kind::Drawing;
    return Kind::None;
}
