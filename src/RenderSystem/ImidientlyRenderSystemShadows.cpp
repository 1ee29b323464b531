// The stencil shadow stage of the fast frame and the furniture shadow threads.
//
// Shadow volumes are built by the depth-pass method from the scene's light 0, taken as
// a point. Every caster keeps its volumes in its mesh records; they are rebuilt only when
// the object has moved or turned, its mesh was rebuilt (walls), the light has moved, or
// the time of day or the view mode has changed. Only pixels of the scene's objects (the
// receivers: the stencil's high bit, which the frame clears where it draws the sky) are
// darkened: never the sky. The volumes are pushed back in depth a little so that a face
// does not shadow itself where a volume's side lies on it. Going down, a volume stops a little
// below the lowest point drawn, where no receiver can be (its open bottom then matters
// to the sky's pixels alone, which are not receivers); a caster whose volumes lie wholly
// outside the view is not drawn at all. Unturned walls that are plain boxes cast as the
// longer boxes they make where they line up (ShadowBoxes), and the other kept volumes are
// not drawn where such walls hide them wholly from the eye.
#include "RenderSystem/ImidientlyRenderSystem.h"

#include "RenderSystem/CalFurnitureShadowThread.h"
#include "RenderSystem/FrameRules.h"
#include "RenderSystem/ShadowVolume.h"
#include "Scene/Floor.h"
#include "Scene/Furniture.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "Scene/WallDoor.h"
#include "mesh/tModel.h"
#include "platform/FrameRequests.h"

#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <limits>
#include <list>

using namespace FrameRules;

namespace {

// The position of light 0 as a point (its w is not looked at); false without a light.
bool lightPosition(CSceneMan* scene, VECTOR3D& out)
{
    if (!scene || scene->getLights().empty())
        return false;
    const CLight& light = scene->getLights().front();
    out = VECTOR3D(light.position[0], light.position[1], light.position[2]);
    return true;
}

VECTOR3D lightOf(const CObject* obj, const VECTOR3D& light)
{
    return ShadowVolume::objectSpaceLight(light, obj->position(), obj->rotationY());
}

// The scene box around an object's box [lo, hi] in its own coordinates, turned by its angle
// about y and moved to its place: the box around the eight corners.
void placeBox(const CObject* obj, VECTOR3D& lo, VECTOR3D& hi)
{
    const float radians = obj->rotationY() * 3.14159265358979323846f / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const VECTOR3D p = obj->position();
    VECTOR3D placedLo(std::numeric_limits<float>::max(), lo.y + p.y, std::numeric_limits<float>::max());
    VECTOR3D placedHi(-std::numeric_limits<float>::max(), hi.y + p.y, -std::numeric_limits<float>::max());
    for (float x : {lo.x, hi.x}) {
        for (float z : {lo.z, hi.z}) {
            // glRotatef about y: x' = c·x + s·z, z' = -s·x + c·z.
            const float wx = c * x + s * z + p.x;
            const float wz = -s * x + c * z + p.z;
            placedLo.x = std::min(placedLo.x, wx);
            placedHi.x = std::max(placedHi.x, wx);
            placedLo.z = std::min(placedLo.z, wz);
            placedHi.z = std::max(placedHi.z, wz);
        }
    }
    lo = placedLo;
    hi = placedHi;
}

// An empty box, for widening.
void resetBox(VECTOR3D& lo, VECTOR3D& hi)
{
    lo = VECTOR3D(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::max());
    hi = lo * -1.0f;
}

// Draws a mesh's stored volume (nothing when either array is empty).
void drawVolume(const t3DObject& mesh)
{
    if (mesh.shadowVolumeVertices.empty() || mesh.shadowVolumeIndices.empty())
        return;
    if (!indicesWithin(mesh.shadowVolumeIndices, mesh.shadowVolumeVertices.size() / 3))
        return;
    glVertexPointer(3, GL_FLOAT, 0, mesh.shadowVolumeVertices.data());
    glDrawElements(GL_QUADS, static_cast<GLsizei>(mesh.shadowVolumeIndices.size()), GL_UNSIGNED_INT,
                   mesh.shadowVolumeIndices.data());
}

} // namespace

