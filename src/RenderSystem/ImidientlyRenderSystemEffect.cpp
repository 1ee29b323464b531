// The effect frame of the 3D renderer, first half: the frame's order, the mirrored
// scene, the light matrices, the variance shadow map with its separable blur and the
// full-screen quad of the screen-space passes.
#include "RenderSystem/ImidientlyRenderSystem.h"

#include "camera/Camera.h"
#include "RenderSystem/FrameRules.h"
#include "RenderSystem/GaussianBlurFBO.h"
#include "RenderSystem/GBufferFBO.h"
#include "RenderSystem/ReflectionFBO.h"
#include "RenderSystem/SSAOFBO.h"
#include "RenderSystem/Shader.h"
#include "RenderSystem/ShadowMapFBO.h"
#include "Scene/Light.h"
#include "Scene/Object.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "math/VECTOR3D.h"
#include "math/VECTOR4D.h"

#include <GL/glu.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <list>

using namespace FrameRules;

namespace {

// The light's eye is put this far from the origin whatever the light's own distance. With the far
// cap of 6000 below, the box reaches at most 3000 beyond the origin along the light's axis.
const float kLightDistance = 3000.0f;
const float kMaxLightFar = 6000.0f;
// Casters reach this far above the ground floor when the light's box is fitted.
const float kCasterHeight = 300.0f;

MATRIX44 readMatrix(GLenum which)
{
    MATRIX44 m;
    glGetFloatv(which, m);
    return m;
}

// The effect frame's passes draw from client memory.
void unbindBufferObjects()
{
    // With a buffer bound, the addresses given to glVertexPointer and its kind would be read as
    // offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

} // namespace

const MATRIX44& CImidientlyRS::biasMatrix()
{
    // The translation sits in the last four values, as OpenGL stores matrices. Clip coordinates go
    // from -1..1 to 0..1: -1 becomes 0.5 * -1 + 0.5 = 0, and 1 becomes 1.
    static const MATRIX44 bias(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f,
                               0.5f, 1.0f);
    return bias;
}

// The lit pass comes last because it reads what the three passes before it leave behind: the
// reflection picture with refTransMatrix, the blurred shadow map with its two lookup matrices and
// lightFar, and the occlusion picture.
void CImidientlyRS::RenderEffect()
{
    if (!prepareEffectResources()) {
        m_lastFrame = Frame::Fast;
        RenderFast();
        return;
    }
    unbindBufferObjects();
    RenderReflectionPass();
    initShadowPrograms();
    // The level must equal the one in prepareEffectResources, or the two calls would resize the
    // map back and forth. With equal levels this call finds the targets ready.
    initShadowFBOs(ShadowQuality(2));
    // Without a ground floor the map and the light matrices of an earlier frame stay.
    RenderShadowMapPass();
    RenderSSAOPass();
    RenderLitPass();
}

// False has two meanings: a view without pixels leaves m_effectFrameAvailable alone, while a
// target that could not be made releases the whole set and clears that flag.
bool CImidientlyRS::prepareEffectResources()
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The shadow map is left out of this test because its size comes from the quality level. Sides
    // of at least 2 keep the halved sides of the reflection target at 1 or more.
    const bool sizedByViewport = !reflectionFBO || !gBufferFBO || !ssaoFBO;
    // A view without pixels yet (a window not shown): the fast frame this time.
    if (sizedByViewport && (viewport[2] < 2 || viewport[3] < 2))
        return false;

    bool made = initReflectionFBO();
    initShadowPrograms();
    // The call stands left of && so that the shadow targets are tried even when the reflection
    // target failed.
    made = initShadowFBOs(ShadowQuality(2)) && made;
    // If one of the three is missing the others go too. initSSAOResources makes just what is
    // missing, so after the release both targets come out at the same viewport size.
    if (!gBufferFBO || !ssaoFBO || !noiseTexture) {
        releaseSSAOResources();
        initSSAOPrograms();
        made = initSSAOResources() && made;
    }
    if (made)
        return true;

    // A target whose init failed is still a non-null pointer, and the init methods take non-null
    // as ready. Without this release a later call would count it as made.
    releaseReflectionFBO();
    releaseShadowFBOs();
    releaseSSAOResources();
    m_effectFrameAvailable = false;
    std::printf("Effect rendering is off (its frame buffers could not be made); the fast frame is used.\n");
    return false;
}

bool CImidientlyRS::initReflectionFBO()
{
    if (reflectionFBO)
        return true;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // A viewport of 1280 x 720 gives a target of 640 x 360.
    reflectionFBO = new cReflectionFBO(viewport[2] / 2, viewport[3] / 2);
    return reflectionFBO->init();
}

void CImidientlyRS::releaseReflectionFBO()
{
    delete reflectionFBO;
    reflectionFBO = nullptr;
}

