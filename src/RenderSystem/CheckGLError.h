#pragma once

// Writes every pending OpenGL error of the current context to standard output, one line
// each: "GL Error #<n>(<text>)  in File <file> at line: <line>", and clears them.
// True when at least one error was written. Only reports; the caller goes on.
bool CheckGLError(const char* file, int line);
