/*
 * Turns a ring of plan points into a room that can be measured, compared, drawn, furnished and
 * stored. setPolygon thins the points with shapePolygon and passes both closed rings to
 * setShapedPolygon, which builds the region, the triangles and finally the area from them. The
 * per-edge lists run parallel to nodes, so drawing and the opening search use one index for walls,
 * sides and nodes. The room deletes its carpets and edge regions, but not the walls, floor or
 * ceiling it points to. readRecord goes back through setPolygon, so a stored room is rebuilt
 * rather than restored field by field.
 */
#include <GL/glew.h>

#include "Scene/Room.h"

#include "texture/Texture.h"
#include "texture/TextureMan.h"
#include "Scene/Carpet.h"
#include "Scene/Ceiling.h"
#include "Scene/ElementRecord.h"
#include "Scene/Floor.h"
#include "Scene/House.h"
#include "Scene/MaterialCounter.h"
#include "Scene/RoomPlanMaths.h"
#include "plan/Plan.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "Scene/Wall.h"
#include "platform/WorkingFolder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Straight points: the cross product of the unit directions to both neighbours below
// 0.08 (about 4.6 degrees from straight), in single precision.
constexpr float kStraight = 0.07999999821186066f;
// Wall strips are named by their edge index, so this name tells the floor apart as long as the
// indices stay below 1000.
constexpr GLuint kFloorPickName = 1000;

} // namespace

using namespace RoomPlanMaths;

// ---- CRoom ----

CRoom::CRoom() : CRoom(CRgn())
{
    // The delegated constructor was given a null region and leaves innerRegion null; here both
    // become real but empty regions.
    region.createRectRgn(0, 0, 0, 0);
    innerRegion.createRectRgn(0, 0, 0, 0);
}

CRoom::CRoom(const CRgn& outlineRegion) : name(QStringLiteral("未命名房间"))
{
    setCategory(CategoryBuildingElement);
    setKind(KindRoom);
    region = outlineRegion;
    textureIds = CTextureIdTable(20);
    textureCount = 0;
    materialApplied = false;
}

CRoom::~CRoom()
{
    forgetEdgeRegions();
    releaseTexture();
    for (CCarpet* carpet : carpets)
        delete carpet;
    carpets.clear();
    relatedWalls.clear();
}