void CImidientlyRS::RenderShadows()
{
    houseViewMode = houseDocumentViewMode();
    if (houseViewMode != 0)
        applyShadowSetting();
}

void CImidientlyRS::applyShadowSetting()
{
    const bool on = shadowsEnabled != 0;
    for (CObject* obj : frameOrOwnObjects()) {
        if (!obj || isShadowBusy(obj))
            continue;
        if (isFurniture(obj)) {
            if (auto* piece = dynamic_cast<CFurniture*>(obj))
                piece->setShadowsEnabled(on);
        } else if (isFloor(obj)) {
            if (auto* floor = dynamic_cast<CFloor*>(obj))
                floor->setShadowsEnabled(on);
        } else if (isWall(obj)) {
            if (auto* wall = dynamic_cast<CWall*>(obj))
                wall->setShadowEnabled(on);
        } else if (isDoor(obj)) {
            if (auto* door = dynamic_cast<CWallDoor*>(obj))
                door->setShadowEnabled(on);
        }
    }
    if (!on)
        return;

    StartFurnitureShadowThreads();
    if (!progressDialog && computingShadows)
        waitForFurnitureShadowThreads();
    RenderStencilShadows();
}

const std::vector<CObject*>& CImidientlyRS::frameOrOwnObjects()
{
    if (m_frameObjectsCurrent)
        return m_frameObjects;
    if (scene)
        scene->copyObjects(m_ownObjects);
    else
        m_ownObjects.clear();
    return m_ownObjects;
}

const std::vector<CObject*>& CImidientlyRS::stageObjects()
{
    if (!m_stageObjectsTaken) {
        if (m_frameObjectsCurrent) {
            m_stageObjects = m_frameObjects;
            m_stageFacts = m_frameFacts;
            m_stageFromFrame = true;
        } else {
            if (scene)
                scene->copyObjects(m_stageObjects);
            else
                m_stageObjects.clear();
            m_stageFacts.clear();
            m_stageFromFrame = false;
        }
    }
    return m_stageObjects;
}

