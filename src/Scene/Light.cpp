/*
 * Holds one fixed-function light's colours, position and light number as plain values and sends
 * them to OpenGL on request. The setters touch only the members, so a change reaches GL at the
 * next apply(). The pointer setters ignore null and leave the old values.
 */
#include <GL/glew.h>

#include "Scene/Light.h"

#include "math/VECTOR3D.h"

namespace {

void setRgb(float (&term)[4], float r, float g, float b)
{
    term[0] = r;
    term[1] = g;
    term[2] = b;
}

} // namespace

// A new light drives GL_LIGHT0 until setLightId is called, so two lights left at the default would
// overwrite each other in GL.
CLight::CLight()
    : ambient{0.9f, 0.9f, 0.9f, 1.0f}, diffuse{0.9f, 0.9f, 0.9f, 1.0f},
      specular{0.5f, 0.5f, 0.5f, 1.0f}, position{0.0f, 0.0f, 0.0f, 1.0f}, m_userTag(0),
      m_lightId(GL_LIGHT0), m_shininess(0.0f), m_userValue(0.0f)
{
}

void CLight::setPosition(float x, float y, float z, float w)
{
    position[0] = x;
    position[1] = y;
    position[2] = z;
    position[3] = w;
}

void CLight::setPositionW(float w)
{
    position[3] = w;
}

void CLight::setPositionv(const float p[4])
{
    if (p)
        setPosition(p[0], p[1], p[2], p[3]);
}

void CLight::getPosition(VECTOR3D& out) const
{
    out.x = position[0];
    out.y = position[1];
    out.z = position[2];
}

void CLight::setAmbientv(const float rgb[3])
{
    if (rgb)
        setRgb(ambient, rgb[0], rgb[1], rgb[2]);
}

void CLight::setDiffusev(const float rgb[3])
{
    if (rgb)
        setRgb(diffuse, rgb[0], rgb[1], rgb[2]);
}

void CLight::setSpecularv(const float rgb[3])
{
    if (rgb)
        setRgb(specular, rgb[0], rgb[1], rgb[2]);
}

void CLight::setAmbient(float r, float g, float b)
{
    setRgb(ambient, r, g, b);
}

void CLight::setDiffuse(float r, float g, float b)
{
    setRgb(diffuse, r, g, b);
}

void CLight::setSpecular(float r, float g, float b)
{
    setRgb(specular, r, g, b);
}

int CLight::setUserTag(int tag)
{
    const int previous = m_userTag;
    m_userTag = tag;
    return previous;
}

void CLight::apply() const
{
    glEnable(m_lightId);
    glLightfv(m_lightId, GL_AMBIENT, ambient);
    glLightfv(m_lightId, GL_DIFFUSE, diffuse);
    glLightfv(m_lightId, GL_SPECULAR, specular);
    // GL transforms the position by the modelview matrix current at this call, so the matrix must
    // be in place before apply().
    glLightfv(m_lightId, GL_POSITION, position);
}
