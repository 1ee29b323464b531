/*
 * Keeps running totals of pieces and area per product id in a flat list. Additions and
 * subtractions both find their record by linear search through indexOf, so a call costs items
 * times records, and new products go to the end.
 */
#include "Scene/MaterialUsageList.h"

#include <set>

qsizetype CMaterialUsageList::indexOf(const QString& id) const
{
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (records.at(i).id == id)
            return i;
    }
    return -1;
}

void CMaterialUsageList::add(const QList<MaterialInfo>& items)
{
    for (const MaterialInfo& item : items) {
        const qsizetype i = indexOf(item.id);
        if (i < 0) {
            records.append(item);
            continue;
        }
        MaterialInfo& record = records[i];
        record.count += item.count;
        record.area += item.area;
    }
}

void CMaterialUsageList::subtract(const QList<MaterialInfo>& items)
{
    // Removal waits until all items are subtracted, because indexes shift on removal and one id
    // may occur twice. A count of 5 less 3 and 3 ends at -1, and its index enters the set once.
    std::set<qsizetype> exhausted;
    for (const MaterialInfo& item : items) {
        const qsizetype i = indexOf(item.id);
        if (i < 0)
            continue;
        MaterialInfo& record = records[i];
        record.count -= item.count;
        record.area -= item.area;
        if (record.count < 1 || record.area <= 0.0)
            exhausted.insert(i);
    }
    // From the last position to the first, so the positions still to remove stay valid.
    for (auto it = exhausted.rbegin(); it != exhausted.rend(); ++it)
        records.removeAt(*it);
}

void CMaterialUsageList::clear()
{
    records.clear();
    flagValue = 0;
}

MaterialInfo CMaterialUsageList::at(int i) const
{
    if (i < 0 || i >= records.size())
        return MaterialInfo();
    return records.at(i);
}
