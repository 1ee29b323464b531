#pragma once
#include "platform/RunCompletion.h"

#include <QThread>

class CFurniture;

// Computes the shadow data of one piece of furniture (its face planes and edge
// neighbours) on a worker thread: run() hands the flag to the piece's shadow switch.
//
// The thread object lives in the GUI thread. When run() returns, finished() reaches
// doWithFinished() there (queued), which waits for the thread's end, emits
// myfinished(piece) and schedules the object's own deletion. Nothing else writes the
// piece's shadow data meanwhile: the renderer keeps its frames off a piece whose thread
// has not finished.
class CalFurnitureShadowThread : public QThread
{
    Q_OBJECT

public:
    CalFurnitureShadowThread(CFurniture* furniture, bool enable, QObject* parent);
    // Waits for run() to end, so that nothing of the thread outlives its object.
    ~CalFurnitureShadowThread() override;

    CFurniture* piece() const { return furniture; }

signals:
    // One thread is done.
    void myfinished(CFurniture* fur);

public slots:
    void doWithFinished();

protected:
    void run() override;

private:
    // Not owned.
    CFurniture* furniture;
    bool enable;
    // What run() wrote reaches the GUI thread through this, before the piece is reported.
    RunCompletion runCompletion;
};