// RenderShadowMapPass gives up without the first program. Without the second, BlurShadowMap
// returns at once and the map stays unblurred.
void CImidientlyRS::initShadowPrograms()
{
    ensurePassProgram(SHADER_SHADOW_MAP, "ShadowMapPass", "ShadowMapPass");
    ensurePassProgram(SHADER_GAUSSIAN_BLUR, "FullScreenQuadPass", "GaussianBlurPass");
}

// Makes the map and its blur target on the first call, resizes both when the level differs, and
// otherwise reports whether the blur target exists. The two must keep one size, since
// BlurShadowMap goes from one to the other with a single viewport and texel step.
bool CImidientlyRS::initShadowFBOs(ShadowQuality level)
{
    if (!shadowMapFBO) {
        shadowMapFBO = new cShadowMapFBO(level.level);
        bool made = shadowMapFBO->init();
        blurFBO = new cGaussianBlurFBO(GL_RG32F, GL_RG, GL_FLOAT, shadowMapFBO->getWidth(),
                                       shadowMapFBO->getHeight());
        made = blurFBO->init() && made;
        // Until a ground floor gives the light its box, the map holds the farthest
        // depth everywhere: nothing is in shadow.
        if (made) {
            // This attribute group holds the clear colour, so the caller's value survives the one
            // set here.
            glPushAttrib(GL_COLOR_BUFFER_BIT);
            shadowMapFBO->bind();
            glClearColor(1.0f, 1.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            shadowMapFBO->unbind();
            glPopAttrib();
        }
        return made;
    }
    if (shadowMapFBO->getQuality() != level.level) {
        const int side = cShadowMapFBO::sideForQuality(level.level);
        bool made = shadowMapFBO->resize(side, side);
        if (blurFBO)
            made = blurFBO->resize(shadowMapFBO->getWidth(), shadowMapFBO->getHeight()) && made;
        return made;
    }
    return blurFBO != nullptr;
}

// Both go together: initShadowFBOs makes the blur target only while the map is missing, so
// dropping the blur target alone would leave it reporting failure.
void CImidientlyRS::releaseShadowFBOs()
{
    delete shadowMapFBO;
    shadowMapFBO = nullptr;
    delete blurFBO;
    blurFBO = nullptr;
}

// Draws the scene at reduced size with the fixed pipeline, as seen by the camera's mirror image,
// and leaves in refTransMatrix the way to look that picture up. Without a camera, picture and
// matrix keep their earlier contents.
void CImidientlyRS::RenderReflectionPass()
{
    glUseProgram(0);
    if (!reflectionFBO && !initReflectionFBO())
        return;
    const CCamera* camera = scene ? scene->getCurrentCamera() : nullptr;
    if (!camera)
        return;

    const MATRIX44 projection = camera->getProjectionMatrix();
    const VECTOR3D e = camera->getEye();
    const VECTOR3D d = camera->getDirection();
    VECTOR3D up(0.0f, 1.0f, 0.0f);
    // The cross product is zero when the camera looks straight up or down. gluLookAt cannot build
    // a view from an up vector parallel to the line of sight, so -z is used then.
    const VECTOR3D side = d.cross(up);
    if (side.x == 0.0f && side.y == 0.0f && side.z == 0.0f)
        up = VECTOR3D(0.0f, 0.0f, -1.0f);

    reflectionFBO->bind();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMultMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // An eye at y = 10 looking down by 0.5 is mirrored to y = -10 looking up by 0.5, which puts
    // the target at -10 + 0.5 = -9.5.
    glLoadIdentity();
    // The camera mirrored in the plane y = 0.
    gluLookAt(e.x, -e.y, e.z, e.x + d.x, -e.y - d.y, e.z + d.z, up.x, up.y, up.z);
    // Read before placeObject changes the modelview matrix. The member holds the bare mirrored
    // view until the product below replaces it.
    refTransMatrix = readMatrix(GL_MODELVIEW_MATRIX);
    // Camera eye space -> world -> mirrored eye space -> clip -> texture coordinates.
    refTransMatrix = biasMatrix() * projection * refTransMatrix * camera->getModelViewMatrix().inverse();

    glViewport(0, 0, reflectionFBO->getWidth(), reflectionFBO->getHeight());
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The mirrored camera of a viewer above the ground stands below it, where floors would hide
    // the rooms over them.
    for (CObject* obj : scene->objects()) {
        if (!obj || isFloor(obj) || isElementOfKind(obj, KindRoomFloor) || isElementOfKind(obj, KindRoomCeiling))
            continue;
        // Comes before texCoords.data() is taken, because filling the vector can move its storage.
        fillMissingTexCoords(obj);
        glVertexPointer(3, GL_FLOAT, 0, obj->vertices.data());
        glTexCoordPointer(2, GL_FLOAT, 0, obj->texCoords.data());
        glPushMatrix();
        placeObject(obj);
        const GLenum primitive = primitiveOf(obj);
        const size_t vertexCount = obj->vertices.size() / 3;
        for (const auto& entry : obj->indexLists) {
            const MATERIAL3D& material = entry.first;
            bindMaterialTexture(obj, material, whiteTexture);
            // Lighting is off, so the diffuse colour is passed as the current colour.
            glColor4fv(material.diffuse);
            drawIndexList(entry.second, primitive, vertexCount);
        }
        glPopMatrix();
    }

    // glPushAttrib does not save client state, so the arrays are switched off by hand.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
    reflectionFBO->unbind();
}

// Fits an orthographic box around the first ground floor as the light sees it. The outputs,
// lightFar and the lookup matrices are written after the last check, so a false return leaves the
// earlier set whole and matching the earlier map.
bool CImidientlyRS::ComputeLightMatrices(MATRIX44& view, MATRIX44& proj)
{
    if (!scene)
        return false;
    // The 3D orbit view follows light 0; every other view has the light overhead.
    VECTOR3D light(0.0f, 3000.0f, 0.0f);
    if (scene->getViewMode() == 1 && !scene->getLights().empty()) {
        const float* p = scene->getLights().front().position;
        light = VECTOR3D(p[0], p[1], p[2]);
    }
    // A light at the origin has no direction: it is taken as overhead.
    if (light.x == 0.0f && light.y == 0.0f && light.z == 0.0f)
        light = VECTOR3D(0.0f, 1.0f, 0.0f);
    // Just the light's direction counts: a light at (0, 10, 0) gives an eye at (0, 3000, 0).
    const VECTOR3D eye = light.normalized() * kLightDistance;
    const VECTOR3D up = eye.x == 0.0f && eye.z == 0.0f ? VECTOR3D(0.0f, 0.0f, -1.0f) : VECTOR3D(0.0f, 1.0f, 0.0f);

    const CObject* floor = nullptr;
    for (const CObject* obj : scene->objects()) {
        if (obj && isFloor(obj)) {
            floor = obj;
            break;
        }
    }
    if (!floor || floor->vertices.size() < 3)
        return false;

    // The matrix stack serves as a scratch pad for gluLookAt, and the caller's modelview matrix is
    // back after the pop.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluLookAt(eye.x, eye.y, eye.z, 0.0, 0.0, 0.0, up.x, up.y, up.z);
    const MATRIX44 lightView = readMatrix(GL_MODELVIEW_MATRIX);
    glPopMatrix();

    float minX = FLT_MAX, minY = FLT_MAX, nearDist = FLT_MAX;
    float maxX = -FLT_MAX, maxY = -FLT_MAX, farDist = -FLT_MAX;
    const std::vector<float>& v = floor->vertices;
    // Each corner is taken on the ground and again at caster height. For an overhead light and a
    // floor at y = 0 the distances are 3000 and 2700, so the box runs from 2700 to 3000.
    for (float lift : {0.0f, kCasterHeight}) {
        for (size_t i = 0; i + 2 < v.size(); i += 3) {
            const VECTOR4D p = lightView.transform(VECTOR4D(v[i], v[i + 1] + lift, v[i + 2], 1.0f));
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            farDist = std::max(farDist, -p.z);
            nearDist = std::min(nearDist, -p.z);
        }
    }
    const float far = std::min(farDist, kMaxLightFar);
    // The light looks along -z, hence the negated p.z above. A near distance below 1, with corners
    // beside or behind the eye, is raised to 1; a floor wholly beyond the far cap fails the next
    // test.
    nearDist = std::max(nearDist, 1.0f);
    // A box without width, height or depth would make an invalid projection.
    if (!(minX < maxX) || !(minY < maxY) || !(nearDist < far))
        return false;
    lightFar = far;

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(minX, maxX, minY, maxY, nearDist, lightFar);
    const MATRIX44 lightProj = readMatrix(GL_PROJECTION_MATRIX);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);

    view = lightView;
    proj = lightProj;
    const CCamera* camera = scene->getCurrentCamera();
    const MATRIX44 cameraView = camera ? camera->getModelViewMatrix() : MATRIX44();
    // Leads from the camera's eye space through the world into the light's eye space;
    // lightProjTexCoordMatrix goes on from there to texture coordinates.
    invViewLightViewMatrix = view * cameraView.inverse();
    lightProjTexCoordMatrix = biasMatrix() * proj;
    return true;
}

