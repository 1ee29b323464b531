#pragma once
#include <QMap>
#include <QMutex>
#include <QString>

// The products that the model folder synchronisation found out of date, from product number
// to update kind: 0 the description only, 1 the package only, 2 both. Filled by the
// synchronisation's scan in its own thread and emptied, product by product, as the updates
// end; the main window reads it. Every operation takes the map's own lock.
class ModelUpdateMap
{
public:
    void insert(const QString& id, int kind);
    bool remove(const QString& id);
    bool contains(const QString& id) const;
    int value(const QString& id, int fallback = -1) const;
    bool isEmpty() const;
    int size() const;
    void clear();
    // The first entry in key order; false when the map is empty.
    bool first(QString* id, int* kind) const;
    // An independent copy, safe to read on any thread.
    QMap<QString, int> snapshot() const;

private:
    mutable QMutex mutex;
    QMap<QString, int> map;
};

// The process's update map; a static object that exists before main.
extern ModelUpdateMap g_modelUpdateMap;
