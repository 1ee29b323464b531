#pragma once

class CObject;

// Draws an object's index lists as triangles from its position stream, translated to
// its position and turned by its y rotation (degrees), with no selection names and no
// normal, texture, colour or material state of its own. Needs a current GL context;
// the caller's matrix mode must be GL_MODELVIEW. The renderers' triangle drawing of
// doors, windows and picked furniture goes through here.
void drawObjectTriangles(const CObject* obj);