bool CImidientlyRS::RenderShadowMapPass()
{
    // Success also proves that scene is not null, which the loop below relies on.
    if (!ComputeLightMatrices(m_lightView, m_lightProj))
        return false;
    if (!shadowMapFBO || !shaderPrograms[SHADER_SHADOW_MAP])
        return false;
    cShaderProgram* program = shaderPrograms[SHADER_SHADOW_MAP];
    program->use();
    // Points ahead of the light have negative z in its eye space, so a far distance of 3000 is
    // passed as -3000. RenderLitPass must pass the same value.
    program->setUniform1f("g_fLightFarClipZ", -lightFar);

    shadowMapFBO->bind();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // Where nothing is drawn the map holds the farthest depth (nothing in shadow), not the
    // view's clear colour: the ground lies on the far side of the light's box, and where
    // it falls just beyond it (overhead light at noon) a black map put it all in shadow.
    glClearColor(1.0f, 1.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMultMatrixf(m_lightProj);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMultMatrixf(m_lightView);
    // The map is square, so its width serves for both sides.
    const int side = shadowMapFBO->getWidth();
    glViewport(0, 0, side, side);

    glEnableClientState(GL_VERTEX_ARRAY);
    for (const CObject* obj : scene->objects()) {
        if (!obj || obj->vertices.empty())
            continue;
        // Ceilings, windows and doors cast no shadow; a ceiling would otherwise put the whole room
        // below an overhead light in shadow.
        if (isElementOfKind(obj, KindRoomCeiling) || isElementOfKind(obj, KindWindow) || isDoor(obj))
            continue;
        glPushMatrix();
        placeObject(obj);
        glVertexPointer(3, GL_FLOAT, 0, obj->vertices.data());
        const GLenum primitive = primitiveOf(obj);
        const size_t vertexCount = obj->vertices.size() / 3;
        for (const auto& entry : obj->indexLists)
            drawIndexList(entry.second, primitive, vertexCount);
        glPopMatrix();
    }
    glDisableClientState(GL_VERTEX_ARRAY);

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    shadowMapFBO->unbind();

    // Runs after the unbind, because the blur first reads the map as a texture, and leaves its own
    // program in use.
    BlurShadowMap();
    glUseProgram(0);
    return true;
}

// Blurs along u into blurFBO, then along v back into the map, so the result lies where
// RenderLitPass looks for it. The second target is needed because a texture cannot be read while
// it is being drawn to.
void CImidientlyRS::BlurShadowMap()
{
    cShaderProgram* program = shaderPrograms[SHADER_GAUSSIAN_BLUR];
    if (!program || !shadowMapFBO || !blurFBO)
        return;
    const int side = shadowMapFBO->getWidth();
    // One texel in texture coordinates: 1/1024 for a side of 1024.
    const float texel = 1.0f / float(side);

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    blurFBO->bind();
    program->use();
    glViewport(0, 0, side, side);
    // Depths left by the casters must not reject the quad.
    glDisable(GL_DEPTH_TEST);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMapFBO->getTexture(0));
    program->setUniform1i("g_samTex", 0);
    program->setUniform2f("g_vUVBias", texel, 0.0f);
    drawFullScreenQuad();
    blurFBO->unbind();

    shadowMapFBO->bind();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, blurFBO->getTexture(0));
    program->setUniform1i("g_samTex", 0);
    program->setUniform2f("g_vUVBias", 0.0f, texel);
    drawFullScreenQuad();
    shadowMapFBO->unbind();
    glPopAttrib();
}

