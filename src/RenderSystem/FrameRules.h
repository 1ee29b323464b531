#pragma once
#include <GL/glew.h>

#include <map>
#include <vector>

class CObject;
class MATERIAL3D;

// The rules that every pass of the 3D renderer shares: which objects are drawn, as
// which primitive, with which texture, which objects cast stencil shadows, and the
// checks that keep a draw call inside the object's streams.
namespace FrameRules {

// Drawn unless the stream is empty, or (outside the walk-through, house view mode 2)
// the object is a room ceiling or a ceiling-mounted product (first bill item at
// catalogue position 4).
bool passesDrawingFilter(const CObject* obj, int houseViewMode);

// GL_TRIANGLES for furniture and for building elements other than walls and kind 11126;
// GL_QUADS for those and every other category.
GLenum primitiveOf(const CObject* obj);

// The object's texture of the material, or the white texture for a material without one.
GLuint textureOf(const CObject* obj, const MATERIAL3D& material, GLuint whiteTexture);

bool isFurniture(const CObject* obj);
// A building element of the kind (category 11115).
bool isElementOfKind(const CObject* obj, int kind);
bool isFloor(const CObject* obj);
bool isWall(const CObject* obj);
bool isDoor(const CObject* obj);
// Furniture, floors, walls and doors cast stencil shadows; windows do not.
bool isShadowCaster(const CObject* obj);
// An object with a material of opacity exactly 0 casts no stencil shadow.
bool leftOutForTransparency(const CObject* obj);
// Whether some material of the object is see-through (opacity below 1): such an object
// is drawn whole after the opaque ones.
bool hasSeeThroughMaterial(const CObject* obj);
// An empty set of index lists, to loop over in place of an object's own.
const std::map<MATERIAL3D, std::vector<unsigned int>>& noLists();

// Whether the normal stream holds three floats for every vertex.
bool hasNormalPerVertex(const CObject* obj);
// An object whose texture-coordinate stream is shorter than its vertices gets the
// pairs (0, 0), (1, 0), (0, 1), (1, 1) repeated until every vertex has one.
void fillMissingTexCoords(CObject* obj);
// Points the vertex and normal arrays at the object's streams (the normal array only when the
// stream covers every vertex; otherwise every vertex gets the up normal).
void pointPositionsAndNormals(const CObject* obj);
// The vertex, normal and texture-coordinate arrays at the object's streams; the texture
// coordinates must cover every vertex (fillMissingTexCoords).
void pointObjectStreams(const CObject* obj);
// Turns the three arrays of pointObjectStreams off again.
void disableObjectStreams();
// glDrawElements of the list with unsigned int indices, unless an index lies outside
// the object's `vertexCount` vertices (then nothing is drawn).
void drawIndexList(const std::vector<unsigned int>& indices, GLenum primitive, size_t vertexCount);
bool indicesWithin(const std::vector<unsigned int>& indices, size_t vertexCount);

// The lowest height of the object's vertices where it stands (infinity without vertices).
float lowestPointOf(const CObject* obj);

// Translates to the object's position and turns by its y rotation about (0, 1, 0).
void placeObject(const CObject* obj);
// Unit 0 with the texture of the texture rule bound, trilinear minification and
// repeat in s and t (GL_TEXTURE_2D enabled). When a sampler object with those parameters is
// bound to unit 0 (frameSampler), only the texture is bound: reading or setting a texture's
// parameters on every bind made a software renderer finish its queued drawing each time (the
// lattice's orbit frame took five times its raw frame).
void bindMaterialTexture(const CObject* obj, const MATERIAL3D& material, GLuint whiteTexture,
                         GLuint frameSampler = 0);
// A sampler object with the parameters bindMaterialTexture gives textures; 0 when the
// driver has no sampler objects.
GLuint makeFrameSampler();

} // namespace FrameRules
