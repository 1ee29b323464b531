/*
 * Deep-copies one model's meshes into another, building the new list aside so the old meshes stay
 * until it is complete.
 */
#include "mesh/tModel.h"

tModel& tModel::operator=(const tModel& src)
{
    if (this == &src)
        return *this;
    std::vector<t3DObject> copies;
    copies.reserve(src.objects.size());
    for (const t3DObject& mesh : src.objects) {
        t3DObject fresh;
        fresh = mesh;
        copies.push_back(std::move(fresh));
    }
    objects = std::move(copies);
    objectCount = src.objectCount;
    return *this;
}
