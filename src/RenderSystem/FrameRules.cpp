/*
 * Decides how an object is drawn and hands its data to fixed-function OpenGL. The tests read only
 * the object's category, kind, materials and streams; the drawing helpers change GL state and
 * leave it changed for the next call. For a textured draw, fillMissingTexCoords() comes before
 * pointObjectStreams(), then drawIndexList() runs for each material's list, and
 * disableObjectStreams() ends it. GL reads straight from the object's vectors, so these must not
 * change between pointing and drawing.
 */
#include "RenderSystem/FrameRules.h"

#include "Scene/Object.h"
#include "Scene/ObjectType.h"
#include "math/VECTOR3D.h"

#include <algorithm>
#include <limits>

namespace FrameRules {

bool passesDrawingFilter(const CObject* obj, int houseViewMode)
{
    if (obj->vertices.empty())
        return false;
    // This comes after the empty test, so mode 2 lets ceilings through but never an object without
    // vertices.
    if (houseViewMode == 2)
        return true;
    if (isElementOfKind(obj, KindRoomCeiling))
        return false;
    // The empty test has to come first, because first() needs an item. Later items are not looked
    // at.
    return obj->usageItems.isEmpty() || obj->usageItems.first().position != 4;
}

GLenum primitiveOf(const CObject* obj)
{
    const int category = obj->getCategory();
    const int kind = obj->getKind();
    if (category == CategoryFurniture)
        return GL_TRIANGLES;
    if (category == CategoryBuildingElement && kind != KindWall && kind != KindRoomSpare)
        return GL_TRIANGLES;
    return GL_QUADS;
}

GLuint textureOf(const CObject* obj, const MATERIAL3D& material, GLuint whiteTexture)
{
    // White stands in only for a material without a texture; a textured one must carry an index
    // the object has.
    if (material.hasTexture)
        return obj->textureIds.at(material.textureIndex);
    return whiteTexture;
}

bool isFurniture(const CObject* obj)
{
    return obj->getCategory() == CategoryFurniture;
}

bool isElementOfKind(const CObject* obj, int kind)
{
    return obj->getCategory() == CategoryBuildingElement && obj->getKind() == kind;
}

bool isFloor(const CObject* obj)
{
    return isElementOfKind(obj, KindFloor);
}

bool isWall(const CObject* obj)
{
    return isElementOfKind(obj, KindWall);
}

bool isDoor(const CObject* obj)
{
    return isElementOfKind(obj, KindDoor);
}

bool isShadowCaster(const CObject* obj)
{
    return isFurniture(obj) || isFloor(obj) || isWall(obj) || isDoor(obj);
}

bool leftOutForTransparency(const CObject* obj)
{
    for (const auto& entry : obj->indexLists) {
        // The value is an opacity, compared exactly: 0.01 still casts a shadow. One material at 0
        // leaves out the whole object, even if its others are opaque.
        if (entry.first.transparency() == 0.0f)
            return true;
    }
    return false;
}

bool hasSeeThroughMaterial(const CObject* obj)
{
    for (const auto& entry : obj->indexLists) {
        if (entry.first.transparency() < 1.0f)
            return true;
    }
    return false;
}

const std::map<MATERIAL3D, std::vector<unsigned int>>& noLists()
{
    // Static, so the returned reference stays valid for as long as a caller loops over it.
    static const std::map<MATERIAL3D, std::vector<unsigned int>> none;
    return none;
}

bool hasNormalPerVertex(const CObject* obj)
{
    // Both streams hold three floats per vertex, so their lengths compare directly: 4 vertices
    // need 12 normal floats.
    return obj->normals.size() >= obj->vertices.size();
}

void fillMissingTexCoords(CObject* obj)
{
    static const float pattern[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    // Three floats per position become two per texture coordinate: 12 vertex floats are 4
    // vertices, so 8 values are wanted. Coordinates already there are kept; with 4 of the 8
    // present, only the first 4 pattern values are added.
    const size_t wanted = obj->vertices.size() / 3 * 2;
    size_t i = obj->texCoords.size();
    if (i >= wanted)
        return;
    obj->texCoords.reserve(wanted);
    // The pattern starts again with every object that had none.
    for (size_t k = 0; i < wanted; ++i, ++k)
        obj->texCoords.push_back(pattern[k % 8]);
}

void pointPositionsAndNormals(const CObject* obj)
{
    // This is an address in client memory; with a buffer object bound to GL_ARRAY_BUFFER, GL would
    // take it for an offset.
    glVertexPointer(3, GL_FLOAT, 0, obj->vertices.data());
    if (hasNormalPerVertex(obj)) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, obj->normals.data());
    } else {
        // An earlier object may have left the array on, still pointing at its own normals. Once it
        // is off, the current normal set below applies to every vertex.
        glDisableClientState(GL_NORMAL_ARRAY);
        glNormal3f(0.0f, 1.0f, 0.0f);
    }
}

