/*
 * Reads the splash step length from the environment on each call.
 */
#include "app/StartupSettings.h"

#include <QByteArray>
#include <QtGlobal>

namespace StartupSettings
{

unsigned long splashStepSeconds()
{
    const QByteArray value = qgetenv("TESSALY_SPLASH_SECONDS").trimmed();
    if (value.isEmpty())
        return kDefaultSplashStepSeconds;
    bool ok = false;
    const int seconds = value.toInt(&ok);
    // Text such as "abc" converts to 0, a legal setting, so ok tells it apart from a real "0".
    if (!ok || seconds < 0 || seconds > 60)
        return kDefaultSplashStepSeconds;
    return static_cast<unsigned long>(seconds);
}

} // namespace StartupSettings
