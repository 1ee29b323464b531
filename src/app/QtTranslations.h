#pragma once
#include <QStringList>

class QCoreApplication;

// Qt's own texts in the program's language: the labels of its file and print dialogs, the
// print preview's controls, the standard buttons of message boxes. The program's own texts
// are Chinese already; Qt's come from the Qt translations of the system (Debian:
// qt6-translations-l10n), whatever the locale the program runs in.
namespace QtTranslations
{
// Loads the Chinese catalogues into `app` (which keeps them); the files loaded, none when the
// system has no Qt translations (Qt's texts then stay English).
QStringList install(QCoreApplication* app);
} // namespace QtTranslations
