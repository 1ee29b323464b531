#pragma once

// Switching view modes with the ground slab: the scene manager's and the house's view
// mode change together, and the house's ground slab is in the drawing list (first, under
// everything else) in the 3D modes and out of it in the plan view. This is the part of
// the house editor's view switch that the 3D view needs to show ground and sky before
// the editor exists; the editor takes it over.
namespace GroundSlabView
{
// Modes 0 (plan), 1 (3D orbit), 2 (walk-through); others are ignored.
void switchTo(int mode);
// Whether the slab is in the drawing list now.
bool isSlabShown();
} // namespace GroundSlabView
