#pragma once

#include "housefile/HouseLoaderThread.h"

// Reads the walls (with their doors, windows and face materials) and the room floors of a
// house file on its own thread; the view centre is read first on the caller's thread
// (loadViewCenter), which also checks the whole file.
class WALLLoaderThread : public HouseLoaderThread
{
    Q_OBJECT

public:
    WALLLoaderThread(QString path, int mode) : HouseLoaderThread(std::move(path), mode) {}
    ~WALLLoaderThread() override { finishRun(); }

    // On the caller's (GUI) thread, before the thread starts: opens the file and checks all
    // of it. On failure: the message on standard output, WallLoadFailed(path), and the house
    // unchanged (no thread should be started). On success: the view centre into the house
    // document, then startLoadThread(), whose slots run inside this call.
    void loadViewCenter(QString path);
    void loadWalls(QString path);

signals:
    void startLoadThread();
    void WallLoadSuccess();
    void WallLoadFailed(QString path);
    void WallLoadCancelled(QString path);

protected:
    void load(const QString& path) override { loadWalls(path); }
    void emitFailed(const QString& path) override { emit WallLoadFailed(path); }
    void emitCancelled(const QString& path) override { emit WallLoadCancelled(path); }
};