void CRoom::shapePolygon(int n, const CPlanPoint* pts, std::vector<CPlanPoint>& shapedNodes,
                         std::vector<CPlanPoint>& shapedOutline)
{
    shapedNodes.clear();
    shapedOutline.clear();
    if (!pts || n < 1)
        return;
    // 1-2. Thinning: a point within 5 of its input predecessor goes, and so does a
    // closing point within 5 of the first.
    shapedNodes.push_back(pts[0]);
    // The distance is taken to the previous input point, not to the last one kept. Points at x =
    // 0, 4, 8 and 12 on one line therefore shrink to the first alone, although 12 is well away
    // from 0.
    for (int i = 1; i < n; ++i) {
        if (squaredDistance(pts[i], pts[i - 1]) > 25)
            shapedNodes.push_back(pts[i]);
    }
    if (shapedNodes.size() > 1 && squaredDistance(shapedNodes.back(), shapedNodes.front()) <= 25)
        shapedNodes.pop_back();
    // 3. Too few points: no nodes.
    if (shapedNodes.size() < 3) {
        shapedNodes.clear();
        return;
    }
    // 4-5. The outline without straight points.
    shapedOutline.assign(shapedNodes.begin(), shapedNodes.end());
    std::vector<CPlanPoint>& ring = shapedOutline;
    size_t i = 0;
    // After an erase the index stays, because the next point has moved into this place and must be
    // tested against its new predecessor. Points already passed are not tested again. The
    // neighbours wrap round the ring, so the first point is measured against the last.
    while (i < ring.size() && ring.size() >= 3) {
        const size_t count = ring.size();
        const CPlanPoint& p = ring[(i + count - 1) % count];
        const CPlanPoint& c = ring[i];
        const CPlanPoint& q = ring[(i + 1) % count];
        const float dp = Utils::distance(p.x, p.y, c.x, c.y);
        const float dq = Utils::distance(q.x, q.y, c.x, c.y);
        bool straight = dp == 0.0f || dq == 0.0f; // a repeated point has no direction
        if (!straight) {
            const float ux = float(std::int64_t(p.x) - c.x) / dp;
            const float uy = float(std::int64_t(p.y) - c.y) / dp;
            const float vx = float(std::int64_t(q.x) - c.x) / dq;
            const float vy = float(std::int64_t(q.y) - c.y) / dq;
            // The cross product of unit vectors is the sine of the angle between them. Between (0,
            // 0) and (200, 0), a point at (100, 3) gives about 0.06 and goes, while (100, 5) gives
            // about 0.10 and stays. A spike that folds back on itself also comes out near 0 and is
            // removed.
            straight = std::fabs(ux * vy - uy * vx) < kStraight;
        }
        if (straight)
            ring.erase(ring.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
    // 6. Closed lists.
    shapedNodes.push_back(pts[0]);
    if (ring.size() < 3)
        ring.clear();
    else
        ring.push_back(ring[0]);
}

void CRoom::setPolygon(int n, const CPlanPoint* pts)
{
    std::vector<CPlanPoint> shapedNodes, shapedOutline;
    shapePolygon(n, pts, shapedNodes, shapedOutline);
    // The rings repeat their first point at the end, so a square arrives as 5 entries with a count
    // of 4. An empty ring would give -1, which is raised to 0.
    setShapedPolygon(shapedNodes.data(), std::max(0, int(shapedNodes.size()) - 1), shapedOutline.data(),
                     std::max(0, int(shapedOutline.size()) - 1));
}

void CRoom::setShapedPolygon(const CPlanPoint* shapedNodes, int shapedNodeCount, const CPlanPoint* shapedOutline,
                             int shapedOutlineCount, const CRgn* outlineRegion)
{
    // Too few points: an empty room; region, triangulation and area stay.
    if (!shapedNodes || shapedNodeCount < 3) {
        nodes.clear();
        outline.clear();
        nodeCount = outlineCount = 0;
        return;
    }
    nodeCount = shapedNodeCount;
    // One entry more than the count is copied: the closing point, which lets edge i be read as
    // nodes i and i + 1 without wrapping.
    nodes.assign(shapedNodes, shapedNodes + shapedNodeCount + 1);
    // Straight throughout: the nodes stay without an outline.
    if (!shapedOutline || shapedOutlineCount < 3) {
        outline.clear();
        outlineCount = 0;
        return;
    }
    outlineCount = shapedOutlineCount;
    outline.assign(shapedOutline, shapedOutline + shapedOutlineCount + 1);

    // 7. Region of the outline.
    if (outlineRegion)
        region = *outlineRegion;
    else
        region.createPolygonRgn(outline.data(), outlineCount, ALTERNATE);

    // 8. Triangulation.
    triangleIndices.clear();
    // earClip does nothing for fewer than 4 points, so a triangle has to be written out directly.
    if (outlineCount == 3) {
        triangleIndices = {0, 1, 2};
        indexCount = 3;
        triangleCount = 1;
    } else {
        earClip(outline.data(), outlineCount, triangleIndices, &indexCount, &triangleCount);
    }
    // 9.
    computeArea();
}

void CRoom::computeArea()
{
    const int count = std::min<int>(indexCount, int(triangleIndices.size()));
    // An index outside the outline yields null, and its triangle then counts as 0 instead of
    // reading past the ring.
    const auto point = [&](int k) -> const CPlanPoint* {
        const int v = triangleIndices[size_t(k)];
        return v >= 0 && v < outlineCount && v < int(outline.size()) ? &outline[size_t(v)] : nullptr;
    };
    const auto triangleArea = [&](int a, int b, int c) {
        const CPlanPoint* pa = point(a);
        const CPlanPoint* pb = point(b);
        const CPlanPoint* pc = point(c);
        return pa && pb && pc ? std::fabs(turnCross(*pa, *pb, *pc)) : 0.0;
    };
    double sum = 0.0;
    // Separate triangles first, then the last group as a fan from its first index.
    const int fanStart = triangleCount < 2 ? 0 : std::min(count, 3 * (triangleCount - 1));
    for (int k = 0; k + 2 < fanStart; k += 3)
        sum += triangleArea(k, k + 1, k + 2);
    // With triangleCount 3 and 10 indices, fanStart is 6: indices 0 to 5 are two separate
    // triangles, and 6 to 9 form a fan of two more, (6, 7, 8) and (6, 8, 9).
    for (int k = fanStart + 1; k + 1 < count; ++k)
        sum += triangleArea(fanStart, k, k + 1);
    // Each cross product is twice a triangle's area, hence the halving. Both areas are set, so a
    // call made after the walls were related puts the axis area back in place of the inner one.
    axisArea = sum / 2.0;
    area = axisArea;
}

bool CRoom::hasSameRegion(const CRoom* other) const
{
    return other && region.equalRgn(&other->region);
}

bool CRoom::isSameRoom(const CRoom* other) const
{
    // Walls are compared position by position, so the same ring started at another node does not
    // count as the same room when its walls differ in order.
    return hasSameRegion(other) && relatedWalls == other->relatedWalls;
}

void CRoom::getPoints(int* count, CPlanPoint* out) const
{
    if (!count)
        return;
    if (!out) {
        *count = nodeCount;
        return;
    }
    if (*count <= 0)
        return;
    const int n = std::min(*count, std::min(nodeCount, int(nodes.size())));
    std::copy_n(nodes.begin(), n, out);
    if (*count > nodeCount)
        *count = nodeCount;
}

// The closing point is not copied, so out needs room for nodeCount points; a null out just asks
// for that number.
int CRoom::getInnerOutline(CPlanPoint* out) const
{
    if (out)
        std::copy_n(innerOutline.begin(), std::min(nodeCount, int(innerOutline.size())), out);
    return nodeCount;
}

const CRgn& CRoom::edgeRegion(int j) const
{
    static const CRgn none;
    const size_t edges = edgeCorners.size() / 8;
    if (j < 0 || size_t(j) >= edges)
        return none;
    const int* c = edgeCorners.data() + size_t(j) * 8;
    if (std::all_of(c, c + 8, [](int v) { return v == 0; }))
        return none;
    // Resizing keeps the regions already made. When corners change but the number of edges does
    // not, the old regions would still be returned, so forgetEdgeRegions has to be called first;
    // it also ends the life of references handed out here.
    if (size_t(m_edgeRegions.size()) != edges)
        m_edgeRegions.resize(qsizetype(edges));
    CRgn& region = m_edgeRegions[j];
    if (region.handle().isNull()) {
        const CPlanPoint quad[4] = {CPlanPoint(c[0], c[1]), CPlanPoint(c[2], c[3]), CPlanPoint(c[4], c[5]),
                                    CPlanPoint(c[6], c[7])};
        region.createPolygonRgn(quad, 4, ALTERNATE);
    }
    return region;
}

void CRoom::forgetEdgeRegions()
{
    for (CRgn& region : m_edgeRegions)
        region.deleteObject();
    m_edgeRegions.clear();
}

void CRoom::getMinCorner(int out[2]) const
{
    if (!out)
        return;
    out[0] = out[1] = 0;
    // The first node sets both minimums; starting the comparison from 0 would give 0 for a room
    // lying wholly at positive coordinates.
    for (int i = 0; i < nodeCount && i < int(nodes.size()); ++i) {
        if (i == 0 || nodes[size_t(i)].x < out[0])
            out[0] = nodes[size_t(i)].x;
        if (i == 0 || nodes[size_t(i)].y < out[1])
            out[1] = nodes[size_t(i)].y;
    }
}

// ---- Drawing ----

void CRoom::drawFloorTriangles() const
{
    if (!floor)
        return;
    const std::vector<int>& tri = floor->triangles;
    const std::vector<CPlanPoint>& pts = floor->polygon;
    glBegin(GL_TRIANGLES);
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        // All three indices are checked before a vertex is sent: a triangle broken off halfway
        // would shift the grouping of the vertices after it. Plan y becomes scene z.
        bool valid = true;
        for (size_t k = i; k < i + 3; ++k)
            valid = valid && tri[k] >= 0 && size_t(tri[k]) < pts.size();
        if (!valid)
            continue;
        for (size_t k = i; k < i + 3; ++k)
            glVertex3i(pts[size_t(tri[k])].x, 1, pts[size_t(tri[k])].y);
    }
    glEnd();
}

void CRoom::draw()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_CULL_FACE);
    glPushName(kFloorPickName);
    drawFloorTriangles();
    glPopName();
    for (int i = 0; i < relatedWalls.size(); ++i) {
        CWall* wall = relatedWalls[i];
        if (!wall)
            continue;
        // The per-edge lists may still be shorter than the wall list; a missing entry falls back
        // to side 0 and distance 0.
        const int side = size_t(i) < sideFlags.size() ? sideFlags[size_t(i)] : 0;
        const double from = i < edgeFrom.size() ? edgeFrom[i] : 0.0;
        const double to = i < edgeTo.size() ? edgeTo[i] : 0.0;
        glPushName(GLuint(i));
        wall->drawFaceStrip(side, from, to);
        glPopName();
    }
    glPopAttrib();
}

