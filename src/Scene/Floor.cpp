/*
 * Makes the horizontal surfaces of the house: a slab fitted around the walls, or a room polygon
 * cut into triangles and covered with tiles. For a room, setPolygon stores the points and index
 * triples, and buildTiledMesh later measures each used point from the minimum corner, adds the
 * tile angle and turns the result into texture coordinates. Area and tile size must be set before
 * the count or the mesh is made, and a new tile angle shows only after a rebuild. The slab's
 * corners and texture path can also be written to a record and read back.
 */
#include <GL/glew.h>

#include "Scene/Floor.h"

#include "texture/Texture.h"
#include "texture/TextureMan.h"
#include "Scene/ElementRecord.h"
#include "Scene/TileCount.h"
#include "Scene/House.h"
#include "Scene/ShadowData.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "platform/WorkingFolder.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// pi/4 and 2 pi in single precision.
constexpr double kQuarterTurn = 0.7853981852531433;
// Exactly eight times kQuarterTurn, also in double precision, so the wrap in rotateTiles45 comes
// out at 0 without a rounding rest.
constexpr double kFullTurn = 6.2831854820251465;
constexpr int kPickMargin = 100000;


} // namespace

CFloor::CFloor()
{
    setCategory(CategoryBuildingElement);
    setKind(KindFloor);
    materialApplied = false;
    textureIds = CTextureIdTable(20);
    textureCount = 0;
    groundMaterial.setDiffuse(0.6f, 0.6f, 0.6f);
    groundMaterial.setAmbient(0.8f, 0.8f, 0.8f);
}

CFloor::~CFloor()
{
    releaseTexture();
}

// The meshes are written in plan coordinates already, so the transform has to stay neutral; an
// offset here would move the floor away from its walls.
void CFloor::updateTransform()
{
    m_position = VECTOR3D(0.0f, 0.0f, 0.0f);
    m_rotation = VECTOR3D(0.0f, 0.0f, 0.0f);
    m_scale = VECTOR3D(1.0f, 1.0f, 1.0f);
}

void CFloor::draw()
{
    // Saves the attribute state, so that glPopAttrib gives the caller back its own lighting and
    // culling settings, whatever is switched in between.
    glPushAttrib(0xFFFFF);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glBegin(GL_QUADS);
    // The signs rely on the corner order of fitToWalls: 0 and 1 lie at min x, 1 and 2 at max z.
    // With another order the margin would push some corners inward.
    glVertex3i(corners[0].x - kPickMargin, -1, corners[0].y - kPickMargin);
    glVertex3i(corners[1].x - kPickMargin, -1, corners[1].y + kPickMargin);
    glVertex3i(corners[2].x + kPickMargin, -1, corners[2].y + kPickMargin);
    glVertex3i(corners[3].x + kPickMargin, -1, corners[3].y - kPickMargin);
    glEnd();
    glEnable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glPopAttrib();
}

// ---- Ground slab ----

void CFloor::setCorners(const CPlanPoint* points, int n)
{
    if (!points || n < 4)
        return;
    std::copy_n(points, 4, corners);
}

void CFloor::getCorners(CPlanPoint out[4]) const
{
    if (out)
        std::copy_n(corners, 4, out);
}

void CFloor::fitToWalls()
{
    fitToWalls(g_house ? g_house->walls : QVector<CWall*>());
}

// Takes the bounding box of both ends of each wall, null entries skipped, and widens it. One wall
// from (0, 0) to (400, 300) gives (-500, -500)..(900, 800).
void CFloor::fitToWalls(const QVector<CWall*>& walls)
{
    int minX = -500, maxX = 500, minZ = -500, maxZ = 500;
    bool first = true;
    for (CWall* wall : walls) {
        if (!wall)
            continue;
        for (int end = 0; end < 2; ++end) {
            CPlanPoint p;
            wall->getEnd(end, &p);
            // The first end point replaces the starting values; taking the minimum against them
            // would keep -500..500 inside the box even for a house far from the origin.
            if (first) {
                minX = maxX = p.x;
                minZ = maxZ = p.y;
                first = false;
            } else {
                minX = std::min(minX, p.x);
                maxX = std::max(maxX, p.x);
                minZ = std::min(minZ, p.y);
                maxZ = std::max(maxZ, p.y);
            }
        }
    }
    // Without walls the starting square is the result already and gets no further margin.
    if (!first) {
        minX -= 500;
        minZ -= 500;
        maxX += 500;
        maxZ += 500;
    }
    const CPlanPoint fitted[4] = {CPlanPoint(minX, minZ), CPlanPoint(minX, maxZ), CPlanPoint(maxX, maxZ),
                                  CPlanPoint(maxX, minZ)};
    setCorners(fitted, 4);
}

