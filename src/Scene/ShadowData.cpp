/*
 * Prepares the mesh model of a shadow caster for stencil shadows: faces get a plane equation and
 * the numbers of the faces across their three edges. Both the computations and the Stamp pick
 * their meshes through forEachCaster, so they cover the same ones. The parts meet in
 * applyShadowSwitch, which asks the stamp whether the geometry changed and, if it did, computes
 * planes, then neighbours, and stamps the model afresh. A neighbour entry is a face index within
 * the same mesh plus one, so that 0 can mean that none was found.
 */
#include "Scene/ShadowData.h"

#include "Scene/Object.h"
#include "mesh/tModel.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace ShadowData {

namespace {

bool proxyName(std::string_view name)
{
    return name.find("_Sha") != std::string_view::npos || name.find("_sha") != std::string_view::npos;
}

// The meshes of a model that take part (shadow proxies and meshes without faces are
// left out).
template <typename Work>
void forEachCaster(tModel* model, Work work)
{
    if (!model)
        return;
    // The count field and the vector are separate, so the smaller of the two bounds the loop, and
    // a negative count becomes 0.
    const size_t count = std::min(model->objects.size(), static_cast<size_t>(std::max(model->objectCount, 0)));
    for (size_t i = 0; i < count; ++i) {
        t3DObject& mesh = model->objects[i];
        // The name array need not be terminated.
        const std::string_view name(mesh.name, strnlen(mesh.name, sizeof(mesh.name)));
        if (proxyName(name) || !mesh.faces || mesh.faceCount <= 0)
            continue;
        work(mesh);
    }
}

bool validVertex(const t3DObject& mesh, int index)
{
    return index >= 0 && index < mesh.vertexCount;
}

bool validFace(const t3DObject& mesh, const t3DFace& face)
{
    return validVertex(mesh, face.vertexIndex[0]) && validVertex(mesh, face.vertexIndex[1]) &&
           validVertex(mesh, face.vertexIndex[2]);
}

// Uses the corner positions as they are now, so it has to run again once vertices move. The
// corners (0,0,2), (1,0,2), (0,1,2) give the plane 0, 0, 1, -2: the normal points along +z and the
// plane lies at z = 2.
void planesOf(t3DObject& mesh)
{
    for (int i = 0; i < mesh.faceCount; ++i) {
        t3DFace& face = mesh.faces[i];
        // A face without usable corners gets the zero plane instead of keeping an older one, and
        // its indices are never used to reach into the vertex array.
        if (!mesh.vertices || !validFace(mesh, face)) {
            std::fill(std::begin(face.plane), std::end(face.plane), 0.0f);
            continue;
        }
        const CVector3& p0 = mesh.vertices[face.vertexIndex[0]];
        const CVector3& p1 = mesh.vertices[face.vertexIndex[1]];
        const CVector3& p2 = mesh.vertices[face.vertexIndex[2]];
        const float x0 = p0.x, y0 = p0.y, z0 = p0.z;
        const float x1 = p1.x, y1 = p1.y, z1 = p1.z;
        const float x2 = p2.x, y2 = p2.y, z2 = p2.z;
        face.plane[0] = y0 * (z1 - z2) + y1 * (z2 - z0) + y2 * (z0 - z1);
        face.plane[1] = z0 * (x1 - x2) + z1 * (x2 - x0) + z2 * (x0 - x1);
        face.plane[2] = x0 * (y1 - y2) + x1 * (y2 - y0) + x2 * (y0 - y1);
        face.plane[3] = -(x0 * (y1 * z2 - y2 * z1) + x1 * (y2 * z0 - y0 * z2) + x2 * (y0 * z1 - y1 * z0));
    }
}

// Compares each face with every later one, so the work grows with the square of the face count.
// Vertex indices are only compared, never followed, so no range check is needed.
void pairwiseOf(t3DObject& mesh)
{
    const int faceCount = mesh.faceCount;
    for (int j = 0; j + 1 < faceCount; ++j) {
        t3DFace& fj = mesh.faces[j];
        for (int k = j + 1; k < faceCount; ++k) {
            t3DFace& fk = mesh.faces[k];
            for (int l = 0; l < 3; ++l) {
                // Tested again for each k, so the first later face on the edge wins. With cleared
                // entries and faces 0, 1 and 2 on one edge, 0 and 1 are paired and 2 gets no
                // neighbour there.
                if (fj.neighbour[l] != 0)
                    continue;
                const int a = fj.vertexIndex[l];
                const int b = fj.vertexIndex[(l + 1) % 3];
                const int lowJ = std::min(a, b);
                const int highJ = std::max(a, b);
                for (int m = 0; m < 3; ++m) {
                    const int c = fk.vertexIndex[m];
                    const int e = fk.vertexIndex[(m + 1) % 3];
                    // Ordering both index pairs low to high makes the direction irrelevant: 5 to 3
                    // matches 3 to 5 and also another 5 to 3.
                    if (lowJ == std::min(c, e) && highJ == std::max(c, e)) {
                        fj.neighbour[l] = k + 1;
                        fk.neighbour[m] = j + 1;
                    }
                }
            }
        }
    }
}

// Goes over the faces once, looking for an earlier face that runs along the same edge the other
// way, and stores the edge if there is none. Faces (0,1,2) and (2,1,3): face 0 stores 1 to 2, face
// 1 arrives with 2 to 1 and finds it, so face 1 gets entry 1 on its first edge and face 0 gets
// entry 2 on its second. Faces that run along an edge in the same direction are not paired.
void halfEdgeOf(t3DObject& mesh)
{
    // Per vertex, the half-edges starting there in the order they were stored: a list
    // threaded through `entries`, with its first and last entry per vertex.
    struct HalfEdge {
        int end;
        int face;
        int next;
    };
    const int vertexCount = std::max(mesh.vertexCount, 0);
    std::vector<int> first(static_cast<size_t>(vertexCount), -1);
    std::vector<int> last(static_cast<size_t>(vertexCount), -1);
    std::vector<HalfEdge> entries;
    entries.reserve(static_cast<size_t>(mesh.faceCount) * 3);

    for (int i = 0; i < mesh.faceCount; ++i) {
        t3DFace& face = mesh.faces[i];
        for (int k = 0; k < 3; ++k) {
            // An edge that already has a neighbour is neither looked up nor stored, so no other
            // face can find it through the lists.
            if (face.neighbour[k] != 0)
                continue;
            const int a = face.vertexIndex[k];
            const int b = face.vertexIndex[(k + 1) % 3];
            // The indices select list heads below, so an edge with a corner out of range is left
            // without a neighbour.
            if (!validVertex(mesh, a) || !validVertex(mesh, b))
                continue;
            int found = -1;
            // The partner would start at b and end at a, so only the list of b is searched.
            for (int e = first[static_cast<size_t>(b)]; e >= 0; e = entries[static_cast<size_t>(e)].next) {
                if (entries[static_cast<size_t>(e)].end == a) {
                    found = entries[static_cast<size_t>(e)].face;
                    break;
                }
            }
            if (found >= 0) {
                face.neighbour[k] = found + 1;
                t3DFace& other = mesh.faces[found];
                // The list entry names only the face, so the matching edge of that face is looked
                // up again here.
                for (int l = 0; l < 3; ++l) {
                    if (other.vertexIndex[l] == b && other.vertexIndex[(l + 1) % 3] == a)
                        other.neighbour[l] = i + 1;
                }
            } else {
                const int index = static_cast<int>(entries.size());
                entries.push_back({b, i, -1});
                // Appending at the tail keeps the list in storage order, so the search above meets
                // the earliest stored edge first.
                if (last[static_cast<size_t>(a)] >= 0)
                    entries[static_cast<size_t>(last[static_cast<size_t>(a)])].next = index;
                else
                    first[static_cast<size_t>(a)] = index;
                last[static_cast<size_t>(a)] = index;
            }
        }
    }
}

} // namespace