void CRoom::drawFloorFill()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glColor3f(0.6000000238418579f, 0.6000000238418579f, 0.6000000238418579f);
    drawFloorTriangles();
    glEnable(GL_LIGHTING);
    glPopAttrib();
}

// ---- Materials ----

void CRoom::applyFloorMaterial()
{
    if (!floor)
        return;
    floor->textureCount = 1;
    floor->floorMaterial = floorMaterial;
    floor->tileWidth = floorTexWidth;
    floor->tileHeight = floorTexHeight;
    floor->materialApplied = true;
    // Registered again after a larger room's floor took it out of the scene.
    if (g_house && !g_house->shownFloors.contains(floor))
        g_house->shownFloors.append(floor);
    // Listed once, at the end of the drawing list.
    g_sceneMan->removeObject(floor, false);
    // The floor is listed again and rebuilt right after its removal, so that removal must leave
    // the object alive.
    g_sceneMan->addObject(floor);
    floor->buildTiledMesh();
}

void CRoom::applyCeilingMaterial()
{
    if (!ceiling || !g_house || !g_house->workTexture)
        return;
    CTexture* work = g_house->workTexture;
    if (ceiling->textureIds.size() > 0)
        ceiling->textureIds[0] = work->getTextureId();
    // Slot 0 is the one that has just received the working texture. The material is completed here
    // first, because the ceiling is given a copy of it below.
    ceilingMaterial.textureIndex = 0;
    const QByteArray path = g_house->workTexturePath.toLatin1();
    ceilingMaterial.texture.assign(path.constData(), strnlen(path.constData(), MATERIAL3D::maxTextBytes));
    ceilingMaterial.setName(QStringLiteral("Mtl_%1").arg(g_materialCounter.fetch_add(1)).toLatin1().constData());

    ceiling->textureCount = 1;
    ceiling->ceilingMaterial = ceilingMaterial;
    ceiling->tileWidth = ceilingTexWidth;
    ceiling->tileHeight = ceilingTexHeight;
    ceiling->materialApplied = true;
    // Ceilings are always listed: listed once, at the end of the drawing list.
    g_sceneMan->removeObject(ceiling, false);
    g_sceneMan->addObject(ceiling);
    ceiling->buildMesh();
}

