#pragma once
#include "math/VECTOR3D.h"

#include <vector>

// Stencil shadow volumes of solid axis-aligned boxes, apart from any GL call. Walls that are
// plain boxes and stand end to end make one longer box, and the volume of the longer box is
// the union of theirs: six quads instead of six to nine for every wall, and none of the
// quads a wall's end would raise inside its neighbour, which a software renderer fills and
// then finds hidden.
namespace ShadowBoxes {

struct Box
{
    VECTOR3D lo, hi;
};

// The box around points given as x, y, z triples, into box; true when every point lies at a
// corner of it and it has room on every axis: a mesh whose points are all corners of their
// box (and that closes it) is that box. False for no points, for a point inside a face
// (an opening's corner) and for a flat box.
bool solidBoxOf(const std::vector<float>& points, Box& box);

// The boxes with any two that share their extents on two axes and touch or overlap on the
// third joined into one, until no two can be: the union of the result is the union of the
// boxes. The result follows no particular order.
std::vector<Box> joinAlignedBoxes(std::vector<Box> boxes);

// The volume quads of a closed box lit by a point light: for every edge between a face the
// light sees (its plane strictly in front of the light) and one it does not, the quad a,
// extruded a, extruded b, b, with a to b running as the lit face is wound seen from outside
// (the order a mesh's volume gives its quads). Extruded corners stop at floorY as
// ShadowVolume::extrude does. Twelve floats a quad, appended to out.
void appendBoxVolumeQuads(const Box& box, const VECTOR3D& light, float floorY, std::vector<float>& out);

// Whether quads given by four indices each into points (x, y, z triples) cover the box's top
// and four sides exactly, each face by the quads lying in its plane, their areas adding up to
// the face's (quads overlapping or missing part of a face fail). The bottom is not asked
// for: an eye above the box's foot never looks into it through its bottom.
bool drawsTopAndSides(const Box& box, const std::vector<float>& points, const std::vector<unsigned int>& quads);

// Whether every point of `box` lies behind or inside `occluder` seen from `eye`: each line of
// sight from the eye to a corner of box meets the occluder. False when the eye is inside
// the occluder, or not above its foot, or closer to it than `margin` (a near plane there
// would cut away the part of it in front of the box). For an opaque closed occluder drawn
// in the depth buffer, nothing in box can pass the depth test.
bool hiddenBehind(const Box& occluder, const VECTOR3D& eye, const Box& box, float margin);

} // namespace ShadowBoxes
