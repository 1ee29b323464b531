#version 120
// Test pair: the quad arrives in clip coordinates.
void main()
{
    gl_Position = vec4(gl_Vertex.xy, 0.0, 1.0);
}
