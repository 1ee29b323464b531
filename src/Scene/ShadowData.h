#pragma once

#include <memory>
#include <vector>

class CObject;
class tModel;
struct t3DFace;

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

// What a model's planes and neighbours were last computed from: for every mesh that takes
// part, its face array (held, so that no new array can take its address) and copies of its
// vertex positions and face corners. The renderer switches every caster on at each frame;
// a model that still matches its stamp needs nothing computed again.
class Stamp
{
public:
    // True when the model's meshes are those stamped, face arrays, positions and corners.
    bool matches(const tModel* model) const;
    void take(const tModel* model);
    void clear();

private:
    struct Mesh
    {
        std::shared_ptr<t3DFace[]> faces;
        int faceCount = 0;
        int vertexCount = 0;
        std::vector<float> positions;
        std::vector<int> corners;
    };
    const tModel* m_model = nullptr;
    std::vector<Mesh> m_meshes;
};

// The body of every shadow switch (the caller stores its own flag): on computes the
// planes and then the neighbours of the object's model, unless the model matches the
// stamp given (which is then taken afresh); off marks the object's shadow volumes as not
// built and leaves the face data.
void applyShadowSwitch(CObject& object, bool on, Connectivity variant, Stamp* stamp = nullptr);

} // namespace ShadowData