void CImidientlyRS::RenderStencilShadows()
{
    VECTOR3D light;
    if (!lightPosition(scene, light))
        return;
    // One copy of the drawing list serves every pass of the stage.
    m_stageObjectsTaken = false;
    stageObjects();
    m_stageObjectsTaken = true;
    // The counts start at 0: the fast frame cleared the whole stencil buffer and has written
    // only the receivers' bit since. (Clearing the counts alone here, under a write mask,
    // cost a software renderer a read and a write of every pixel.)
    m_countedRect = ShadowVolume::ScreenRect();
    m_countedEverywhere = false;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glPushAttrib(GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glPushMatrix();

    rebuildStaleShadowVolumes(light);

    glPopMatrix();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glClearStencil(0);
    glStencilFunc(GL_ALWAYS, 1, 0xFFFFFFFFu);
    // Counts live in the low bits and wrap; the receivers' bit is never written here.
    glStencilMask(kShadowCountBits);
    // A volume's side lying on a face loses against the face instead of fighting it.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kVolumeOffsetFactor, kVolumeOffsetUnits);

    // Front faces count up, back faces down (wrapping, so the order of the faces does not
    // matter); the floors' own volume faces then clear the count where they show.
    struct Pass
    {
        GLenum frontOp;
        GLenum backOp;
        void (CImidientlyRS::*draw)();
    };
    static const Pass passes[] = {
        {GL_INCR_WRAP, GL_DECR_WRAP, &CImidientlyRS::RenderShadowVolumes},
        {GL_INCR_WRAP, GL_DECR_WRAP, &CImidientlyRS::RenderDoorShadowVolumes},
        {GL_ZERO, GL_ZERO, &CImidientlyRS::RenderFloorShadowVolumes},
    };
    glFrontFace(GL_CCW);
    if (usesOneStencilPass()) {
        glDisable(GL_CULL_FACE);
        for (const Pass& pass : passes) {
            glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, pass.frontOp);
            glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, pass.backOp);
            (this->*pass.draw)();
        }
        glStencilOpSeparate(GL_FRONT_AND_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
        for (const Pass& pass : passes) {
            glStencilOp(GL_KEEP, GL_KEEP, pass.frontOp);
            glCullFace(GL_BACK);
            (this->*pass.draw)();
            glStencilOp(GL_KEEP, GL_KEEP, pass.backOp);
            glCullFace(GL_FRONT);
            (this->*pass.draw)();
        }
        glCullFace(GL_BACK);
    }

    // Every receiver pixel with a non-zero count becomes its own colour times itself:
    // marked (the high bit) and above the bare mark. The stencil alone decides: tested against
    // the quad's own depth (half way), receivers in the nearer half of the depth range (in a
    // perspective view those nearer than about twice the near distance) stayed undarkened, and
    // the test read every pixel's depth for nothing.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_DEPTH_TEST);
    glStencilMask(0xFFu);
    glStencilFunc(GL_LESS, kReceiverBit, 0xFFu);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glBlendColor(0.0f, 0.0f, 0.0f, 0.0f);
    glBlendFunc(GL_CONSTANT_COLOR, GL_DST_COLOR);
    glFrontFace(GL_CCW);
    // Only where a volume can have counted: outside that rectangle every count is 0.
    const float w = float(viewportSize.width());
    const float h = float(viewportSize.height());
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const bool anyCount = m_countedEverywhere || !m_countedRect.empty;
    const bool scissored = !m_countedEverywhere && anyCount;
    if (scissored) {
        const auto clamp = [](float v, GLint lo, GLint hi) {
            return std::max(lo, std::min(hi, static_cast<GLint>(std::floor(v))));
        };
        const GLint x0 = clamp(m_countedRect.x0 - 1.0f, viewport[0], viewport[0] + viewport[2]);
        const GLint y0 = clamp(m_countedRect.y0 - 1.0f, viewport[1], viewport[1] + viewport[3]);
        const GLint x1 = clamp(m_countedRect.x1 + 2.0f, viewport[0], viewport[0] + viewport[2]);
        const GLint y1 = clamp(m_countedRect.y1 + 2.0f, viewport[1], viewport[1] + viewport[3]);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    }
    if (anyCount) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0.0, w, h, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glRectf(0.0f, 0.0f, w, h);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    if (scissored)
        glDisable(GL_SCISSOR_TEST);

    glDisable(GL_STENCIL_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_DST_COLOR);
    glPopAttrib();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    m_stageObjectsTaken = false;
    m_stageObjects.clear();
    m_stageFacts.clear();
    m_stageFromFrame = false;
    m_stageCasters.clear();
    m_stageCasterFacts.clear();
}

