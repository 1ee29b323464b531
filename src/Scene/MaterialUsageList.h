#pragma once

#include "records/MaterialInfo.h"

#include <QList>

// One bill of materials: a MaterialInfo record per catalogue product id, with the pieces (count)
// and the covered area summed over every object that uses the product. Every other field of a
// record keeps the value of the first item added with that id.
class CMaterialUsageList {
public:
    CMaterialUsageList() = default;

    // For each item: adds its count and area to the first record with the same id, or appends a
    // copy of the item when there is none.
    void add(const QList<MaterialInfo>& items);
    // For each item with a record: subtracts its count and area. Afterwards every record whose
    // count is below 1 or whose area is 0 or less is removed (once, however often it was named).
    // Items without a record are ignored.
    void subtract(const QList<MaterialInfo>& items);
    // Empties the list; the flag value returns to 0.
    void clear();
    // A copy of record i; an empty record when i is out of range.
    MaterialInfo at(int i) const;
    int intValue() const { return flagValue; }

    // The records, in order; readers copy them, the price lookup fills prices in place.
    QList<MaterialInfo>& items() { return records; }
    const QList<MaterialInfo>& items() const { return records; }

    QList<MaterialInfo> records;
    int flagValue = 0;

private:
    qsizetype indexOf(const QString& id) const;
};