// A null name is not a proxy name; any other must be null-terminated.
bool isShadowProxyName(const char* name)
{
    return name && proxyName(name);
}

void computePlanes(tModel* model)
{
    forEachCaster(model, planesOf);
}

void computePairwiseNeighbours(tModel* model)
{
    forEachCaster(model, pairwiseOf);
}

void computeHalfEdgeNeighbours(tModel* model)
{
    forEachCaster(model, halfEdgeOf);
}

void computeNeighbours(tModel* model, Connectivity variant)
{
    if (variant == Connectivity::Pairwise)
        computePairwiseNeighbours(model);
    else
        computeHalfEdgeNeighbours(model);
}

namespace {

// The meshes a stamp covers: those that take part (see forEachCaster).
template <typename Work>
void forEachStamped(const tModel* model, Work work)
{
    // The cast only allows reuse of forEachCaster; the work receives each mesh as const.
    forEachCaster(const_cast<tModel*>(model), [&](const t3DObject& mesh) { work(mesh); });
}

std::vector<float> positionsOf(const t3DObject& mesh)
{
    std::vector<float> out;
    if (!mesh.vertices)
        return out;
    out.reserve(size_t(std::max(mesh.vertexCount, 0)) * 3);
    for (int i = 0; i < mesh.vertexCount; ++i) {
        const CVector3& v = mesh.vertices[i];
        out.insert(out.end(), {v.x, v.y, v.z});
    }
    return out;
}

std::vector<int> cornersOf(const t3DObject& mesh)
{
    std::vector<int> out;
    out.reserve(size_t(mesh.faceCount) * 3);
    for (int i = 0; i < mesh.faceCount; ++i)
        out.insert(out.end(), std::begin(mesh.faces[i].vertexIndex), std::end(mesh.faces[i].vertexIndex));
    return out;
}

bool samePositions(const t3DObject& mesh, const std::vector<float>& positions)
{
    if (!mesh.vertices)
        return positions.empty();
    // The size has to agree before the loop, which indexes the stored positions by the mesh's
    // vertex count.
    if (positions.size() != size_t(std::max(mesh.vertexCount, 0)) * 3)
        return false;
    for (int i = 0; i < mesh.vertexCount; ++i) {
        const CVector3& v = mesh.vertices[i];
        // Comparing bits also means that 0 and -0 count as a change, which costs no more than a
        // new computation.
        const float* p = &positions[size_t(i) * 3];
        // Bit for bit: a not-a-number corner that stays one is unchanged too.
        if (std::memcmp(&v.x, p, sizeof(float)) != 0 || std::memcmp(&v.y, p + 1, sizeof(float)) != 0 ||
            std::memcmp(&v.z, p + 2, sizeof(float)) != 0)
            return false;
    }
    return true;
}

bool sameCorners(const t3DObject& mesh, const std::vector<int>& corners)
{
    if (corners.size() != size_t(mesh.faceCount) * 3)
        return false;
    for (int i = 0; i < mesh.faceCount; ++i) {
        const int* c = &corners[size_t(i) * 3];
        const int* v = mesh.faces[i].vertexIndex;
        if (c[0] != v[0] || c[1] != v[1] || c[2] != v[2])
            return false;
    }
    return true;
}

} // namespace

