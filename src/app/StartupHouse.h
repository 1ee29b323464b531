#pragma once
#include <QString>
#include <QStringList>

// A house file and a view mode given on the command line:
//
//   tessaly --open-house <file.xml> [--view-mode 0|1|2] [--render-mode 11116|11118]
//
// The file is read (as a house import: the open design gives way only to a sound file; the
// start road of app/HouseOpening) once the 3D view has painted its first frame
// (MainWindow::openStartupHouse, which shows it as a house opened from the menu), and the view then switches to the mode given (0 plan, 1
// orbit, 2 walk-through; the view's own start mode without one) and the renderer to the
// render mode given (11116 speed, 11118 effect; speed without one). A file that does not
// read leaves the new design and says why in the failure box and the debug log.
struct StartupHouse
{
    QString path;
    int viewMode = -1;
    int renderMode = -1;

    // Whether the arguments asked for anything.
    bool any() const { return !path.isEmpty() || viewMode >= 0 || renderMode >= 0; }

    // From the program's arguments; an empty path when none was given. A view mode that is
    // not 0, 1 or 2, or a render mode that is not 11116 or 11118, is ignored.
    static StartupHouse fromArguments(const QStringList& arguments);
};
