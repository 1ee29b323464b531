/*
 * Keeps one light's values exactly as they are set, with no range check, and hands vectors out as
 * references into the light, so a held reference sees later changes.
 */
#pragma once
#include "models/LObject.h"
#include "models/LTypes.h"

// One light as the L3DS reader found it.
class LLight : public LObject
{
public:
    LLight() = default;

    // Position and colour to zero, not a spotlight.
    void clear();

    const LVector3& getPosition() const { return m_position; }
    void setPosition(const LVector3& p) { m_position = p; }
    const LVector3& getColor() const { return m_color; }
    void setColor(const LVector3& c) { m_color = c; }
    bool getSpotlight() const { return m_spotlight; }
    void setSpotlight(bool on) { m_spotlight = on; }
    // Target, hotspot and falloff are stored independently of the spotlight flag: setting them
    // does not turn it on.
    const LVector3& getTarget() const { return m_target; }
    void setTarget(const LVector3& t) { m_target = t; }
    float getHotspot() const { return m_hotspot; }
    void setHotspot(float h) { m_hotspot = h; }
    float getFalloff() const { return m_falloff; }
    void setFalloff(float f) { m_falloff = f; }

private:
    LVector3 m_position;
    LVector3 m_color;
    bool m_spotlight = false;
    LVector3 m_target;
    float m_hotspot = 0.0f;
    float m_falloff = 0.0f;
};