// Compares the geometry only: planes or neighbours changed from elsewhere go unnoticed. A null
// model never matches, so a cleared stamp matches nothing.
bool Stamp::matches(const tModel* model) const
{
    if (!model || model != m_model)
        return false;
    size_t i = 0;
    bool same = true;
    forEachStamped(model, [&](const t3DObject& mesh) {
        // The walk over the meshes cannot be stopped, so after the first difference the remaining
        // calls return at once.
        if (!same)
            return;
        if (i >= m_meshes.size()) {
            same = false;
            return;
        }
        const Mesh& stamped = m_meshes[i++];
        // The cheap comparisons come first, and the face counts must be known equal before the
        // corners are compared.
        same = stamped.faces == mesh.faces && stamped.faceCount == mesh.faceCount &&
               stamped.vertexCount == mesh.vertexCount && sameCorners(mesh, stamped.corners) &&
               samePositions(mesh, stamped.positions);
    });
    // Meshes that the model has lost since the stamp was taken show up as stamped entries left
    // over.
    return same && i == m_meshes.size();
}

void Stamp::take(const tModel* model)
{
    clear();
    if (!model)
        return;
    m_model = model;
    forEachStamped(model, [&](const t3DObject& mesh) {
        m_meshes.push_back(Mesh{mesh.faces, mesh.faceCount, mesh.vertexCount, positionsOf(mesh), cornersOf(mesh)});
    });
}

void Stamp::clear()
{
    m_model = nullptr;
    m_meshes.clear();
}

// Without a stamp, each switching on computes everything again. Switching off leaves the stamp
// alone, so switching on again with unchanged geometry returns at the match.
void applyShadowSwitch(CObject& object, bool on, Connectivity variant, Stamp* stamp)
{
    if (on) {
        if (stamp && stamp->matches(object.model.get()))
            return;
        computePlanes(object.model.get());
        computeNeighbours(object.model.get(), variant);
        if (stamp)
            stamp->take(object.model.get());
    } else {
        object.clearShadowCache();
    }
}

} // namespace ShadowData
