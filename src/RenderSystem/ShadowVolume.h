#pragma once
#include "math/VECTOR3D.h"
#include "mesh/t3DObject.h"

#include <utility>
#include <vector>

class tModel;

// Geometry of the stencil shadow volumes, apart from any GL call: which faces the light
// sees, the silhouette edges between seen and unseen faces, and the volume of a mesh
// (every vertex with its copy pushed away from the light, one quad per silhouette edge).
//
// Everything works in the object's own coordinates: the light is first brought into them
// with objectSpaceLight. Faces whose vertex indices fall outside their mesh, and
// neighbour entries that name no face of the mesh, are treated as absent (never read).
namespace ShadowVolume {

// How a face is tested against the light.
enum class LitTest {
    // The sum of the three vertex normals dotted with the light's position (furniture).
    VertexNormals,
    // The face plane a·x + b·y + c·z + d at the light's position (floors, walls, doors).
    FacePlanes,
};

// How far a volume reaches: a vertex v is extruded to v + extrusion·(v − light).
constexpr float extrusion = 10.0f;

// True for the name of a shadow mesh of a model ("_Sha", "_sha" or "_Shad" anywhere);
// the name need not be terminated within its array.
bool isShadowMesh(const t3DObject& mesh);

// The meshes of a model that the model declares (at most objectCount of its list).
int meshCount(const tModel& model);

// The light (a point in the scene) seen from an object placed at `position` and turned
// by `rotationYDegrees` about the vertical axis: the inverse of translate-then-rotate.
VECTOR3D objectSpaceLight(const VECTOR3D& light, const VECTOR3D& position, float rotationYDegrees);

// Sets the lit flag of every face of the mesh: true when the test value is above 0 (0
// and not-a-number give unlit). Faces with indices outside the mesh become unlit.
void markLitFaces(t3DObject& mesh, const VECTOR3D& light, LitTest test);
// The same for every mesh of the model that is not a shadow mesh.
void markLitFaces(tModel& model, const VECTOR3D& light, LitTest test);

// The vertex pushed away from the light.
VECTOR3D extrude(const VECTOR3D& v, const VECTOR3D& light);
// The same, stopped where it reaches the height floorY when it goes down past it from a
// light above it: nothing lies below the lowest receiver, and short volumes cost far fewer
// pixels than volumes ten times as long as the light is far.
VECTOR3D extrude(const VECTOR3D& v, const VECTOR3D& light, float floorY);

// Whether the face's three vertex indices lie inside the mesh's vertices.
inline bool faceInside(const t3DObject& mesh, const t3DFace& face)
{
    for (int v : face.vertexIndex) {
        if (v < 0 || v >= mesh.vertexCount)
            return false;
    }
    return true;
}

// Calls edge(a, b) for every silhouette edge of the mesh in face and edge order: edge k
// of a lit face whose neighbour is absent or unlit, running from vertex a to vertex b.
template <typename Edge>
void forEachSilhouetteEdge(const t3DObject& mesh, Edge edge)
{
    if (!mesh.faces)
        return;
    for (int i = 0; i < mesh.faceCount; ++i) {
        const t3DFace& face = mesh.faces[i];
        if (!face.lit || !faceInside(mesh, face))
            continue;
        for (int k = 0; k < 3; ++k) {
            const int n = face.neighbour[k];
            const bool open = n <= 0 || n > mesh.faceCount || !mesh.faces[n - 1].lit;
            if (open)
                edge(face.vertexIndex[k], face.vertexIndex[(k + 1) % 3]);
        }
    }
}

// The silhouette edges in face and edge order, less those that darken nothing: an edge whose
// two ends lie at one place, and each pair of edges running opposite ways between the same
// two places. Faces cut apart along a seam (corners repeated for their texture coordinates or
// normals) have no neighbour across it, so both lit faces give it an edge; the two quads
// coincide with opposite windings, count up and down at the same pixels, and cost a software
// renderer their whole area twice for nothing.
std::vector<std::pair<int, int>> uncancelledSilhouetteEdges(const t3DObject& mesh);

// Rebuilds the mesh's volume from its lit flags: shadowVolumeVertices holds for every
// vertex i the vertex at 2i and its extruded copy at 2i + 1 (three floats each), and
// shadowVolumeIndices four indices (2a, 2a + 1, 2b + 1, 2b) per uncancelled silhouette edge.
void buildVolume(t3DObject& mesh, const VECTOR3D& light);
// The same with every extruded vertex stopped at the height `floorY` as extrude does.
void buildVolume(t3DObject& mesh, const VECTOR3D& light, float floorY);

// The quads of a mesh's built volume as points in the scene, each turned by
// rotationYDegrees about the vertical axis and then moved by position (as the object is
// drawn), twelve floats a quad, appended to out. A volume whose indices name a vertex
// outside its array gives nothing.
void appendPlacedVolumeQuads(const t3DObject& mesh, const VECTOR3D& position, float rotationYDegrees,
                             std::vector<float>& out);

// Joins quads (a, a', b', b) and (b, b', c', c) given as twelve floats each (as
// appendPlacedVolumeQuads makes them) into (a, a', c', c) wherever a, b, c lie on one line
// in that order and a', b', c' on another: the two cover the same plane region as the one.
// A mesh cut into many faces along one straight edge (a wall's long sides split at its
// corners and openings) has a quad for every piece of it, and a software renderer pays for
// each quad it sets up, however small. Quads that two others continue are left as they are.
void joinCollinearQuads(std::vector<float>& quads);

// The box around a mesh's built volume (its shadowVolumeVertices), widened into lo and hi;
// false, leaving them as they were, when the mesh has no volume.
bool widenByVolume(const t3DObject& mesh, VECTOR3D& lo, VECTOR3D& hi);
// The box around points given as x, y, z triples, widened into lo and hi; false, leaving
// them as they were, when there is no point.
bool widenByPoints(const std::vector<float>& points, VECTOR3D& lo, VECTOR3D& hi);

// The six planes of a view frustum, from a projection times model-view matrix (column
// major, as GL keeps it); each plane a·x + b·y + c·z + d is at least 0 inside.
struct Frustum
{
    float planes[6][4];
};
Frustum frustumOf(const float projectionTimesView[16]);
// True when the box lies wholly outside one of the frustum's planes: nothing inside it can
// reach a pixel. Some boxes outside the frustum near its corners are not found outside.
bool boxOutside(const Frustum& frustum, const VECTOR3D& lo, const VECTOR3D& hi);

// A rectangle of window pixels (GL's window coordinates, y up), empty until widened.
struct ScreenRect
{
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool empty = true;
};
// Widens rect by the window rectangle the box's projection covers under toClip (projection
// times model-view, column major) and the viewport (x, y, width, height); false, leaving
// rect as it was, when a corner lies on or behind the eye's plane: the box may then cover
// any pixel.
bool widenByProjectedBox(const float toClip[16], const int viewport[4], const VECTOR3D& lo, const VECTOR3D& hi,
                         ScreenRect& rect);

// The volume quads of the mesh's silhouette as points: a, extruded a, extruded b, b
// (twelve floats a quad), appended to out.
void appendSilhouetteQuads(const t3DObject& mesh, const VECTOR3D& light, std::vector<float>& out);
// The same with the extruded points stopped at the height floorY as extrude does.
void appendSilhouetteQuads(const t3DObject& mesh, const VECTOR3D& light, float floorY, std::vector<float>& out);

} // namespace ShadowVolume
