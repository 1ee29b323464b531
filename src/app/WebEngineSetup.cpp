/*
 * Sets the variable for effective user 0 only, and keeps a value already present, even an empty
 * one.
 */
#include "app/WebEngineSetup.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

void prepareWebEngine()
{
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArray("1"));
}
