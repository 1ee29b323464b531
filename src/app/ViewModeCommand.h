#pragma once
#include <QString>

// The view-mode switch of the window's commands: plan (0), 3D orbit (1), walk-through (2).
// The scene manager takes the mode first, the house's view (editor) then follows the
// scene manager's resulting mode.
namespace ViewModeCommand
{
// The scene manager's mode.
int current();
// The mode after `mode` in the cycle plan -> orbit -> walk-through -> plan.
int next(int mode);
// Switches to `mode` and returns the mode the scene manager ends in.
int switchTo(int mode);
// The change-view picture of a mode ("shitu/ding", "shitu/sanwei", "shitu/manyou"); empty
// for any other mode.
QString pictureStem(int mode);
} // namespace ViewModeCommand
