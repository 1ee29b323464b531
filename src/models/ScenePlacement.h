#pragma once
#include "Scene/Object.h"

#include <cmath>

// Where the renderers put an object's mesh in the scene: a translation by the object's
// position after a turn about +y by its rotation angle (degrees), the model-view matrix
// the fixed-function pipeline builds from glTranslatef and glRotatef. Computed here in
// single precision, in the pipeline's order, so that no GL context is needed.
class ScenePlacement
{
public:
    explicit ScenePlacement(const CObject& object)
    {
        const double radians = double(object.rotationY()) * M_PI / 180.0;
        m_cos = std::cos(float(radians));
        m_sin = std::sin(float(radians));
        m_tx = object.positionX();
        m_ty = object.positionY();
        m_tz = object.positionZ();
    }

    // A point of the mesh placed in the scene.
    void place(float x, float y, float z, float out[3]) const
    {
        out[0] = x * m_cos + z * m_sin + m_tx;
        out[1] = y + m_ty;
        out[2] = -x * m_sin + z * m_cos + m_tz;
    }

    // A direction (a normal) of the mesh turned with it.
    void turn(float x, float y, float z, float out[3]) const
    {
        out[0] = x * m_cos + z * m_sin;
        out[1] = y;
        out[2] = -x * m_sin + z * m_cos;
    }

private:
    float m_cos;
    float m_sin;
    float m_tx;
    float m_ty;
    float m_tz;
};
