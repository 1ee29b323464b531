// The fast frame of the 3D renderer: fixed-function lighting, one texture per
// material, the red box of the selection, see-through materials blended last and
// the stencil shadow stage.
#include "RenderSystem/ImidientlyRenderSystem.h"

#include "RenderSystem/FrameRules.h"
#include "Scene/AxisAlignedBox.h"
#include "Scene/Object.h"
#include "Scene/SceneMan.h"

#include <algorithm>
#include <limits>
#include <list>
#include <vector>

using namespace FrameRules;

namespace {

// Every pixel drawn from now on gets the stencil's receiver bit set to `bit`, and no other bit.
void markStencil(GLuint bit)
{
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, GLint(bit), 0xFFu);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glStencilMask(CImidientlyRS::kReceiverBit);
}

void materialColours(const MATERIAL3D& material)
{
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material.specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, material.ambient);
}

} // namespace

void CImidientlyRS::RenderFast()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // With shadows, every pixel starts as a shadow receiver (the stencil's high bit); the sky
    // takes the mark back from the pixels it shows. Marking the objects' pixels instead
    // wrote the stencil at every pixel of every object drawn, overdraw included, which costs
    // a software renderer far more than the sky's pixels do.
    const bool shadows = shadowsEnabled != 0;
    glStencilMask(0xFFu);
    glClearStencil(shadows ? GLint(kReceiverBit) : 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_CULL_FACE);
    // The frame draws from client memory: no buffer object may stand in for it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // One sampler gives every material texture its filtering and wrapping.
    if (m_frameSampler == 0) {
        const GLuint made = makeFrameSampler();
        m_frameSampler = made ? GLint(made) : -1;
    }
    const GLuint sampler = m_frameSampler > 0 ? GLuint(m_frameSampler) : 0;
    if (sampler)
        glBindSampler(0, sampler);

    CSceneMan* const sceneMan = scene;

    glEnable(GL_LIGHTING);
    if (sceneMan)
        sceneMan->applyLights();

    if (sceneMan)
        sceneMan->copyObjects(m_frameObjects);
    else
        m_frameObjects.clear();
    m_frameFacts.assign(m_frameObjects.size(), kFactsUnknown);
    m_frameObjectsCurrent = true;
    m_frameLowestPoint = std::numeric_limits<float>::infinity();
    CObject* const selected = sceneMan ? sceneMan->getSelectedObject() : nullptr;
    const int houseMode = houseDocumentViewMode();
    // Only the shadow stage needs the lowest point (RenderShadows runs it in the house views).
    const bool lowestWanted = shadowsEnabled != 0 && houseMode != 0;
    std::vector<CObject*> transparentObjects;

    GLuint nextName = 1;
    for (size_t index = 0; index < m_frameObjects.size(); ++index) {
        CObject* const obj = m_frameObjects[index];
        if (!obj)
            continue;
        if (!passesDrawingFilter(obj, houseMode)) {
            if (lowestWanted)
                m_frameLowestPoint = std::min(m_frameLowestPoint, lowestPointOf(obj));
            continue;
        }
        glPushMatrix();
        placeObject(obj);
        // An object without texture coordinates is given them, one pair a vertex.
        fillMissingTexCoords(obj);
        pointObjectStreams(obj);
        if (obj->getKind() != KindFloor)
            glLoadName(nextName++);

        const bool isSelected = obj == selected;
        const GLenum primitive = primitiveOf(obj);
        const bool floorAtNight = isFloor(obj) && m_timeOfDay != TIME_NOON;
        const size_t vertexCount = obj->vertices.size() / 3;
        // An object with a see-through material is drawn whole, blended, after every
        // opaque object, and only then: lists drawn twice fight in the depth buffer.
        const bool deferred = hasSeeThroughMaterial(obj);
        m_frameFacts[index] = kFactDrawn | (deferred ? kFactSeeThrough : 0);
        if (deferred)
            transparentObjects.push_back(obj);
        for (const auto& entry : deferred ? noLists() : obj->indexLists) {
            const MATERIAL3D& material = entry.first;
            bindMaterialTexture(obj, material, whiteTexture, sampler);
            if (floorAtNight) {
                glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kFloorAtNightDiffuse);
                glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, kFloorAtNightSpecular);
                glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, kFloorAtNightAmbient);
            } else {
                materialColours(material);
            }
            glMaterialf(GL_FRONT, GL_SHININESS, material.shininess());
            drawIndexList(entry.second, primitive, vertexCount);
        }
        disableObjectStreams();
        // Read while the vertices are fresh from the driver's read of them (opaque objects).
        if (lowestWanted)
            m_frameLowestPoint = std::min(m_frameLowestPoint, lowestPointOf(obj));

        if (isSelected) {
            glPushAttrib(GL_CURRENT_BIT);
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_LIGHTING);
            glEnable(GL_COLOR_MATERIAL);
            glColor3f(1.0f, 0.0f, 0.0f);
            obj->rebuildBoundingBox()->draw();
            glEnable(GL_LIGHTING);
            glDisable(GL_COLOR_MATERIAL);
            glEnable(GL_TEXTURE_2D);
            glPopAttrib();
        }
        glPopMatrix();
    }

    // The sky after the opaque objects, only where none of them was drawn: a software
    // renderer then textures the pixels that show it and no others. It lies at the
    // farthest depth, before the see-through objects that show it behind them, and it is
    // no shadow receiver.
    if (sceneMan && sceneMan->getViewMode() != 0) {
        glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT | GL_STENCIL_BUFFER_BIT | GL_ENABLE_BIT);
        if (shadows)
            markStencil(0);
        else
            glDisable(GL_STENCIL_TEST);
        glDepthRange(1.0, 1.0);
        glDepthFunc(GL_LEQUAL);
        // The sky's pictures keep their own edges and filtering.
        if (sampler)
            glBindSampler(0, 0);
        drawSkyBox();
        if (sampler)
            glBindSampler(0, sampler);
        glPopAttrib();
    }

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPushAttrib(GL_ALL_ATTRIB_BITS);

    // Objects with a see-through material: all their lists again, those materials blended;
    // their pixels receive shadows, over the sky too.
    if (shadows && !transparentObjects.empty())
        markStencil(kReceiverBit);
    for (CObject* obj : transparentObjects) {
        glPushMatrix();
        placeObject(obj);
        pointObjectStreams(obj);
        const GLenum primitive = primitiveOf(obj);
        const size_t vertexCount = obj->vertices.size() / 3;
        for (const auto& entry : obj->indexLists) {
            const MATERIAL3D& material = entry.first;
            const bool seeThrough = material.transparency() < 1.0f;
            if (seeThrough) {
                // Over what is already drawn, by the material's own alpha alone: the
                // alpha left in the frame buffer (untextured objects leave almost none)
                // must not decide how much of the background shows.
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
            bindMaterialTexture(obj, material, whiteTexture, sampler);
            materialColours(material);
            glMaterialf(GL_FRONT, GL_SHININESS, material.shininess());
            drawIndexList(entry.second, primitive, vertexCount);
            if (seeThrough)
                glDisable(GL_BLEND);
        }
        disableObjectStreams();
        glPopMatrix();
    }

    glPopAttrib();
    glPopAttrib();
    if (sampler)
        glBindSampler(0, 0);

    RenderShadows();
    m_frameObjectsCurrent = false;

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
}
