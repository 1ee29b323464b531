#version 120
// Per-pixel lighting of the effect frame: passes the eye-space position and
// normal, the texture coordinates and the clip position to the fragments.

varying vec3 vNormal;
varying vec3 vEyePosition;
varying vec4 vClipPosition;

void main()
{
    vec4 eyePosition = gl_ModelViewMatrix * gl_Vertex;
    vEyePosition = eyePosition.xyz;
    vNormal = gl_NormalMatrix * gl_Normal;
    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;
    gl_Position = gl_ProjectionMatrix * eyePosition;
    vClipPosition = gl_Position;
}
