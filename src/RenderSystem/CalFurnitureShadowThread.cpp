#include "RenderSystem/CalFurnitureShadowThread.h"

#include "Scene/Furniture.h"

CalFurnitureShadowThread::CalFurnitureShadowThread(CFurniture* furniture, bool enable, QObject* parent)
    : QThread(parent), furniture(furniture), enable(enable)
{
    connect(this, &QThread::finished, this, &CalFurnitureShadowThread::doWithFinished);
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
