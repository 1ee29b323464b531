/*
 * Places a door or window in its host wall and stretches its model to fit. updatePlacement derives
 * the direction, angle, centre, corners and both regions from the host, the position along it and
 * the half width; stretchModel then turns centre and angle into the model's transform, so
 * placement must come first. Reading a record runs the whole path, from stored numbers through
 * placement to the loaded and stretched model. glew.h stands first because it must precede other
 * OpenGL headers.
 */
#include <GL/glew.h>

#include "Scene/WallOpening.h"

#include "Scene/ElementRecord.h"
#include "Scene/ObjectTriangles.h"
#include "Scene/ObjectType.h"
#include "Scene/WallMaths.h"
#include "Scene/SceneMan.h"
#include "Scene/ShadowData.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "platform/WorkingFolder.h"
#include "mesh/tModel.h"

#include <algorithm>
#include <cmath>
#include <list>

namespace {

// Extents of the vertex stream are measured from these starting values.
constexpr float extentMinStart = 10.0f;
constexpr float extentMaxStart = -10.0f;

} // namespace

const CWallOpening* CWallOpening::from(const CHomeObject* op)
{
    if (!op || op->getCategory() != CategoryBuildingElement)
        return nullptr;
    if (op->getKind() != KindDoor && op->getKind() != KindWindow)
        return nullptr;
    // The cast is unchecked and rests on the two tests above: whatever carries this category and a
    // door or window kind must be a CWallOpening.
    return static_cast<const CWallOpening*>(op);
}

CWallOpening* CWallOpening::from(CHomeObject* op)
{
    return const_cast<CWallOpening*>(from(static_cast<const CHomeObject*>(op)));
}

CWallOpening::CWallOpening(int kind)
{
    setCategory(CategoryBuildingElement);
    setKind(kind);
    // An empty region, so subtractFootprintFrom has one to combine even before the first
    // updatePlacement.
    footprint.createRectRgn(0, 0, 0, 0);
}

CWallOpening::~CWallOpening()
{
    footprint.deleteObject();
    region.deleteObject();
}

// Takes over the wall's direction and derives the two face normals but moves nothing, so
// updatePlacement must follow. A null wall leaves the old direction and normals in place.
void CWallOpening::setWall(CWall* w)
{
    host = w;
    if (!w)
        return;
    direction[0] = w->direction[0];
    direction[1] = w->direction[1];
    faceNormal[0][0] = direction[1];
    faceNormal[0][1] = -direction[0];
    faceNormal[1][0] = -direction[1];
    faceNormal[1][1] = direction[0];
}

void CWallOpening::setPosition(double p)
{
    positionAlongWall = p;
    updatePlacement();
}

CPlanPoint* CWallOpening::getCorners(CPlanPoint out[4]) const
{
    std::copy(cornerPoints, cornerPoints + 4, out);
    return out;
}

void CWallOpening::getCentre(int out[2]) const
{
    out[0] = truncToInt(centre[0]);
    out[1] = truncToInt(centre[2]);
}

void CWallOpening::setCentre(int x, int z)
{
    centre[0] = x;
    centre[2] = z;
}

double CWallOpening::getHostHalfThickness() const
{
    return host ? host->getHalfThickness() : hostHalfThickness;
}

void CWallOpening::getSideNormal(int flag, double out[2]) const
{
    const double* n = faceNormal[flag != 0 ? 1 : 0];
    out[0] = n[0];
    out[1] = n[1];
}

bool CWallOpening::loadModel(const QString& path)
{
    Utils* utils = Utils::instance();
    if (!utils)
        return false;
    QString modelPath = path;
    if (!utils->load3DS(this, modelPath))
        return false;
    // The stretch works on the loaded vertices, so it has to come after a successful load.
    updateTransform();
    if (CSceneMan* scene = g_sceneMan) {
        // A second model for the same opening does not list it twice.
        const std::list<CObject*> listed = scene->objects();
        if (std::find(listed.begin(), listed.end(), this) == listed.end())
            scene->addObject(this);
    }
    return true;
}

