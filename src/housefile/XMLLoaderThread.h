#pragma once

#include "housefile/HouseLoaderThread.h"

// Reads a whole house file in one pass on its own thread: walls with their openings, then
// furniture, then room floors (nothing in the program uses it; the two-thread load is the
// program's way). The whole file is checked before anything is read into the house, which
// the caller has cleared.
class XMLLoaderThread : public HouseLoaderThread
{
    Q_OBJECT

public:
    XMLLoaderThread(QString path, int mode) : HouseLoaderThread(std::move(path), mode) {}
    ~XMLLoaderThread() override { finishRun(); }

    void loadHouse(QString path);

signals:
    void xmlLoadSuccess();
    void xmlLoadFailed(QString path);
    void xmlLoadCancelled(QString path);

protected:
    void loadWhole(const QString& path);
    void load(const QString& path) override { loadHouse(path); }
    void emitFailed(const QString& path) override { emit xmlLoadFailed(path); }
    void emitCancelled(const QString& path) override { emit xmlLoadCancelled(path); }
};
