#include "RenderSystem/CalFurnitureShadowThread.h"

#include "Scene/Furniture.h"

CalFurnitureShadowThread::CalFurnitureShadowThread(CFurniture* furniture, bool enable, QObject* parent)
    : QThread(parent), furniture(furniture), enable(enable)
{
    connect(this, &QThread::finished, this, &CalFurnitureShadowThread::doWithFinished);
    // Posting that report reads this object on the thread after run() has returned; the
    // release here, after it (slots run in the order they were connected), hands those
    // reads over to whoever waits for the thread, before the object is deleted.
    connect(
        this, &QThread::finished, this, [this] { const RunCompletion::Scope reportPosted(runCompletion); },
        Qt::DirectConnection);
}

CalFurnitureShadowThread::~CalFurnitureShadowThread()
{
    runCompletion.waitFor(*this);
}

void CalFurnitureShadowThread::run()
{
    const RunCompletion::Scope completion(runCompletion);
    if (furniture)
        furniture->setShadowsEnabled(enable);
}

void CalFurnitureShadowThread::doWithFinished()
{
    // finished() can arrive before the thread has quite ended; the piece's shadow data
    // and the thread's own start-up reads of this object are handed over here.
    runCompletion.waitFor(*this);
    emit myfinished(furniture);
    // The thread has ended; its object goes once the event loop is back.
    deleteLater();
}