void CRoom::setTexturePath(const QString& path, const MaterialInfo* product)
{
    if (path == texturePath)
        return;
    // Releasing also clears texturePath, so the new path can be stored only afterwards.
    releaseTexture();
    texturePath = path;
    texture = TextureHandle::request(CTextureMan::instance(), path, product);
}

void CRoom::releaseTexture()
{
    texturePath.clear();
    texture.reset();
}

// ---- Carpets ----

void CRoom::addCarpet(CCarpet* carpet)
{
    if (carpet)
        carpets.push_back(carpet);
}

// Takes the carpet off the list without deleting it; from then on the destructor no longer frees
// it, and the caller must.
void CRoom::removeCarpet(CCarpet* carpet)
{
    const auto it = std::find(carpets.begin(), carpets.end(), carpet);
    if (it != carpets.end())
        carpets.erase(it);
}

CCarpet* CRoom::createCarpet(float width, float depth, CVector3 position, const QString& picture)
{
    if (nodeCount <= 0 || nodes.empty())
        return nullptr;
    auto* carpet = new CCarpet;
    carpet->setWidth(width);
    carpet->setHeight(depth);
    // With node 0 at (200, 100), a position of (350, 0, 180) becomes the offset (150, 0, 80); the
    // height is kept as given.
    carpet->setOffset(subtractVectors(position, CVector3(float(nodes[0].x), 0.0f, float(nodes[0].y))));
    carpet->setTexture(picture);
    carpet->setParent(this);
    carpets.push_back(carpet);
    return carpet;
}