void CImidientlyRS::rebuildStaleShadowVolumes(const VECTOR3D& light)
{
    // The kept volumes were built for this light, time of day and view mode; all three are
    // brought up to date after the last object, so that every object sees a change.
    const std::vector<CObject*>& objects = stageObjects();
    // Volumes reach a little below the lowest point of anything drawn, and no further.
    float lowest = std::numeric_limits<float>::infinity();
    // The fast frame found it as it drew, unless shadows were off when it did.
    if (m_stageFromFrame && std::isfinite(m_frameLowestPoint)) {
        lowest = m_frameLowestPoint;
    } else {
        for (const CObject* obj : objects) {
            if (obj)
                lowest = std::min(lowest, lowestPointOf(obj));
        }
    }
    const float floorY = std::isfinite(lowest) ? lowest - kVolumeDepthBelowScene : lowest;
    const bool settingsCurrent = shadowTimeOfDay == m_timeOfDay && shadowViewMode == houseViewMode &&
                                 shadowLight == light && shadowFloor == floorY;
    m_stageCasters.clear();
    m_stageCasterFacts.clear();
    const bool factsKnown = m_stageFromFrame;
    for (size_t index = 0; index < objects.size(); ++index) {
        CObject* const obj = objects[index];
        if (!obj || !obj->model || !isShadowCaster(obj) || isShadowBusy(obj) || leftOutForTransparency(obj))
            continue;
        m_stageCasters.push_back(obj);
        m_stageCasterFacts.push_back(factsKnown ? m_stageFacts[index] : static_cast<unsigned char>(kFactsUnknown));
        const VECTOR3D position = obj->position();
        const float rotation = obj->rotationY();
        if (settingsCurrent && rotation == obj->shadowCacheRotation.y && position == obj->shadowCachePosition)
            continue;
        obj->shadowCachePosition = position;
        obj->shadowCacheRotation = obj->rotation();

        // Which faces light 0 sees, then the volumes from them.
        const VECTOR3D local = lightOf(obj, light);
        const ShadowVolume::LitTest test =
            isFurniture(obj) ? ShadowVolume::LitTest::VertexNormals : ShadowVolume::LitTest::FacePlanes;
        tModel& model = *obj->model;
        ShadowVolume::markLitFaces(model, local, test);
        const int meshes = ShadowVolume::meshCount(model);
        // Walls take every mesh, shadow meshes included (their one mesh is the outline).
        const bool everyMesh = isWall(obj);
        for (int i = 0; i < meshes; ++i) {
            t3DObject& mesh = model.objects[size_t(i)];
            if (everyMesh || !ShadowVolume::isShadowMesh(mesh))
                ShadowVolume::buildVolume(mesh, local, floorY - obj->position().y);
        }
        rememberVolume(obj);
    }
    // Casters gone from the list leave their volumes behind; they are dropped now and then.
    if (keptVolumes.size() > 2 * objects.size() + 16) {
        std::unordered_map<const CObject*, KeptVolume> kept;
        for (const CObject* obj : objects) {
            const auto it = keptVolumes.find(obj);
            if (it != keptVolumes.end())
                kept.emplace(obj, std::move(it->second));
        }
        keptVolumes.swap(kept);
        ++m_keptVolumesVersion;
    }
    shadowTimeOfDay = m_timeOfDay;
    shadowViewMode = houseViewMode;
    shadowLight = light;
    shadowFloor = floorY;
}

void CImidientlyRS::rememberVolume(const CObject* obj)
{
    const tModel& model = *obj->model;
    KeptVolume& kept = keptVolumes[obj];
    kept.quads.clear();
    const int meshes = ShadowVolume::meshCount(model);
    for (int i = 0; i < meshes; ++i)
        ShadowVolume::appendPlacedVolumeQuads(model.objects[size_t(i)], obj->position(), obj->rotationY(),
                                              kept.quads);
    ShadowVolume::joinCollinearQuads(kept.quads);
    ++m_keptVolumesVersion;
    resetBox(kept.lo, kept.hi);
    if (!ShadowVolume::widenByPoints(kept.quads, kept.lo, kept.hi)) {
        keptVolumes.erase(obj);
        return;
    }
    kept.solid = false;
    kept.closed = false;
    if (isWall(obj) && obj->rotationY() == 0.0f) {
        std::vector<float> placed(obj->vertices.begin(), obj->vertices.end());
        const VECTOR3D p = obj->position();
        for (size_t i = 0; i + 2 < placed.size(); i += 3) {
            placed[i] += p.x;
            placed[i + 1] += p.y;
            placed[i + 2] += p.z;
        }
        kept.solid = ShadowBoxes::solidBoxOf(placed, kept.box);
        if (kept.solid && primitiveOf(obj) == GL_QUADS) {
            std::vector<unsigned int> quads;
            for (const auto& entry : obj->indexLists)
                quads.insert(quads.end(), entry.second.begin(), entry.second.end());
            kept.closed = ShadowBoxes::drawsTopAndSides(kept.box, placed, quads);
        }
    }
}

std::vector<ShadowBoxes::Box> CImidientlyRS::joinedBoxesOf(const std::vector<const CObject*>& solidWalls) const
{
    std::vector<ShadowBoxes::Box> boxes;
    boxes.reserve(solidWalls.size());
    for (const CObject* wall : solidWalls)
        boxes.push_back(keptVolumes.at(wall).box);
    return ShadowBoxes::joinAlignedBoxes(std::move(boxes));
}

