#pragma once
#include <QList>
#include <QString>

#include <algorithm>
#include <vector>

// The gallery cuts its items into runs: pages of a gallery, rows of a page.
struct ItemRun
{
    int start = 0;  // first item
    int end = 0;    // one past the last item
};

// Runs of perRun items over count items, the last one shorter: 7 at 3 give [0,3) [3,6) [6,7).
// No runs for no items or a perRun below 1.
inline std::vector<ItemRun> itemRuns(int count, int perRun)
{
    std::vector<ItemRun> runs;
    if (perRun < 1)
        return runs;
    for (int start = 0; start < count; start += perRun)
        runs.push_back({start, std::min(start + perRun, count)});
    return runs;
}

// The items of one run of a list; a list shorter than the run gives default entries.
template <typename T>
QList<T> itemsOfRun(const QList<T>& items, const ItemRun& run)
{
    QList<T> part;
    for (int i = run.start; i < run.end; ++i)
        part.append(items.value(i));
    return part;
}