void CWallOpening::updatePlacement()
{
    if (!host)
        return;
    const double c = host->direction[0];
    const double s = host->direction[1];
    direction[0] = c;
    direction[1] = s;

    // An arcsine alone cannot tell opposite directions along x apart, so the signs of c and s pick
    // the formula, giving angles from -90 up to 270 degrees: direction (-0.6, -0.8) gives
    // atan(1.333) = 53.13, plus 180, so 233.13. The last case divides by a c that is below zero.
    if (c >= 0)
        angle = std::asin(s) * 180 / piF;
    else if (s >= 0)
        angle = std::acos(c) * 180 / piF;
    else
        angle = std::atan(s / c) * 180 / piF + 180;

    const double cx = host->startPoint.x + positionAlongWall * c;
    const double cy = host->startPoint.y + positionAlongWall * s;
    centre[0] = cx;
    centre[1] = centreHeight();
    centre[2] = cy;

    const double h = host->getHalfThickness();
    hostHalfThickness = h;

    auto quad = [&](double w, double depth, CPlanPoint out[4]) {
        const double nx = s;
        const double ny = -c;
        out[0] = CPlanPoint(truncToInt(cx - w * c + depth * nx), truncToInt(cy - w * s + depth * ny));
        out[1] = CPlanPoint(truncToInt(cx - w * c - depth * nx), truncToInt(cy - w * s - depth * ny));
        out[2] = CPlanPoint(truncToInt(cx + w * c - depth * nx), truncToInt(cy + w * s - depth * ny));
        out[3] = CPlanPoint(truncToInt(cx + w * c + depth * nx), truncToInt(cy + w * s + depth * ny));
    };
    quad(halfWidth, h, cornerPoints);
    cornerPoints[4] = cornerPoints[0];
    footprint.deleteObject();
    footprint.createPolygonRgn(cornerPoints, 4, ALTERNATE);

    CPlanPoint pick[4];
    // The pick region reaches 2 units farther on every side: with half width 70 and half thickness
    // 10, it is 144 by 24 around a footprint of 140 by 20.
    quad(halfWidth + 2, h + 2, pick);
    region.deleteObject();
    region.createPolygonRgn(pick, 4, ALTERNATE);
}

void CWallOpening::draw()
{
    if (getHeight() <= 0)
        return;
    glMatrixMode(GL_MODELVIEW);
    drawObjectTriangles(this);
}

void CWallOpening::setShadowEnabled(bool on)
{
    shadowsEnabled = on;
    ShadowData::applyShadowSwitch(*this, on, ShadowData::Connectivity::HalfEdge, &shadowDataStamp);
}

void CWallOpening::subtractFootprintFrom(CRgn& target) const
{
    target.combineRgn(&target, &footprint, RGN_DIFF);
}

