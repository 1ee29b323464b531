/*
 * Keeps a scene object's mesh on the CPU, mirrors it lazily in GL buffers, and works out where the
 * object's corners lie in the scene. A stream or index list is uploaded the first time it is asked
 * for, and later calls reuse the buffer until releaseBuffers() forgets it. Box sizes, plan corners
 * and scene corners derive from one cached bounding box, except that walls and slabs may use their
 * own points. Uploads and deletions work on the GL context current on the calling thread.
 */
#include "Scene/Object.h"

#include "texture/GLContextGuard.h"
#include "Scene/AxisAlignedBox.h"
#include "mesh/tModel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

enum Stream { PositionStream = 0, NormalStream = 1, TexCoordStream = 2 };

bool isWallOrSlab(const ObjectTypePair& type)
{
    return type.category == CategoryBuildingElement && (type.kind == KindWall || type.kind == KindFloor);
}

// Turns a plan point (x, z) by the object's y rotation and moves it by the position.
void placeInPlan(float x, float z, float cosA, float sinA, const VECTOR3D& position, float* outX, float* outZ)
{
    *outX = x * cosA + z * sinA + position.x;
    *outZ = -x * sinA + z * cosA + position.z;
}

} // namespace

CObject::CObject() = default;

CObject::CObject(const ObjectTypePair& type)
{
    // Only the kind is taken from type; the category becomes furniture whatever was passed.
    setType(type);
}

CObject::~CObject()
{
    releaseBuffers();
    // The reader may hold a share of the texture table; it goes first so that the last
    // object is recognised as such.
    modelReader.reset();
    releaseTextures();
    box.reset();
    model.reset();
}

void CObject::releaseTextures()
{
    // Other objects may still draw with these names, so only the last share deletes them, and only
    // with a context current. The count is cut to the table's size so that glDeleteTextures cannot
    // read past it.
    if (textureIds && textureIds.shareCount() == 1 && textureCount > 0 && CGLContextGuard::current()) {
        const int n = std::min(textureCount, textureIds.size());
        glDeleteTextures(n, textureIds.data());
    }
    textureIds.reset();
}

void CObject::setType(const ObjectTypePair& type)
{
    m_type.category = CategoryFurniture;
    m_type.kind = type.kind;
}

// ---- Mesh ----

tModel* CObject::createModel()
{
    model = std::make_shared<tModel>();
    return model.get();
}

void CObject::copyGeometry(const CObject& src)
{
    if (&src == this)
        return;
    textureIds = src.textureIds;
    textureCount = src.textureCount;

    vertices = src.vertices;
    normals = src.normals;
    indexLists = src.indexLists;
    texCoords = src.texCoords;
    m_batchPosition = 0;

    ++src.copyCount;
    copyCount = src.copyCount;

    // The copy gets a model record of its own instead of sharing the source's pointer. A source
    // without a model still yields an empty record, so model is not null afterwards.
    auto copy = std::make_shared<tModel>();
    if (src.model)
        *copy = *src.model;
    model = std::move(copy);

    usageItems = src.usageItems;
}

void CObject::setScale(float s)
{
    // modelScale only records the last factor, while the positions are multiplied as they stand: 2
    // and then 3 leaves the mesh six times its first size with modelScale at 3.
    modelScale = s;
    for (float& v : vertices)
        v *= s;
    if (!model)
        return;
    for (t3DObject& mesh : model->objects) {
        if (!mesh.vertices)
            continue;
        for (int i = 0; i < mesh.vertexCount; ++i) {
            mesh.vertices[i].x *= s;
            mesh.vertices[i].y *= s;
            mesh.vertices[i].z *= s;
        }
    }
}

// ---- Buffers ----

void CObject::createBuffers()
{
    if (buffersBuilt)
        return;
    glGenBuffers(3, vertexBuffers);
    buffersBuilt = true;
    std::fill(std::begin(m_streamUploaded), std::end(m_streamUploaded), false);
}

GLuint CObject::streamBuffer(int stream)
{
    const std::vector<float>& data =
        stream == PositionStream ? vertices : (stream == NormalStream ? normals : texCoords);
    // Each stream has its own flag, so asking for normals first creates all three buffers but
    // fills only the second.
    if (!m_streamUploaded[stream]) {
        if (!buffersBuilt)
            createBuffers();
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffers[stream]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        m_streamUploaded[stream] = true;
        return vertexBuffers[stream];
    }
    return data.empty() ? 0 : vertexBuffers[stream];
}

GLuint CObject::vertexBuffer()
{
    return streamBuffer(PositionStream);
}

GLuint CObject::normalBuffer()
{
    return streamBuffer(NormalStream);
}

GLuint CObject::texCoordBuffer()
{
    return streamBuffer(TexCoordStream);
}

GLuint CObject::nextMaterialBatch(MATERIAL3D* out, int* count)
{
    // A returned 0 ends the walk, so a loop draws until it sees 0 and the next call starts at the
    // first material. A loop that stops early leaves the next caller in the middle of the walk.
    if (m_batchPosition < 0 || m_batchPosition >= static_cast<int>(indexLists.size())) {
        m_batchPosition = 0;
        return 0;
    }
    auto entry = std::next(indexLists.begin(), m_batchPosition);
    GLuint buffer = 0;
    auto found = indexBuffers.find(entry->first);
    if (found == indexBuffers.end()) {
        glGenBuffers(1, &buffer);
        indexBuffers.emplace(entry->first, buffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(entry->second.size() * sizeof(unsigned int)),
                     entry->second.data(), GL_STATIC_DRAW);
    } else {
        buffer = found->second;
    }
    if (out)
        *out = entry->first;
    if (count)
        *count = static_cast<int>(entry->second.size());
    ++m_batchPosition;
    return buffer;
}

