#include "platform/PlanUnderlay.h"

#include "platform/StoredPlanUnderlay.h"

PlanUnderlay::~PlanUnderlay() = default;

PlanUnderlay* PlanUnderlay::currentOrStored()
{
    if (PlanUnderlay* installed = current())
        return installed;
    static StoredPlanUnderlay stored;
    return &stored;
}
