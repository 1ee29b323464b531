#pragma once

class VECTOR3D;

// The parameters of one fixed-function OpenGL light. A plain value; the scene
// manager keeps its lights by value and applies them every frame.
class CLight
{
public:
    CLight();

    void setPosition(float x, float y, float z, float w);
    void setPositionW(float w);
    void setPositionv(const float p[4]);
    void getPosition(VECTOR3D& out) const;

    // r, g and b of a term; its alpha is kept.
    void setAmbientv(const float rgb[3]);
    void setDiffusev(const float rgb[3]);
    void setSpecularv(const float rgb[3]);
    void setAmbient(float r, float g, float b);
    void setDiffuse(float r, float g, float b);
    void setSpecular(float r, float g, float b);

    // Kept for callers; it takes no part in the GL light.
    void setShininess(float s) { m_shininess = s; }
    float shininess() const { return m_shininess; }
    // The GL light driven: GL_LIGHT0 + n (spelt unsigned int: a GLenum).
    void setLightId(unsigned int id) { m_lightId = id; }
    unsigned int lightId() const { return m_lightId; }
    void setUserValue(float v) { m_userValue = v; }
    float userValue() const { return m_userValue; }
    int setUserTag(int tag);
    int userTag() const { return m_userTag; }

    // Enables the light and sets its ambient, diffuse, specular and position.
    void apply() const;

    float ambient[4];
    float diffuse[4];
    float specular[4];
    // Homogeneous position; w = 0 for a directional light.
    float position[4];

private:
    int m_userTag;
    unsigned int m_lightId;
    float m_shininess;
    float m_userValue;
};
