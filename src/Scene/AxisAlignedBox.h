#pragma once
#include "math/VECTOR3D.h"

class CObject;

// Bounding box of one scene object's mesh, in the object's local coordinates.
//
// Computing it moves the mesh of every object except walls, floors and room floors and
// ceilings so that the box is centred on the object's origin; from then on the object's
// position is the centre of its box. The box owns nothing.
class CAxisAlignedBox
{
public:
    // Stores the owner and computes the box at once.
    explicit CAxisAlignedBox(CObject* owner);

    // Measures the owner's position stream again and may re-centre it. An owner without
    // vertices gets a zero box.
    void compute();
    // The twelve edges of the box as GL lines around the centre (needs a current context).
    void draw() const;

    float sizeX = 0.0f;
    float sizeY = 0.0f;
    float sizeZ = 0.0f;
    VECTOR3D centre;
    CObject* owner = nullptr;

private:
    // One measurement; false when the stream holds no vertex.
    bool measure();
};