void CWallOpening::stretchModel(double scaleX, double scaleY, double scaleZ, bool divideModel,
                                bool& modelDone)
{
    m_position = VECTOR3D(static_cast<float>(centre[0]), static_cast<float>(centre[1]),
                          static_cast<float>(centre[2]));
    // Plan y is z in 3D, and a positive turn about the y axis carries x toward -z, hence the
    // minus: a wall along plan y has angle 90 and rotation -90.
    m_rotation = VECTOR3D(0.0f, static_cast<float>(-angle), 0.0f);
    m_scale = VECTOR3D(static_cast<float>(scaleX), static_cast<float>(scaleY),
                       static_cast<float>(scaleZ));

    float lo[3] = {extentMinStart, extentMinStart, extentMinStart};
    float hi[3] = {extentMaxStart, extentMaxStart, extentMaxStart};
    const size_t count = vertices.size() / 3;
    for (size_t v = 0; v < count; ++v) {
        for (int a = 0; a < 3; ++a) {
            const float value = vertices[3 * v + a];
            lo[a] = std::min(lo[a], value);
            hi[a] = std::max(hi[a], value);
        }
    }
    // A model flat along an axis (or with no vertices) keeps that axis undivided.
    float extent[3];
    bool divide[3];
    for (int a = 0; a < 3; ++a) {
        extent[a] = hi[a] - lo[a];
        divide[a] = extent[a] > 0.0f && std::isfinite(extent[a]);
    }

    const float scale[3] = {m_scale.x, m_scale.y, m_scale.z};
    for (size_t v = 0; v < count; ++v) {
        for (int a = 0; a < 3; ++a) {
            float& value = vertices[3 * v + a];
            // Dividing by the extent measured in this same call makes the stretch repeatable: a
            // stream from -70 to 70 stretched to 200 comes out from -100 to 100, whatever size it
            // was given before.
            if (divide[a])
                value /= extent[a];
            value *= scale[a];
        }
    }

    // The model's own vertices go through the step below once; later calls resize only the vertex
    // stream.
    if (modelDone)
        return;
    modelDone = true;
    if (!model)
        return;
    const double scaleD[3] = {scaleX, scaleY, scaleZ};
    for (t3DObject& object : model->objects) {
        if (!object.vertices)
            continue;
        for (int v = 0; v < object.vertexCount; ++v) {
            float* p[3] = {&object.vertices[v].x, &object.vertices[v].y, &object.vertices[v].z};
            for (int a = 0; a < 3; ++a) {
                if (divideModel && divide[a])
                    *p[a] /= extent[a];
                *p[a] = static_cast<float>(*p[a] * scaleD[a]);
            }
        }
    }
}

void CWallOpening::cloneInto(CWallOpening* copy, CWall* newHost) const
{
    copy->copyGeometry(*this);
    copy->positionAlongWall = positionAlongWall;
    copy->halfWidth = halfWidth;
    copy->filePath = filePath;
    copy->angle = angle;
    copy->hostHalfThickness = hostHalfThickness;
    copy->centre[0] = centre[0];
    copy->centre[1] = centre[1];
    copy->centre[2] = centre[2];
    copy->m_position = m_position;
    copy->m_rotation = m_rotation;
    copy->m_scale = m_scale;
    // With a null newHost neither call changes the copied angle, centre and half thickness. With a
    // wall, updatePlacement derives them afresh from the copied position and width, which must
    // therefore already be set.
    copy->setWall(newHost);
    copy->updatePlacement();
}

// ---- Element file record ----

bool CWallOpening::writeRecord(FILE* file) const
{
    using namespace ElementRecord;
    if (!file)
        return false;
    double heights[2];
    recordHeights(heights);
    // The order is the one readRecord expects. The chain stops at the first failed write, leaving
    // a partial record in the file.
    return writeDouble(file, positionAlongWall) && writeDouble(file, halfWidth) &&
           writeDouble(file, heights[0]) && writeDouble(file, heights[1]) &&
           writeText(file, storedPath(filePath));
}

bool CWallOpening::readRecord(FILE* file)
{
    using namespace ElementRecord;
    if (!file)
        return false;
    double values[4];
    for (double& v : values)
        if (!readDouble(file, &v) || !std::isfinite(v))
            return false;
    QByteArray stored;
    if (!readText(file, &stored, maxTextBytes))
        return false;
    QString relative;
    if (!pathFromStored(stored, &relative))
        return false;
    if (values[1] < 0)
        return false;

    // Nothing in the object changes until the numbers and the path have been read and accepted.
    // The heights go in before updatePlacement, which asks centreHeight for the middle; without a
    // host it does nothing.
    positionAlongWall = values[0];
    halfWidth = values[1];
    setRecordHeights(values + 2);
    updatePlacement();
    QString path = g_currentDir + relative;
    path.replace(QStringLiteral("3dm"), QStringLiteral("3ds"));
    filePath = path;
    // The result is not checked: a record whose model fails to load still counts as read, with its
    // numbers and path kept.
    loadModel(path);
    return true;
}