const std::vector<ShadowBoxes::Box>& CImidientlyRS::occludingWallBoxes()
{
    OccludingWalls& occluders = m_occluders;
    if (occluders.made && occluders.version == m_keptVolumesVersion && occluders.walls == m_occludingWallsSeen)
        return occluders.boxes;
    occluders.boxes = joinedBoxesOf(m_occludingWallsSeen);
    occluders.walls = m_occludingWallsSeen;
    occluders.version = m_keptVolumesVersion;
    occluders.made = true;
    return occluders.boxes;
}

const std::vector<CImidientlyRS::JoinedVolume>& CImidientlyRS::joinedWallVolumes(const VECTOR3D& light)
{
    JoinedWallVolumes& joined = m_joinedWalls;
    if (joined.made && joined.version == m_keptVolumesVersion && joined.walls == m_solidWallsSeen)
        return joined.volumes;
    joined.volumes.clear();
    for (const ShadowBoxes::Box& box : joinedBoxesOf(m_solidWallsSeen)) {
        JoinedVolume volume;
        ShadowBoxes::appendBoxVolumeQuads(box, light, shadowFloor, volume.quads);
        resetBox(volume.lo, volume.hi);
        if (ShadowVolume::widenByPoints(volume.quads, volume.lo, volume.hi))
            joined.volumes.push_back(std::move(volume));
    }
    joined.walls = m_solidWallsSeen;
    joined.version = m_keptVolumesVersion;
    joined.made = true;
    return joined.volumes;
}

bool CImidientlyRS::drawnOpaque(const CObject* obj, unsigned char facts) const
{
    if (facts != kFactsUnknown)
        return (facts & kFactDrawn) && !(facts & kFactSeeThrough);
    return !hasSeeThroughMaterial(obj) && passesDrawingFilter(obj, houseViewMode);
}

CImidientlyRS::VolumeView CImidientlyRS::currentVolumeView()
{
    VolumeView view{};
    MATRIX44 projection;
    MATRIX44 camera;
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, camera);
    view.toClip = projection * camera;
    view.frustum = ShadowVolume::frustumOf(view.toClip);
    glGetIntegerv(GL_VIEWPORT, view.viewport);
    const MATRIX44 eye = camera.inverse();
    view.eye = VECTOR3D(eye.entries[12], eye.entries[13], eye.entries[14]) * (1.0f / eye.entries[15]);
    // A perspective projection's near distance; the margin lets a near plane at any angle of
    // a view narrower than about 150 degrees leave an occluder that far away whole.
    const bool perspective = projection.entries[11] == -1.0f && projection.entries[15] == 0.0f;
    const float near = perspective ? projection.entries[14] / (projection.entries[10] - 1.0f) : 0.0f;
    view.occlusionMargin = near > 0.0f && std::isfinite(near) ? 4.0f * near : 0.0f;
    return view;
}

bool CImidientlyRS::volumeBoxSeen(const VolumeView& view, const VECTOR3D& lo, const VECTOR3D& hi, bool counts)
{
    // A volume wholly outside the view darkens no pixel.
    if (ShadowVolume::boxOutside(view.frustum, lo, hi))
        return false;
    // It counts within its projection; anywhere when the box comes near the eye.
    if (counts && !m_countedEverywhere &&
        !ShadowVolume::widenByProjectedBox(view.toClip, view.viewport, lo, hi, m_countedRect))
        m_countedEverywhere = true;
    return true;
}