void CObject::releaseBuffers()
{
    // Objects that never made a buffer (the cameras among them) need no context at all.
    const bool hasBuffers = buffersBuilt || !indexBuffers.empty();
    const bool current = hasBuffers && CGLContextGuard::current() != nullptr;
    if (current) {
        if (buffersBuilt)
            glDeleteBuffers(3, vertexBuffers);
        for (const auto& entry : indexBuffers)
            glDeleteBuffers(1, &entry.second);
    }
    // Cleared even when no context was current, so the next request builds new buffers from the
    // streams kept on the CPU.
    std::fill(std::begin(vertexBuffers), std::end(vertexBuffers), 0u);
    std::fill(std::begin(m_streamUploaded), std::end(m_streamUploaded), false);
    indexBuffers.clear();
    m_batchPosition = 0;
    buffersBuilt = false;
}

// ---- Transform ----

void CObject::applyTranslation() const
{
    glTranslatef(m_position.x, m_position.y, m_position.z);
}

void CObject::applyRotation() const
{
    // GL applies the last call to a vertex first, so the mesh turns about y, then x, then z.
    glRotatef(m_rotation.z, 0.0f, 0.0f, 1.0f);
    glRotatef(m_rotation.x, 1.0f, 0.0f, 0.0f);
    glRotatef(m_rotation.y, 0.0f, 1.0f, 0.0f);
}

void CObject::applyTransform() const
{
    // Translation is issued first so that vertices turn about the object's own origin and are
    // moved afterwards; swapped, the position itself would be rotated.
    applyTranslation();
    applyRotation();
}

// ---- Box and footprints ----

CAxisAlignedBox* CObject::ensureBoundingBox()
{
    // An existing box is returned as it is; after a mesh change rebuildBoundingBox() must be
    // called to measure again.
    if (!box)
        box = std::make_unique<CAxisAlignedBox>(this);
    return box.get();
}

CAxisAlignedBox* CObject::rebuildBoundingBox()
{
    box = std::make_unique<CAxisAlignedBox>(this);
    return box.get();
}

float CObject::boxWidth()
{
    return ensureBoundingBox()->sizeX;
}

float CObject::boxHeight()
{
    return ensureBoundingBox()->sizeY;
}

float CObject::boxDepth()
{
    return ensureBoundingBox()->sizeZ;
}

VECTOR3D CObject::boxCenter()
{
    return ensureBoundingBox()->centre;
}

void CObject::drawBoundingBox()
{
    ensureBoundingBox()->draw();
}

void CObject::boxFootprint(float out[8])
{
    const CAxisAlignedBox* b = ensureBoundingBox();
    const float cx = b->centre.x;
    const float cz = b->centre.z;
    const float hw = b->sizeX / 2;
    const float hd = b->sizeZ / 2;
    // The corners go round the box in order: centre (0, 0) with sizes 4 and 2 gives (-2, 1), (2,
    // 1), (2, -1), (-2, -1).
    out[0] = cx - hw;
    out[1] = cz + hd;
    out[2] = cx + hw;
    out[3] = cz + hd;
    out[4] = cx + hw;
    out[5] = cz - hd;
    out[6] = cx - hw;
    out[7] = cz - hd;
}

bool CObject::planCornerPoints(float*) const
{
    return false;
}

void CObject::footprintCorners(float out[8])
{
    if (isWallOrSlab(m_type) && planCornerPoints(out))
        return;
    boxFootprint(out);
    // The factor is pi / 180, as std::cos takes radians. At 90 degrees c is about 0 and s is 1, so
    // corner (2, 1) becomes (1, -2) before the position is added.
    const float a = m_rotation.y * 0.01745329f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    for (int i = 0; i < 4; ++i)
        placeInPlan(out[2 * i], out[2 * i + 1], c, s, m_position, &out[2 * i], &out[2 * i + 1]);
}

void CObject::boxCorners(float out[24])
{
    if (isWallOrSlab(m_type)) {
        // Wall and slab positions are copied as stored, with neither rotation nor position
        // applied. 24 floats are eight vertices; a shorter or empty mesh is filled up with zeros.
        const size_t n = std::min<size_t>(24, vertices.size());
        std::copy_n(vertices.begin(), n, out);
        std::fill(out + n, out + 24, 0.0f);
        return;
    }
    const CAxisAlignedBox* b = ensureBoundingBox();
    const float hw = b->sizeX / 2;
    const float hh = b->sizeY / 2;
    const float hd = b->sizeZ / 2;
    const float xs[4] = {b->centre.x - hw, b->centre.x + hw, b->centre.x + hw, b->centre.x - hw};
    const float zs[4] = {b->centre.z + hd, b->centre.z + hd, b->centre.z - hd, b->centre.z - hd};
    const float ys[2] = {b->centre.y - hh, b->centre.y + hh};
    const float a = m_rotation.y * 0.01745329f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    for (int level = 0; level < 2; ++level) {
        for (int i = 0; i < 4; ++i) {
            // The four lower corners come first, then the four upper ones: level 1 with i = 2
            // starts at out[18].
            float* corner = out + 3 * (4 * level + i);
            placeInPlan(xs[i], zs[i], c, s, m_position, &corner[0], &corner[2]);
            corner[1] = ys[level] + m_position.y;
        }
    }
}

// ---- Shadows ----

void CObject::clearShadowCache()
{
    shadowCachePosition = VECTOR3D(noShadowCache, noShadowCache, noShadowCache);
    shadowCacheRotation = VECTOR3D(noShadowCache, noShadowCache, noShadowCache);
}
