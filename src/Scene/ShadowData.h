#pragma once

class CObject;
class tModel;

// Per-face data of the stencil shadow volumes, computed on an object's mesh model: the
// plane of every face (which faces the light sees) and the neighbour across every edge
// (which edges lie on the silhouette). One implementation serves every class that casts
// stencil shadows; each calls it from its own shadow switch and computations.
//
// Meshes whose name contains "_Sha" or "_sha" (shadow proxies) are left out. Neither
// neighbour search clears the entries first: a non-zero entry stays as it is.
namespace ShadowData {

// How edges of two faces are matched.
enum class Connectivity {
    // The same two vertex indices in either order; compares every pair of faces
    // (floors, walls: few faces).
    Pairwise,
    // The same two vertex indices in opposite order, found through per-vertex buckets
    // (furniture, doors, windows: many faces).
    HalfEdge,
};

// True for the name of a shadow proxy mesh (case-sensitive "_Sha" or "_sha" anywhere).
bool isShadowProxyName(const char* name);

// The unnormalised plane (a, b, c, d) of every face; (a, b, c) = (p1 - p0) x (p2 - p0).
void computePlanes(tModel* model);
void computePairwiseNeighbours(tModel* model);
void computeHalfEdgeNeighbours(tModel* model);
void computeNeighbours(tModel* model, Connectivity variant);

// The body of every shadow switch (the caller stores its own flag): on computes the
// planes and then the neighbours of the object's model; off marks the object's shadow
// volumes as not built and leaves the face data.
void applyShadowSwitch(CObject& object, bool on, Connectivity variant);

} // namespace ShadowData