void pointObjectStreams(const CObject* obj)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    pointPositionsAndNormals(obj);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, obj->texCoords.data());
}

void disableObjectStreams()
{
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

bool indicesWithin(const std::vector<unsigned int>& indices, size_t vertexCount)
{
    for (unsigned int i : indices) {
        if (i >= vertexCount)
            return false;
    }
    return true;
}

void drawIndexList(const std::vector<unsigned int>& indices, GLenum primitive, size_t vertexCount)
{
    // One bad index drops the whole list, since GL would read past the end of the stream. The
    // count is in vertices, not floats: with 4 vertices index 3 passes and 4 does not.
    if (indices.empty() || !indicesWithin(indices, vertexCount))
        return;
    glDrawElements(primitive, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, indices.data());
}

float lowestPointOf(const CObject* obj)
{
    float lowest = std::numeric_limits<float>::infinity();
    // Heights sit at 1, 4, 7 and so on. The turn about the y axis does not alter them, so adding
    // the position is enough: a lowest vertex of -0.5 on an object at height 2 gives 1.5.
    for (size_t i = 1; i < obj->vertices.size(); i += 3)
        lowest = std::min(lowest, obj->vertices[i]);
    return obj->position().y + lowest;
}

void placeObject(const CObject* obj)
{
    const VECTOR3D p = obj->position();
    // Translating first makes the object turn about its own origin; the other way round it would
    // swing about the world's. Both multiply the current matrix, which the caller has to save and
    // restore.
    glTranslatef(p.x, p.y, p.z);
    glRotatef(obj->rotationY(), 0.0f, 1.0f, 0.0f);
}

void bindMaterialTexture(const CObject* obj, const MATERIAL3D& material, GLuint whiteTexture, GLuint frameSampler)
{
    glEnable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureOf(obj, material, whiteTexture));
    // A sampler bound to the unit overrides the texture's own parameters, so there is nothing to
    // set.
    if (frameSampler)
        return;
    // Only what differs is set: a changed sampler state makes a software renderer finish the
    // drawing queued so far, on every bind of every material.
    const auto ensure = [](GLenum name, GLint value) {
        GLint current = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, name, &current);
        if (current != value)
            glTexParameteri(GL_TEXTURE_2D, name, value);
    };
    // This filter needs a full mipmap chain; without one GL treats the texture as incomplete.
    ensure(GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    ensure(GL_TEXTURE_WRAP_S, GL_REPEAT);
    ensure(GL_TEXTURE_WRAP_T, GL_REPEAT);
}

GLuint makeFrameSampler()
{
    // The entry point is tested as well as the version, because calling it while null would crash.
    if (!(GLEW_VERSION_3_3 || GLEW_ARB_sampler_objects) || !glGenSamplers)
        return 0;
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    if (!sampler)
        return 0;
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // The caller owns the sampler and has to bind it to unit 0 itself.
    return sampler;
}

} // namespace FrameRules