bool CRoom::fitsInRoom(float width, float depth, CVector3 centre) const
{
    if (nodeCount < 3 || int(nodes.size()) < nodeCount)
        return false;
    const float cx = centre.x - width / 2.0f;
    const float cz = centre.z - depth / 2.0f;
    const int left = truncated(cx);
    const int top = truncated(cz);
    CRgn rect;
    CRgn room;
    CRgn rest;
    if (!rect.createRectRgn(left, top, left + truncated(width), top + truncated(depth)) ||
        !room.createPolygonRgn(nodes.data(), nodeCount, ALTERNATE) || !rest.createRectRgn(0, 0, 0, 0))
        return false;
    // Subtracting the room from the rectangle leaves nothing exactly when the rectangle lies
    // inside. The room is taken from its nodes, not from the inner outline, so wall thickness is
    // not deducted.
    return rest.combineRgn(&rect, &room, RGN_DIFF) == NULLREGION;
}

// ---- Openings ----

void CRoom::collectEdgeOpenings()
{
    for (int i = 0; i < relatedWalls.size() && i < nodeCount; ++i) {
        CWall* wall = relatedWalls[i];
        if (!wall)
            continue;
        const CPlanPoint& a = nodes[size_t(i)];
        const CPlanPoint& b = nodes[size_t(i) + 1];
        wall->collectOpeningsBetween(this, sideFlags[size_t(i)], a.x, a.y, b.x, b.y);
    }
}

bool CRoom::edgesShareWall(const CPlanPoint p[3]) const
{
    if (!p)
        return false;
    const auto wallUnder = [](const CPlanPoint& a, const CPlanPoint& b) -> CWall* {
        if (!g_house)
            return nullptr;
        // The midpoint is tested because the ends of an edge lie at corners, where the footprints
        // of several walls can meet. Where footprints overlap, the first wall in the house's list
        // wins.
        const CPlanPoint mid = edgeMidpoint(a, b);
        for (CWall* wall : g_house->walls) {
            if (!wall)
                continue;
            CPlanPoint corners[4];
            wall->getCorners(corners);
            if (Utils::pointInQuad(mid.x, mid.y, corners))
                return wall;
        }
        return nullptr;
    };
    return wallUnder(p[0], p[1]) == wallUnder(p[1], p[2]);
}

// ---- Record ----

bool CRoom::writeRecord(std::FILE* file) const
{
    // readRecord expects this order: name, node count, x and y of each node, path. The closing
    // node is left out, since setPolygon adds it again. A failed write can leave part of the
    // record in the file.
    if (!ElementRecord::writeText(file, name.toUtf8()) || !ElementRecord::writeInt32(file, nodeCount))
        return false;
    for (int i = 0; i < nodeCount; ++i) {
        if (!ElementRecord::writeInt32(file, nodes[size_t(i)].x) || !ElementRecord::writeInt32(file, nodes[size_t(i)].y))
            return false;
    }
    return ElementRecord::writeText(file, ElementRecord::storedPath(texturePath));
}

bool CRoom::readRecord(std::FILE* file)
{
    // Far more nodes than any plan holds; a larger count is a broken record.
    constexpr std::int32_t maxNodes = 100000;
    QByteArray storedName;
    std::int32_t count = 0;
    if (!ElementRecord::readText(file, &storedName) || !ElementRecord::readInt32(file, &count) || count < 0 ||
        count > maxNodes)
        return false;
    std::vector<CPlanPoint> points;
    // The reservation is capped so that a wrong count in a short file takes little memory before
    // the reads fail; longer lists simply grow.
    points.reserve(size_t(std::min<std::int32_t>(count, 4096)));
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t x = 0, y = 0;
        if (!ElementRecord::readInt32(file, &x) || !ElementRecord::readInt32(file, &y))
            return false;
        points.emplace_back(x, y);
    }
    QByteArray storedPath;
    QString path;
    if (!ElementRecord::readText(file, &storedPath) || !ElementRecord::pathFromStored(storedPath, &path))
        return false;
    // The room is touched only from here on, after the last read has succeeded. The points are
    // thinned again, so nodeCount may end up below the stored count.
    name = ElementRecord::decodeName(storedName);
    setPolygon(count, points.data());
    // This has to come before the path is set, because it clears it. Just the path is restored
    // here; no texture is requested.
    releaseTexture();
    if (!path.isEmpty())
        texturePath = QStringLiteral(".") + path;
    return true;
}
