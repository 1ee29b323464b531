#version 120
// Screen-space passes: the quad arrives in clip coordinates and is passed
// through; its texture coordinates address the source textures.

varying vec2 vTexCoord;

void main()
{
    vTexCoord = gl_MultiTexCoord0.xy;
    gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);
}