void CFloor::buildGroundMesh(double tileW, double tileH)
{
    resetMesh();
    beginPrimitive(GL_TRIANGLES);
    groundMaterial.setName("floormat");
    std::fill_n(groundMaterial.ambient, 3, 0.2f);
    std::fill_n(groundMaterial.diffuse, 3, 0.4f);
    setMaterial(groundMaterial);
    normal3f(0.0f, 1.0f, 0.0f);
    // The four corners are split along the diagonal from 0 to 2. Corners 0 and 2 are written
    // twice, since the mesh builder numbers vertices in the order they arrive.
    static const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) {
        const CPlanPoint& c = corners[i];
        texCoord2d(perTile(c.x, tileW), perTile(c.y, tileH));
        vertex3i(c.x, -2, c.y);
    }
    endPrimitive();
}

bool CFloor::planCornerPoints(float out[8]) const
{
    for (int i = 0; i < 4; ++i) {
        out[2 * i] = static_cast<float>(corners[i].x);
        out[2 * i + 1] = static_cast<float>(corners[i].y);
    }
    return true;
}

// ---- Room floor ----

void CFloor::setPolygon(const CPlanPoint* points, int count, const CRgn& roomRegion)
{
    // Null points or a negative count make an empty floor: no points, no triangles.
    if (!points || count < 0)
        count = 0;
    polygon.assign(points, points + count);

    // An independent copy: the room may release its region while the floor lives on.
    if (region.createRectRgn(0, 0, 0, 0))
        region.copyRgn(&roomRegion);

    // The cut's working list, kept by the thread for the next floor (detection makes one
    // for every room).
    static thread_local std::vector<int> ring;
    // The ring starts as the point numbers 0..count-1 in polygon order; its storage is reused from
    // the previous call on this thread.
    ring.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        ring[static_cast<size_t>(i)] = i;
    triangles.clear();
    // Whatever triangles were made stay, whether or not the whole polygon was cut.
    Utils::triangulate(polygon.data(), count, ring, triangles);
    // Measured for the tiles when the mesh is built.
    vertexDistance.clear();
    vertexAngle.clear();
    // An angle taken over from an old floor must therefore be set after setPolygon, not before.
    m_tileAngle = 0.0;
}

// Stores the points in polar form, so that turning the tiles later is a plain addition to the
// angle. With the corner at (100, 200), the point (400, 600) gives dx 300, dz 400, distance 500
// and angle 0.927. Points that no triangle uses keep 0, 0.
void CFloor::measurePoints()
{
    const int count = pointCount();
    vertexDistance.fill(0.0, count);
    vertexAngle.fill(0.0, count);
    int corner[2];
    minCorner(corner);
    for (int v : triangles) {
        // A point of several triangles is measured once (only the corner itself measures
        // as 0, 0, and is measured again).
        if (v < 0 || v >= count || vertexDistance[v] != 0.0 || vertexAngle[v] != 0.0)
            continue;
        const double dx = polygon[static_cast<size_t>(v)].x - corner[0];
        const double dz = polygon[static_cast<size_t>(v)].y - corner[1];
        vertexDistance[v] = std::sqrt(dx * dx + dz * dz);
        vertexAngle[v] = std::atan2(dz, dx);
    }
}

void CFloor::countTiles()
{
    const double tileArea = tileWidth * tileHeight;
    // A tile size of 0 must not reach the division. For an area of 100000 and tiles of 30 x 30,
    // tileCountOf receives 111.11 + 0.9 = 112.01.
    tileCount = tileArea > 0.0 ? tileCountOf(area / tileArea + 0.9) : 0;
}

void CFloor::deferTiledMesh()
{
    // The count needs only area and tile size, so it is ready at once while the mesh waits.
    leaveMeshForFirstUse();
    countTiles();
}

