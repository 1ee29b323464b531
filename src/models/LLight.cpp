/*
 * Puts position, colour and spotlight flag back to their defaults, keeping the light's other
 * values.
 */
#include "models/LLight.h"

void LLight::clear()
{
    m_position = LVector3();
    m_color = LVector3();
    m_spotlight = false;
}
