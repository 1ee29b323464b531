#pragma once

// Switching view modes with the ground slab: the scene manager's mode and the house
// editor's (CHouseEditor::setViewMode, which puts the house's ground slab first in the
// drawing list in the 3D modes and takes it out in the plan view) change together.
namespace GroundSlabView
{
// Modes 0 (plan), 1 (3D orbit), 2 (walk-through); others are ignored.
void switchTo(int mode);
// Whether the slab is in the drawing list now.
bool isSlabShown();
} // namespace GroundSlabView
