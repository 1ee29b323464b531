#include "catalogue/ModelUpdateMap.h"

#include <QMutexLocker>

void ModelUpdateMap::insert(const QString& id, int kind)
{
    QMutexLocker lock(&mutex);
    map.insert(id, kind);
}

bool ModelUpdateMap::remove(const QString& id)
{
    QMutexLocker lock(&mutex);
    return map.remove(id) > 0;
}

bool ModelUpdateMap::contains(const QString& id) const
{
    QMutexLocker lock(&mutex);
    return map.contains(id);
}

int ModelUpdateMap::value(const QString& id, int fallback) const
{
    QMutexLocker lock(&mutex);
    return map.value(id, fallback);
}

bool ModelUpdateMap::isEmpty() const
{
    QMutexLocker lock(&mutex);
    return map.isEmpty();
}

int ModelUpdateMap::size() const
{
    QMutexLocker lock(&mutex);
    return int(map.size());
}

void ModelUpdateMap::clear()
{
    QMutexLocker lock(&mutex);
    map.clear();
}

bool ModelUpdateMap::first(QString* id, int* kind) const
{
    QMutexLocker lock(&mutex);
    if (map.isEmpty())
        return false;
    if (id)
        *id = map.firstKey();
    if (kind)
        *kind = map.first();
    return true;
}

QMap<QString, int> ModelUpdateMap::snapshot() const
{
    QMutexLocker lock(&mutex);
    // A copy of its own: a shared one would let clear() on another thread decide by a relaxed
    // reference count whether to empty the data the reader is still walking.
    QMap<QString, int> copy = map;
    copy.detach();
    return copy;
}
