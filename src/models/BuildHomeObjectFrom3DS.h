#pragma once
#include <memory>

class C3DSLoader;
class CHomeObject;

// Reads the 3DS model file at `path` (local 8-bit encoding, '/' separators) into obj: the file's
// shared C3DSLoader (ModelReaderCache; read and its textures prepared on first use) gives obj its
// texture table, its material records and a copy of its meshes of obj's own, obj holds the loader
// itself, and its vertex, normal and texture-coordinate streams and
// per-material index lists are rebuilt from the model's meshes. Meshes whose names contain
// "_Shad", "_sha" or "_Sha" (shadow meshes) are left out. Every material made gets the name
// "Mtl_%d" from g_materialCounter.
//
// The texture-coordinate stream is either empty (no kept mesh has texture coordinates) or holds
// exactly one pair per vertex: missing pairs are (0, 0) and surplus pairs are dropped, so that
// the vertex numbers index every stream alike.
//
// When the reader fails it throws std::runtime_error (after its warning box) and obj is left as
// it was.
void buildHomeObjectFrom3DS(CHomeObject* obj, const char* path);

// The second half of buildHomeObjectFrom3DS: obj takes the texture table, model and reader of a
// loader that has read its file, and its streams and index lists are rebuilt from the model.
void buildHomeObjectFromLoader(CHomeObject* obj, const std::shared_ptr<C3DSLoader>& loader);
