#include "RenderSystem/CalFurnitureShadowThread.h"

#include "Scene/Furniture.h"

CalFurnitureShadowThread::CalFurnitureShadowThread(CFurniture* furniture, bool enable, QObject* parent)
    : QThread(parent), furniture(furniture), enable(enable)
{
    connect(this, &QThread::finished, this, &CalFurnitureShadowThread::doWithFinished);
}

void CalFurnitureShadowThread::run()
{
    if (furniture)
        furniture->setShadowsEnabled(enable);
}

void CalFurnitureShadowThread::doWithFinished()
{
    emit myfinished(furniture);
    // The thread has ended; its object goes once the event loop is back.
    deleteLater();
}
