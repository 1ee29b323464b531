// The wall's mesh model for the stencil shadows ("CWALL"): the quad mesh as triangles,
// closed at the bottom by faces over the footprint outline, and the wall's shadow switch.
#include "Scene/Wall.h"

#include "Scene/ObjectType.h"
#include "Scene/ShadowData.h"
#include "mesh/tModel.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace {

// Lowest height of the mesh is searched from here.
constexpr float lowestStart = 10000000.0f;

// Every quad of the index lists as two triangles, in the lists' order.
int listTriangleCount(const std::map<MATERIAL3D, std::vector<unsigned int>>& lists)
{
    int count = 0;
    for (const auto& entry : lists)
        count += 2 * static_cast<int>(entry.second.size() / 4);
    return count;
}

void setFace(t3DFace& face, int a, int b, int c)
{
    face.vertexIndex[0] = a;
    face.vertexIndex[1] = b;
    face.vertexIndex[2] = c;
    std::fill(std::begin(face.neighbour), std::end(face.neighbour), 0);
}

// A mesh with the drawing mesh's vertices in its first slots and `tail` slots after them,
// and the distinct plan points (by z, then x) of the vertices at the lowest height.
struct ShadowMesh
{
    t3DObject mesh;
    int drawn = 0;
    std::vector<CVector3> outline;
};

ShadowMesh startShadowMesh(const std::vector<float>& stream, int tail)
{
    ShadowMesh out;
    out.drawn = static_cast<int>(stream.size() / 3);
    out.mesh.vertexCount = out.drawn + tail;
    out.mesh.vertices = t3DObject::newVectorArray(out.mesh.vertexCount);

    float lowest = lowestStart;
    for (int i = 0; i < out.drawn; ++i) {
        const CVector3 v(stream[3 * i], stream[3 * i + 1], stream[3 * i + 2]);
        out.mesh.vertices[i] = v;
        lowest = std::min(lowest, v.y);
    }
    std::set<CVector3> points;
    for (int i = 0; i < out.drawn; ++i)
        if (out.mesh.vertices[i].y == lowest)
            points.insert(out.mesh.vertices[i]);
    out.outline.assign(points.begin(), points.end());

    // The object name fills the name field with "p" (no shadow-proxy marker in it).
    std::memset(out.mesh.name, 'p', t3DObject::NameSize - 1);
    out.mesh.name[t3DObject::NameSize - 1] = '\0';
    return out;
}

// The drawing mesh's quads as triangles, then two bottom faces per group of four tail
// slots: (g, g + 1, g + 3) and (g + 3, g + 1, g + 2).
void addFaces(ShadowMesh& shadow, const std::map<MATERIAL3D, std::vector<unsigned int>>& lists,
              int groups)
{
    t3DObject& mesh = shadow.mesh;
    mesh.faceCount = listTriangleCount(lists) + 2 * groups;
    mesh.faces = t3DObject::newFaceArray(mesh.faceCount);
    int f = 0;
    for (const auto& entry : lists) {
        const std::vector<unsigned int>& list = entry.second;
        for (size_t q = 0; q + 4 <= list.size(); q += 4) {
            const int i0 = static_cast<int>(list[q]);
            const int i1 = static_cast<int>(list[q + 1]);
            const int i2 = static_cast<int>(list[q + 2]);
            const int i3 = static_cast<int>(list[q + 3]);
            setFace(mesh.faces[f++], i0, i1, i2);
            setFace(mesh.faces[f++], i0, i2, i3);
        }
    }
    for (int m = 0; m < groups; ++m) {
        const int g = shadow.drawn + 4 * m;
        setFace(mesh.faces[f++], g, g + 1, g + 3);
        setFace(mesh.faces[f++], g + 3, g + 1, g + 2);
    }
}

} // namespace

