#pragma once

// True when some OpenGL context is current on the calling thread. Kept apart
// from the GLEW units, which may not include Qt's context header.
bool isGLContextCurrent();