void CImidientlyRS::RenderShadowVolumes()
{
    VECTOR3D light;
    if (!lightPosition(scene, light))
        return;
    glDisable(GL_LIGHTING);
    glEnableClientState(GL_VERTEX_ARRAY);

    // The view in scene coordinates (the model-view holds the camera alone here).
    const VolumeView view = currentVolumeView();

    std::vector<float>& quads = m_volumeQuads;
    quads.clear();
    m_solidWallsSeen.clear();
    m_occludingWallsSeen.clear();
    m_otherVolumesSeen.clear();
    for (size_t index = 0; index < m_stageCasters.size(); ++index) {
        CObject* const obj = m_stageCasters[index];
        const auto kept = keptVolumes.find(obj);
        if (kept != keptVolumes.end() && kept->second.solid) {
            m_solidWallsSeen.push_back(obj);
            if (kept->second.closed && drawnOpaque(obj, m_stageCasterFacts[index]))
                m_occludingWallsSeen.push_back(obj);
            continue;
        }
        if (kept != keptVolumes.end()) {
            m_otherVolumesSeen.push_back(&kept->second);
            continue;
        }
        // A caster without kept volumes (none built, or nothing in them) is drawn from its
        // meshes' arrays, and counts anywhere.
        m_countedEverywhere = true;
        const tModel& model = *obj->model;
        const int meshes = ShadowVolume::meshCount(model);
        glPushMatrix();
        placeObject(obj);
        for (int i = 0; i < meshes; ++i)
            drawVolume(model.objects[size_t(i)]);
        glPopMatrix();
    }
    // The other kept volumes, unless wholly behind a wall (when testing is worth its cost).
    const std::vector<ShadowBoxes::Box>& occluders = occludingWallBoxes();
    const bool occlusion = view.occlusionMargin > 0.0f && !occluders.empty()
                           && m_otherVolumesSeen.size() * occluders.size() <= kOcclusionTestBudget;
    for (const KeptVolume* volume : m_otherVolumesSeen) {
        if (ShadowVolume::boxOutside(view.frustum, volume->lo, volume->hi))
            continue;
        const ShadowBoxes::Box reach{volume->lo, volume->hi};
        if (occlusion && std::any_of(occluders.begin(), occluders.end(), [&](const ShadowBoxes::Box& wall) {
                return ShadowBoxes::hiddenBehind(wall, view.eye, reach, view.occlusionMargin);
            }))
            continue;
        if (volumeBoxSeen(view, volume->lo, volume->hi, true))
            quads.insert(quads.end(), volume->quads.begin(), volume->quads.end());
    }
    // Walls that line up cast as the one box they make: their joins raise no quads.
    for (const JoinedVolume& volume : joinedWallVolumes(light)) {
        if (volumeBoxSeen(view, volume.lo, volume.hi, true))
            quads.insert(quads.end(), volume.quads.begin(), volume.quads.end());
    }
    m_drawnVolumeQuads = int(quads.size() / 12);
    if (!quads.empty()) {
        glVertexPointer(3, GL_FLOAT, 0, quads.data());
        glDrawArrays(GL_QUADS, 0, GLsizei(quads.size() / 3));
    }

    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

void CImidientlyRS::renderElementShadowQuads(int kind)
{
    VECTOR3D light;
    if (!lightPosition(scene, light))
        return;
    glDisable(GL_LIGHTING);
    std::vector<float>& quads = m_elementQuads;
    const VolumeView view = currentVolumeView();
    glEnableClientState(GL_VERTEX_ARRAY);
    for (CObject* obj : stageObjects()) {
        if (!obj || !obj->model || !isElementOfKind(obj, kind))
            continue;
        // Every mesh's quads of the object in one array, drawn at once; they stop where the
        // kept volumes stop, a little below the lowest point drawn.
        quads.clear();
        const VECTOR3D local = lightOf(obj, light);
        const float floorY = shadowFloor - obj->position().y;
        const tModel& model = *obj->model;
        const int meshes = ShadowVolume::meshCount(model);
        for (int i = 0; i < meshes; ++i) {
            const t3DObject& mesh = model.objects[size_t(i)];
            if (!ShadowVolume::isShadowMesh(mesh))
                ShadowVolume::appendSilhouetteQuads(mesh, local, floorY, quads);
        }
        VECTOR3D lo, hi;
        resetBox(lo, hi);
        if (!ShadowVolume::widenByPoints(quads, lo, hi))
            continue;
        placeBox(obj, lo, hi);
        // Floors only clear counts; doors count within their quads' projection.
        if (!volumeBoxSeen(view, lo, hi, kind != KindFloor))
            continue;
        glPushMatrix();
        placeObject(obj);
        glVertexPointer(3, GL_FLOAT, 0, quads.data());
        glDrawArrays(GL_QUADS, 0, GLsizei(quads.size() / 3));
        glPopMatrix();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
}

void CImidientlyRS::RenderDoorShadowVolumes()
{
    renderElementShadowQuads(KindDoor);
}

void CImidientlyRS::RenderFloorShadowVolumes()
{
    renderElementShadowQuads(KindFloor);
}

void CImidientlyRS::RenderWallShadowVolumes()
{
    renderElementShadowQuads(KindWall);
}

// ---- Furniture shadow threads ----

void CImidientlyRS::StartFurnitureShadowThreads()
{
    // Threads still running from an earlier call stay counted, so that the busy dialog
    // closes only after the last of them.
    pendingShadowThreads = static_cast<int>(m_shadowBusy.size());
    const bool on = shadowsEnabled != 0;
    for (CObject* obj : frameOrOwnObjects()) {
        if (!obj || isShadowBusy(obj))
            continue;
        if (isFurniture(obj)) {
            auto* piece = dynamic_cast<CFurniture*>(obj);
            if (!piece || piece->shadowsEnabled)
                continue;
            computingShadows = true;
            ++pendingShadowThreads;
            m_shadowBusy.insert(obj);
            auto* thread = new CalFurnitureShadowThread(piece, on, nullptr);
            connect(thread, &CalFurnitureShadowThread::myfinished, this, &CImidientlyRS::finishCalShadow);
            m_shadowThreads.push_back(thread);
            thread->start(QThread::InheritPriority);
        } else if (isFloor(obj)) {
            auto* floor = dynamic_cast<CFloor*>(obj);
            if (floor && !floor->shadowsEnabled)
                floor->setShadowsEnabled(on);
        } else if (isWall(obj)) {
            auto* wall = dynamic_cast<CWall*>(obj);
            if (wall && !wall->shadowsEnabled)
                wall->setShadowEnabled(on);
        } else if (isDoor(obj)) {
            auto* door = dynamic_cast<CWallDoor*>(obj);
            if (door && !door->shadowsEnabled)
                door->setShadowEnabled(on);
        }
    }
}

void CImidientlyRS::waitForFurnitureShadowThreads()
{
    if (progressDialog)
        return;
    if (pendingShadowThreads <= 0) {
        // Every thread reported before the dialog could open: nothing to wait for.
        computingShadows = false;
        pendingShadowThreads = 0;
        return;
    }
    // Frames drawn while the dialog waits take the fast frame's copy of the drawing list for
    // their own; the stage after it takes a fresh one.
    m_frameObjectsCurrent = false;
    progressDialog = new QProgressDialog(tr("正在计算阴影"), QString(), 0, 0, nullptr);
    // Returns when finishCalShadow closes and deletes the dialog.
    progressDialog->exec();
}

void CImidientlyRS::finishCalShadow(CFurniture* pFur)
{
    m_shadowBusy.erase(pFur);
    for (auto it = m_shadowThreads.begin(); it != m_shadowThreads.end();) {
        if (it->isNull() || (*it)->piece() == pFur)
            it = m_shadowThreads.erase(it);
        else
            ++it;
    }
    pendingShadowThreads -= 1;
    // The piece's shadow is drawn from the next frame on.
    FrameRequests::request();
    if (pendingShadowThreads > 0 || !progressDialog)
        return;
    QProgressDialog* dialog = progressDialog;
    progressDialog = nullptr;
    dialog->cancel();
    delete dialog;
    computingShadows = false;
    pendingShadowThreads = 0;
}

std::vector<CalFurnitureShadowThread*> CImidientlyRS::shadowThreads() const
{
    std::vector<CalFurnitureShadowThread*> live;
    for (const QPointer<CalFurnitureShadowThread>& thread : m_shadowThreads) {
        if (thread)
            live.push_back(thread.data());
    }
    return live;
}

void CImidientlyRS::endShadowThreads()
{
    for (const QPointer<CalFurnitureShadowThread>& thread : m_shadowThreads) {
        if (thread) {
            thread->wait();
            delete thread.data();
        }
    }
    m_shadowThreads.clear();
    m_shadowBusy.clear();
}