void CWall::buildShadowModel()
{
    ++meshVersion;
    if (!model)
        createModel();
    model->objectCount = 1;
    model->filePath = "CWALL";
    model->objects.clear();

    // Doors and windows listed within the bounds array (the mesh cuts no others).
    int k = 0;
    const int listed = std::min(openingCount(), maxOpenings);
    for (int i = 0; i < listed; ++i) {
        const CHomeObject* op = openings[i];
        if (op && op->getCategory() == CategoryBuildingElement &&
            (op->getKind() == KindDoor || op->getKind() == KindWindow))
            ++k;
    }

    // The tail holds the outline of the wall's foot: its four corners and the four of each
    // opening. An outline of another size (coinciding corners, openings reaching below
    // the floor) is fitted to the tail: when shorter, it fills the tail's last slots and
    // the slots before them repeat its first point; when longer, the tail takes its last
    // points. Drawing-mesh vertices are never overwritten.
    const int tail = 4 + 4 * k;
    ShadowMesh shadow = startShadowMesh(vertices, tail);
    const std::vector<CVector3>& outline = shadow.outline;
    const int s = static_cast<int>(outline.size());
    const int n = shadow.drawn;
    if (s > 0) {
        const int used = std::min(s, tail);
        const int firstSlot = n + tail - used;
        for (int slot = n; slot < firstSlot; ++slot)
            shadow.mesh.vertices[slot] = outline[s - used];
        for (int j = 0; j < used; ++j)
            shadow.mesh.vertices[firstSlot + j] = outline[s - used + j];
    }

    addFaces(shadow, indexLists, k + 1);
    model->objects.push_back(std::move(shadow.mesh));

    setShadowEnabled(shadowsEnabled != 0);
}

void CWall::buildPlainShadowModel()
{
    ++meshVersion;
    if (!model)
        createModel();
    model->objectCount = 1;
    model->filePath = "CWALL";

    // Four tail slots for the first four outline points; a shorter outline repeats its
    // last point in the slots left over.
    constexpr int tail = 4;
    ShadowMesh shadow = startShadowMesh(vertices, tail);
    const std::vector<CVector3>& outline = shadow.outline;
    const int s = static_cast<int>(outline.size());
    if (s > 0) {
        for (int j = 0; j < tail; ++j)
            shadow.mesh.vertices[shadow.drawn + j] = outline[std::min(j, s - 1)];
    }

    addFaces(shadow, indexLists, 1);
    model->objects.push_back(std::move(shadow.mesh));
}

void CWall::setShadowEnabled(bool on)
{
    shadowsEnabled = on ? 1 : 0;
    if (on) {
        // The renderer switches every wall on each frame: planes and neighbours are only
        // computed for a mesh they were not computed for yet.
        const t3DObject* mesh = model && model->objectCount == 1 && model->objects.size() == 1
                                    ? &model->objects.front()
                                    : nullptr;
        if (mesh && mesh->faces && shadowDataFaces == mesh->faces &&
            shadowDataVersion == meshVersion)
            return;
        ShadowData::applyShadowSwitch(*this, true, ShadowData::Connectivity::Pairwise);
        // The renderer keeps the wall's volumes while it stays in place: a new mesh needs new ones.
        clearShadowCache();
        if (mesh) {
            shadowDataFaces = mesh->faces;
            shadowDataVersion = meshVersion;
        } else {
            shadowDataFaces.reset();
        }
    } else {
        ShadowData::applyShadowSwitch(*this, false, ShadowData::Connectivity::Pairwise);
    }
}

void CWall::computeShadowPlanes()
{
    ShadowData::computePlanes(model.get());
}

void CWall::computeConnectivity()
{
    ShadowData::computePairwiseNeighbours(model.get());
}

void CWall::drawTriangles()
{
    const size_t count = vertices.size() / 3;
    glBegin(GL_TRIANGLES);
    for (size_t i = 0; i < count; ++i)
        glVertex3f(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
    glEnd();
}