// Sets no matrices, so the program in use has to take the vertices as clip coordinates. The
// corners run counter-clockwise, which keeps the quad through back-face culling under OpenGL's
// default winding.
void CImidientlyRS::drawFullScreenQuad()
{
    glPushAttrib(GL_POLYGON_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int w = viewport[2] - viewport[0] > 0 ? viewport[2] - viewport[0] : 1;
    const int h = viewport[3] - viewport[1] > 0 ? viewport[3] - viewport[1] : 1;
    // For a viewport at 0, 0 that is 1000 wide, hx is 0.0005, a quarter of a pixel since 1000
    // pixels span 2 units. The last pixel's centre at 0.999 still lies inside the right edge at
    // 0.9995, so no column is lost.
    const float hx = 0.5f / float(w);
    const float hy = 0.5f / float(h);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-1.0f - hx, hy - 1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(1.0f - hx, hy - 1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(1.0f - hx, hy + 1.0f, -1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-1.0f - hx, hy + 1.0f, -1.0f);
    glEnd();
    glPopAttrib();
}

// Shows a texture over width x height pixels of the framebuffer bound at the call. Attributes are
// restored, and the fixed pipeline is current afterwards.
void CImidientlyRS::RenderViewTexturePass(GLuint texture, int width, int height)
{
    cShaderProgram* program = ensurePassProgram(SHADER_VIEW_TEXTURE, "FullScreenQuadPass", "ViewTexturePass");
    program->use();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, width, height);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    program->setUniform1i("g_samTex", 0);
    drawFullScreenQuad();
    glPopAttrib();
    glUseProgram(0);
}
