// The effect frame of the 3D renderer, second half: the G-buffer and ambient occlusion
// passes with their noise picture, and the visible lit pass with the see-through
// materials blended last.
#include "RenderSystem/ImidientlyRenderSystem.h"

#include "camera/Camera.h"
#include "RenderSystem/CheckGLError.h"
#include "RenderSystem/FrameRules.h"
#include "RenderSystem/GBufferFBO.h"
#include "RenderSystem/NoisePicture.h"
#include "RenderSystem/ReflectionFBO.h"
#include "RenderSystem/SSAOFBO.h"
#include "RenderSystem/Shader.h"
#include "RenderSystem/ShadowMapFBO.h"
#include "Scene/AxisAlignedBox.h"
#include "Scene/Object.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "math/VECTOR2D.h"

#include <cstdio>
#include <list>
#include <string>
#include <vector>

using namespace FrameRules;

namespace {

// Relative to the working directory. If it cannot be read, loadNoiseTexture uses a generated
// picture, so the pass does not depend on the file.
const char* const kNoisePath = "./RenderSystem/Texture/RandomNoise.bmp";
const char* const kSsaoSourceName = ".\\RenderSystem\\ImidientlyRenderSystem";

// The eight sample directions of the occlusion pass.
const float kSamples[16] = {1, 0, -1, 0, 0, 1, 0, -1, -1, 1, 1, -1, -1, -1, 1, 1};

// Goes to the lighting program as g_fRefFactor for room floors; other objects get 0.
const float kRoomFloorReflection = 0.1f;

// All three arrays at the object's streams, texture coordinates made up where missing.
void pointStreams(CObject* obj)
{
    // Filling can move the vector's storage, so it has to come before the pointers are taken.
    fillMissingTexCoords(obj);
    pointObjectStreams(obj);
}

// Works on the active texture unit, so callers select the unit first. The linear minifying filter
// also matters because OpenGL's default one expects mipmaps, without which a single-level texture
// counts as incomplete.
void bindScreenTexture(GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace

void CImidientlyRS::initSSAOPrograms()
{
    ensurePassProgram(SHADER_GBUFFER, "GBufferPass", "GBufferPass");
    ensurePassProgram(SHADER_SSAO, "FullScreenQuadPass", "SSAOPass");
}

// Makes just the pieces that are missing, at the size of the current viewport, so the window's
// viewport has to be set when it is called. True means that the targets made here initialised and
// a noise texture exists.
bool CImidientlyRS::initSSAOResources()
{
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int w = viewport[2], h = viewport[3];
    bool made = true;
    if (!gBufferFBO) {
        gBufferFBO = new cGBufferFBO(w, h);
        // init stands left of && so that it runs whatever the earlier result was.
        made = gBufferFBO->init() && made;
    }
    if (!ssaoFBO) {
        ssaoFBO = new cSSAOFBO(w, h);
        made = ssaoFBO->init() && made;
    }
    if (!noiseTexture)
        loadNoiseTexture();
    CheckGLError(kSsaoSourceName, __LINE__);
    return made && noiseTexture != 0;
}

// Ends with a texture from the file or from the generated picture, and keeps its size in
// noiseWidth and noiseHeight for the g_vNoiseDim uniform of the occlusion pass.
void CImidientlyRS::loadNoiseTexture()
{
    NoisePicture picture;
    std::string error;
    if (!picture.read(kNoisePath, &error)) {
        std::printf("%s; a built-in noise picture is used.\n", error.c_str());
        picture = NoisePicture::generated();
    } else if (picture.truncated()) {
        std::printf("%s is shorter than its rows; the missing pixels are left neutral.\n", kNoisePath);
    }
    noiseWidth = picture.width();
    noiseHeight = picture.height();

    glPushAttrib(GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // With an unpack buffer bound, the pixel address below would be taken as an offset into it.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // Rows have to be padded to four bytes: a row of 5 pixels has 15 bytes of colour and takes 16.
    // The other pixel-store values are reset because settings left by earlier uploads would shift
    // or skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glGenTextures(1, &noiseTexture);
    glBindTexture(GL_TEXTURE_2D, noiseTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, noiseWidth, noiseHeight, 0, GL_BGR, GL_UNSIGNED_BYTE,
                 picture.pixels().data());
    // Repeating lets a small picture cover the screen in tiles. Nearest filtering keeps its values
    // unmixed and needs no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPopClientAttrib();
    glPopAttrib();
}

// Zeroed pointers and texture name are what initSSAOResources goes by when it decides what to make
// again.
void CImidientlyRS::releaseSSAOResources()
{
    delete gBufferFBO;
    gBufferFBO = nullptr;
    delete ssaoFBO;
    ssaoFBO = nullptr;
    if (noiseTexture) {
        glDeleteTextures(1, &noiseTexture);
        noiseTexture = 0;
    }
}

// Works in two steps: the scene's geometry goes into the G-buffer, then a full-screen quad turns
// its two textures and the noise into the occlusion picture. The scene is drawn with the matrices
// current at the call, so the passes before it must leave both matrix stacks as they found them.
void CImidientlyRS::RenderSSAOPass()
{
    // prepareEffectResources normally has these ready; a call without them tries once more and
    // otherwise skips the pass.
    if (!gBufferFBO || !ssaoFBO || !noiseTexture) {
        releaseSSAOResources();
        initSSAOPrograms();
        if (!initSSAOResources())
            return;
    }
    cShaderProgram* gBufferProgram = shaderPrograms[SHADER_GBUFFER];
    cShaderProgram* ssaoProgram = shaderPrograms[SHADER_SSAO];
    // Stands before glPushAttrib, so leaving here keeps the attribute stack balanced.
    if (!scene || !gBufferProgram || !ssaoProgram)
        return;
    const CCamera* camera = scene->getCurrentCamera();

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    gBufferFBO->bind();
    gBufferProgram->use();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    // Pixels that no object covers keep zeros. The occlusion target's clear further down uses this
    // colour too.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const bool orbitView = scene->getViewMode() == 1;
    for (const CObject* obj : scene->objects()) {
        // In the orbit view ceilings are left out, so that they do not cover the rooms seen from
        // above.
        if (!obj || (orbitView && isElementOfKind(obj, KindRoomCeiling)))
            continue;
        // The geometry pass needs no materials or texture coordinates; each index list is drawn
        // with positions and normals alone.
        pointPositionsAndNormals(obj);
        glPushMatrix();
        placeObject(obj);
        const GLenum primitive = primitiveOf(obj);
        const size_t vertexCount = obj->vertices.size() / 3;
        for (const auto& entry : obj->indexLists)
            drawIndexList(entry.second, primitive, vertexCount);
        glPopMatrix();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    // The G-buffer is released as a target before its textures are read below.
    gBufferFBO->unbind();

    ssaoFBO->bind();
    ssaoProgram->use();
    glEnable(GL_TEXTURE_2D);
    // The quad has to reach every pixel of the target, whatever depth is stored there.
    glDisable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gBufferFBO->getTexture(0));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gBufferFBO->getTexture(1));
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, noiseTexture);
    // The numbers are texture units and must match the three binds above: 0 normals, 1 positions,
    // 2 noise.
    ssaoProgram->setUniform1i("g_samNormal", 0);
    ssaoProgram->setUniform1i("g_samPosition", 1);
    ssaoProgram->setUniform1i("g_samNoise", 2);
    ssaoProgram->setUniform2f("g_vNoiseDim", float(noiseWidth), float(noiseHeight));
    ssaoProgram->setUniform2f("g_vScreenDim", float(ssaoFBO->getWidth()), float(ssaoFBO->getHeight()));
    // Without a camera a far plane at -10000 is used, negative like the z of points ahead of the
    // viewer.
    ssaoProgram->setUniform1f("g_fFarClipZ", camera ? camera->getFarClipZ() : -10000.0f);
    // kSamples holds 16 floats, read as 8 pairs of x and y.
    ssaoProgram->setUniform2fv("g_vSamples", 8, kSamples);
    drawFullScreenQuad();
    ssaoFBO->unbind();
    glPopAttrib();
    // The program in use is not part of the attribute stack, so it is reset by hand.
    glUseProgram(0);
}

// Draws the visible picture: sky, then opaque objects with the lighting program, then objects with
// a see-through material with the fixed pipeline. The lighting program combines the maps of the
// earlier passes, on texture units 1 to 3, with the material's texture on unit 0.
void CImidientlyRS::RenderLitPass()
{
    CSceneMan* const sceneMan = scene;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glUseProgram(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    // Drawn before the lighting program is put in use, so the sky gets neither shadows nor
    // reflections.
    drawSkyBox();
    lightingProgram.use();
    glEnable(GL_TEXTURE_2D);

    glActiveTexture(GL_TEXTURE1);
    // Without a map, texture 0 is bound, here and for the two maps below.
    bindScreenTexture(shadowMapFBO ? shadowMapFBO->getTexture(0) : 0);
    // The map is looked up at light-space places that can change by many texels from
    // one pixel to the next (and by whole maps before the first ground floor gives the
    // light its box); anisotropic filtering then costs software renderers seconds a
    // frame for nothing a blurred map would show.
    if (GLEW_EXT_texture_filter_anisotropic)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
    // The unit comes first and the name second here, the reverse of cShaderProgram's setUniform1i
    // in the other passes.
    lightingProgram.setUniform1i(1, "g_samShadowMap");
    // These two matrices and lightFar come from the last successful ComputeLightMatrices, the one
    // that also belongs to the map's present contents.
    lightingProgram.setUniformMatrix4("g_mInvViewLightViewMatrix", invViewLightViewMatrix);
    lightingProgram.setUniformMatrix4("g_mLightProjTexCoordMatrix", lightProjTexCoordMatrix);
    lightingProgram.setUniform1f("g_fLightFarClipZ", -lightFar);

    glActiveTexture(GL_TEXTURE2);
    bindScreenTexture(reflectionFBO ? reflectionFBO->getTexture(0) : 0);
    lightingProgram.setUniform1i(2, "g_samReflectionMap");

    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, ssaoFBO ? ssaoFBO->getTexture(0) : 0);
    lightingProgram.setUniform1i(3, "g_samSSAO");
    const float ssaoWidth = ssaoFBO ? float(ssaoFBO->getWidth()) : 1.0f;
    const float ssaoHeight = ssaoFBO ? float(ssaoFBO->getHeight()) : 1.0f;
    lightingProgram.setUniform2f("g_vTexelBias", VECTOR2D(0.5f / ssaoWidth, -0.5f / ssaoHeight));
    lightingProgram.setUniformMatrix4("g_mRefTransMatrix", refTransMatrix);

    glEnable(GL_LIGHTING);
    if (sceneMan)
        sceneMan->applyLights();
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    // Back to unit 0, where the sampler named Texture looks for the material's picture.
    glActiveTexture(GL_TEXTURE0);

    // A copy of the list, so the loop does not depend on the scene's own list staying unchanged.
    const std::list<CObject*> objects = sceneMan ? sceneMan->objects() : std::list<CObject*>();
    CObject* const selected = sceneMan ? sceneMan->getSelectedObject() : nullptr;
    const int houseMode = houseDocumentViewMode();
    const bool walkThrough = sceneMan && sceneMan->getViewMode() == 2;
    std::vector<CObject*> transparentObjects;

    // Names count the drawn objects from 1, and ground floors use up no number: wall, ground
    // floor, door gives 1, none, 2. RenderFast counts by the same rule, so filter and order must
    // stay alike in both.
    GLuint nextName = 1;
    for (CObject* obj : objects) {
        if (!obj || !passesDrawingFilter(obj, houseMode))
            continue;
        const bool wall = isWall(obj);
        // Uniforms keep their value from one draw to the next, so both are set again for each
        // object, zeros included.
        lightingProgram.setUniformInt("WALL", wall ? 1 : 0);
        lightingProgram.setUniform1f("g_fRefFactor", isElementOfKind(obj, KindRoomFloor) ? kRoomFloorReflection : 0.0f);

        glPushMatrix();
        placeObject(obj);
        pointStreams(obj);
        if (obj->getKind() != KindFloor)
            glLoadName(nextName++);
        const bool isSelected = obj == selected;

        const GLenum primitive = primitiveOf(obj);
        const bool floorAtNight = isFloor(obj) && m_timeOfDay != TIME_NOON;
        const size_t vertexCount = obj->vertices.size() / 3;
        // An object with a see-through material is drawn whole after the opaque ones
        // (fixed function), and only then: its opaque lists drawn here as well would
        // fight that second drawing in the depth buffer.
        const bool deferred = hasSeeThroughMaterial(obj);
        // A deferred object still passes through the rest of this turn: it takes its name, and its
        // selection box is drawn here, but its index lists wait for the second loop.
        if (deferred)
            transparentObjects.push_back(obj);
        for (const auto& entry : deferred ? noLists() : obj->indexLists) {
            const MATERIAL3D& material = entry.first;
            bindMaterialTexture(obj, material, whiteTexture);
            lightingProgram.setUniform1i(0, "Texture");
            // Replaces the material's ambient colour on walls in the walk-through view, view mode
            // 2.
            static const GLfloat wallAmbient[4] = {0.7f, 0.7f, 0.7f, 1.0f};
            if (floorAtNight) {
                // The ground's colours out of the noon light, as the fast frame has them.
                glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kFloorAtNightDiffuse);
                glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kFloorAtNightSpecular);
                glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kFloorAtNightAmbient);
            } else {
                glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.diffuse);
                glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material.specular);
                glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, wall && walkThrough ? wallAmbient : material.ambient);
            }
            glMaterialf(GL_FRONT, GL_SHININESS, material.shininess());
            drawIndexList(entry.second, primitive, vertexCount);
        }
        disableObjectStreams();

        // Still inside the object's matrix, so the box lies in the same place as the object.
        // Colour material lets glColor3f set the red and is switched off again, or the current
        // colour would override the next object's material.
        if (isSelected) {
            // Drawn with the lighting program still in use.
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_LIGHTING);
            glEnable(GL_COLOR_MATERIAL);
            glColor3f(1.0f, 0.0f, 0.0f);
            obj->rebuildBoundingBox()->draw();
            glEnable(GL_LIGHTING);
            glDisable(GL_COLOR_MATERIAL);
            glEnable(GL_TEXTURE_2D);
        }
        glPopMatrix();
    }

    // The see-through objects below use the fixed pipeline, so the program has to be out of use
    // first.
    lightingProgram.stop();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // A second save on top of the one at the start of the pass, which is why two pops end it.
    glPushAttrib(GL_ALL_ATTRIB_BITS);

    // Objects with a see-through material, fixed function: all their lists again, those
    // materials blended.
    for (CObject* obj : transparentObjects) {
        // These objects are drawn in the order in which the first loop met them, after the opaque
        // ones, so that the blending has the finished background to mix with.
        glPushMatrix();
        placeObject(obj);
        pointStreams(obj);
        const GLenum primitive = primitiveOf(obj);
        const size_t vertexCount = obj->vertices.size() / 3;
        for (const auto& entry : obj->indexLists) {
            const MATERIAL3D& material = entry.first;
            // A transparency of 1 means opaque. With a source alpha of 0.3, the blended pixel is
            // 0.3 of the new colour plus 0.7 of what was there.
            const bool seeThrough = material.transparency() < 1.0f;
            if (seeThrough) {
                // By the material's own alpha (see the fast frame).
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
            bindMaterialTexture(obj, material, whiteTexture);
            glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.diffuse);
            glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material.specular);
            glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material.ambient);
            glMaterialf(GL_FRONT, GL_SHININESS, material.shininess());
            drawIndexList(entry.second, primitive, vertexCount);
            // The same object's opaque lists may follow, and they have to replace the background.
            if (seeThrough)
                glDisable(GL_BLEND);
        }
        glPopMatrix();
    }

    // Client arrays are outside the attribute stack, so the pops below would not switch them off.
    disableObjectStreams();
    glPopAttrib();
    glPopAttrib();
}