void CFloor::buildTiledMesh()
{
    resetMesh();
    countTiles();
    measurePoints();

    // Each triangle corner gets a vertex of its own, so the number of indices is also the number
    // of vertices.
    reserveVertices(triangles.size());
    beginPrimitive(GL_TRIANGLES);
    normal3f(0.0f, 1.0f, 0.0f);
    std::fill_n(floorMaterial.ambient, 3, 0.8f);
    std::fill_n(floorMaterial.diffuse, 3, 0.2f);
    std::fill_n(floorMaterial.specular, 3, 0.2f);
    setMaterial(floorMaterial);
    const int count = pointCount();
    const auto valid = [&](int v) { return v >= 0 && v < count && v < vertexAngle.size(); };
    // Each point's tile coordinates, worked out once for all the triangles it is a corner of.
    static thread_local std::vector<double> uv;
    const int measured = std::min<int>(count, int(vertexAngle.size()));
    uv.resize(2 * static_cast<size_t>(std::max(measured, 0)));
    for (int v = 0; v < measured; ++v) {
        // Continuing the example of measurePoints with 50 x 50 tiles: at tile angle 0 the point
        // gets (300 / 50, 400 / 50) = (6, 8); after one turn by pi/4 it gets about (-1.41, 9.90).
        const double angle = vertexAngle[v] + m_tileAngle;
        const double distance = vertexDistance[v];
        uv[2 * size_t(v)] = perTile(std::cos(angle) * distance, tileWidth);
        uv[2 * size_t(v) + 1] = perTile(std::sin(angle) * distance, tileHeight);
    }
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        // A triangle with an index out of range is dropped whole. Leaving out a single corner
        // would shift the grouping by three for the triangles after it.
        if (!valid(triangles[i]) || !valid(triangles[i + 1]) || !valid(triangles[i + 2]))
            continue;
        for (size_t k = i; k < i + 3; ++k) {
            const int v = triangles[k];
            texCoord2d(uv[2 * size_t(v)], uv[2 * size_t(v) + 1]);
            vertex3i(polygon[static_cast<size_t>(v)].x, 1, polygon[static_cast<size_t>(v)].y);
        }
    }
    endPrimitive();
}

void CFloor::rotateTiles45()
{
    m_tileAngle += kQuarterTurn;
    // One subtraction is enough for an angle that was below a full turn before, as the step is an
    // eighth of it.
    if (m_tileAngle >= kFullTurn)
        m_tileAngle -= kFullTurn;
}

// The result need not be a point of the polygon: (0, 300), (200, 0) and (500, 500) give (0, 0).
void CFloor::minCorner(int out[2]) const
{
    if (!out)
        return;
    out[0] = out[1] = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        if (i == 0 || polygon[i].x < out[0])
            out[0] = polygon[i].x;
        if (i == 0 || polygon[i].y < out[1])
            out[1] = polygon[i].y;
    }
}

void CFloor::drawTriangles() const
{
    glBegin(GL_TRIANGLES);
    // The stream holds three floats per vertex, so i steps from vertex to vertex.
    for (size_t i = 0; i + 2 < vertices.size(); i += 3)
        glVertex3fv(&vertices[i]);
    glEnd();
}

// ---- Texture ----

void CFloor::setTexture(const QString& path, const MaterialInfo* product)
{
    if (path == m_texturePath)
        return;
    // Must come before the new path is stored, because releaseTexture clears m_texturePath.
    releaseTexture();
    m_texturePath = path;
    m_texture = TextureHandle::request(CTextureMan::instance(), path, product);
}

void CFloor::releaseTexture()
{
    // Path and handle go together; with the path left behind, setTexture would take the same path
    // for already loaded and return early.
    m_texturePath.clear();
    m_texture.reset();
}

// ---- Shadows ----

void CFloor::setShadowsEnabled(bool on)
{
    shadowsEnabled = on;
    ShadowData::applyShadowSwitch(*this, on, ShadowData::Connectivity::Pairwise, &shadowDataStamp);
}

void CFloor::computeShadowPlanes()
{
    ShadowData::computePlanes(model.get());
}

void CFloor::computeConnectivity()
{
    ShadowData::computePairwiseNeighbours(model.get());
}

// ---- Record ----

bool CFloor::writeRecord(std::FILE* file) const
{
    // The order, x and z of four corners and then the text, is the one readRecord expects. A
    // failed write stops at once and may leave part of a record in the file.
    for (const CPlanPoint& c : corners) {
        if (!ElementRecord::writeInt32(file, c.x) || !ElementRecord::writeInt32(file, c.y))
            return false;
    }
    return ElementRecord::writeText(file, ElementRecord::storedPath(m_texturePath));
}

bool CFloor::readRecord(std::FILE* file)
{
    // Everything is read into locals first, so that a failure further on leaves the floor as it
    // was.
    CPlanPoint read[4];
    for (CPlanPoint& c : read) {
        std::int32_t x = 0, z = 0;
        if (!ElementRecord::readInt32(file, &x) || !ElementRecord::readInt32(file, &z))
            return false;
        c = CPlanPoint(x, z);
    }
    QByteArray stored;
    QString text;
    if (!ElementRecord::readText(file, &stored) || !ElementRecord::pathFromStored(stored, &text))
        return false;
    std::copy_n(read, 4, corners);
    // An empty stored path means no texture and stays empty; with the folder put in front, the
    // folder itself would be requested as a texture.
    setTexture(text.isEmpty() ? QString() : g_currentDir + text);
    return true;
}
