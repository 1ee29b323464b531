#pragma once

#include "housefile/HouseLoaderThread.h"

// Reads the furniture of a house file on its own thread, beside the wall loader.
class FurnitureLoaderThread : public HouseLoaderThread
{
    Q_OBJECT

public:
    FurnitureLoaderThread(QString path, int mode) : HouseLoaderThread(std::move(path), mode) {}
    ~FurnitureLoaderThread() override { finishRun(); }

    void loadFurniture(QString path);

signals:
    void FurnitureLoadSuccess();
    void FurnitureLoadFailed(QString path);
    void FurnitureLoadCancelled(QString path);

protected:
    void load(const QString& path) override { loadFurniture(path); }
    void emitFailed(const QString& path) override { emit FurnitureLoadFailed(path); }
    void emitCancelled(const QString& path) override { emit FurnitureLoadCancelled(path); }
};
