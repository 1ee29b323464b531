#pragma once
#include <QString>

// The program's name as a person sees it: the main window's title begins with it, and the
// boxes and busy dialogs that have no title of their own carry it (a window manager would
// otherwise show the executable's name, "tessaly").
namespace ProgramName
{
inline QString text()
{
    return QStringLiteral("Tessaly");
}
} // namespace ProgramName
