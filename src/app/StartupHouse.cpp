#include "app/StartupHouse.h"

#include "RenderSystem/ImidientlyRenderSystem.h"
#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "housefile/XMLLoaderThread.h"

#include <QDebug>

StartupHouse StartupHouse::fromArguments(const QStringList& arguments)
{
    StartupHouse result;
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--open-house")) {
            result.path = arguments[++i];
        } else if (arguments[i] == QLatin1String("--view-mode")) {
            bool ok = false;
            const int mode = arguments[++i].toInt(&ok);
            if (ok && mode >= 0 && mode <= 2)
                result.viewMode = mode;
        } else if (arguments[i] == QLatin1String("--render-mode")) {
            bool ok = false;
            const int mode = arguments[++i].toInt(&ok);
            if (ok && (mode == RENDER_SPEED_PRIORITY || mode == RENDER_EFFECT_PRIORITY))
                result.renderMode = mode;
        }
    }
    return result;
}

bool StartupHouse::readHouse(QString* failure) const
{
    if (path.isEmpty())
        return false;
    bool loaded = false;
    // The loader's reading runs here, on the GUI thread; its thread is not started.
    XMLLoaderThread loader(path, 0);
    QObject::connect(&loader, &XMLLoaderThread::xmlLoadSuccess, [&loaded] { loaded = true; });
    loader.loadHouse(path);
    {
        DocumentLock lock;
        if (loaded && g_house)
            qInfo("Opened the house %s: %d walls, %d rooms, %d pieces of furniture", qPrintable(path),
                  int(g_house->walls.size()), int(g_house->rooms.size()), int(g_house->furniture.size()));
        else
            qWarning("The house %s did not open", qPrintable(path));
    }
    for (const QString& skipped : loader.skippedModels())
        qWarning("The house %s: left out an object whose model did not load: %s", qPrintable(path),
                 qPrintable(skipped));
    if (!loaded && failure)
        *failure = loader.errorString();
    return loaded;
}
