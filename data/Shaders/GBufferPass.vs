#version 120
// G-buffer: eye-space normals and positions of the visible surfaces.

varying vec3 vNormal;
varying vec3 vPosition;

void main()
{
    vec4 eyePosition = gl_ModelViewMatrix * gl_Vertex;
    vPosition = eyePosition.xyz;
    vNormal = gl_NormalMatrix * gl_Normal;
    gl_Position = gl_ProjectionMatrix * eyePosition;
}
