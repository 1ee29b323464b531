#version 120
// Variance shadow map, drawn from the light. The depth is the light-view
// distance scaled to [0, 1] by the light's far distance (g_fLightFarClipZ is
// that distance negated, as eye-space z is negative in front of the light).

uniform float g_fLightFarClipZ;

varying float vDepth;

void main()
{
    vec4 viewPosition = gl_ModelViewMatrix * gl_Vertex;
    vDepth = viewPosition.z / g_fLightFarClipZ;
    gl_Position = gl_ProjectionMatrix * viewPosition;
}
