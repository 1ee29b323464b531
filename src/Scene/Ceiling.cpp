/*
 * Turns a room outline into a flat, downward-facing triangle mesh and works out the tile count
 * that goes with it. setPolygon stores the outline and its index triples, buildMesh expands them
 * into the vertex stream, and drawTriangles and boundingRect read that stream alone. The outline,
 * area and tile size must therefore be set before the mesh is built, and a later change shows only
 * after buildMesh runs again.
 */
#include <GL/glew.h>

#include "Scene/Ceiling.h"

#include "texture/Texture.h"
#include "texture/TextureMan.h"
#include "Scene/TileCount.h"
#include "Scene/Utils.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

int clampedToInt(float value)
{
    // Written in this negated form, the test also catches NaN, which gives INT_MIN instead of
    // reaching the cast. INT_MAX rounds up to 2147483648 as a float, so whatever passes both tests
    // fits an int.
    if (!(value > static_cast<float>(INT_MIN)))
        return INT_MIN;
    if (!(value < static_cast<float>(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(value);
}

} // namespace

CCeiling::CCeiling()
{
    setCategory(CategoryBuildingElement);
    setKind(KindCeiling);
    materialApplied = false;
    textureIds = CTextureIdTable(20);
    textureCount = 0;
}

CCeiling::~CCeiling()
{
    releaseTexture();
}

void CCeiling::setPolygon(const CPlanPoint* points, int count, const CRgn& roomRegion, int ceilingHeight,
                          const std::vector<int>& triangulated)
{
    if (!points || count < 0)
        count = 0;
    polygon.assign(points, points + count);
    height = ceilingHeight;

    // An independent copy: the room may release its region while the ceiling lives on.
    if (region.createRectRgn(0, 0, 0, 0))
        region.copyRgn(&roomRegion);
    // The triples are not checked against the point count here; buildMesh does that.
    triangles = triangulated;
}

void CCeiling::setPolygon(const CPlanPoint* points, int count, const CRgn& roomRegion, int ceilingHeight)
{
    if (!points || count < 0)
        count = 0;
    std::vector<int> ring(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        ring[static_cast<size_t>(i)] = i;
    std::vector<int> cut;
    // Whatever triangles were made stay, whether or not the whole polygon was cut.
    Utils::triangulate(points, count, ring, cut);
    setPolygon(points, count, roomRegion, ceilingHeight, cut);
}

void CCeiling::countTiles()
{
    const double tileArea = tileWidth * tileHeight;
    // A room of 120000 cm² with 50 x 50 tiles passes 120000 / 2500 + 1 = 49 to tileCountOf.
    tileCount = tileArea > 0.0 ? tileCountOf(area / tileArea + 1.0) : 0;
}

void CCeiling::deferMesh()
{
    leaveMeshForFirstUse();
    countTiles();
}

void CCeiling::buildMesh()
{
    resetMesh();
    countTiles();

    int corner[2];
    minCorner(corner);
    reserveVertices(triangles.size());
    beginPrimitive(GL_TRIANGLES);
    normal3f(0.0f, -1.0f, 0.0f);
    setMaterial(ceilingMaterial);
    const int count = pointCount();
    const auto valid = [&](int v) { return v >= 0 && v < count; };
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        // One index outside the polygon drops its whole triangle, so the vertices stay in groups
        // of three.
        if (!valid(triangles[i]) || !valid(triangles[i + 1]) || !valid(triangles[i + 2]))
            continue;
        for (size_t k = i; k < i + 3; ++k) {
            const CPlanPoint& p = polygon[static_cast<size_t>(triangles[k])];
            // Measuring from the minimum corner starts the tiling there. Plan y becomes z in the
            // scene.
            texCoord2d(perTile(p.x - corner[0], tileWidth), perTile(p.y - corner[1], tileHeight));
            vertex3d(p.x, height, p.y);
        }
    }
    endPrimitive();
}

void CCeiling::minCorner(int out[2]) const
{
    if (!out)
        return;
    out[0] = out[1] = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        // The two minima may come from different points: (0, 50) and (50, 0) give (0, 0), which
        // need not lie on the outline.
        if (i == 0 || polygon[i].x < out[0])
            out[0] = polygon[i].x;
        if (i == 0 || polygon[i].y < out[1])
            out[1] = polygon[i].y;
    }
}

void CCeiling::drawTriangles() const
{
    glPushAttrib(0xFFFFF);
    glDisable(GL_CULL_FACE);
    glBegin(GL_TRIANGLES);
    for (size_t i = 0; i + 2 < vertices.size(); i += 3)
        glVertex3fv(&vertices[i]);
    glEnd();
    glDisable(GL_CULL_FACE);
    glPopAttrib();
}

bool CCeiling::boundingRect(CPlanPoint out[4], double& dropHeight) const
{
    if (!out || vertices.size() < 3)
        return false;
    float minX = vertices[0], maxX = vertices[0];
    float minZ = vertices[2], maxZ = vertices[2];
    for (size_t i = 3; i + 2 < vertices.size(); i += 3) {
        minX = std::min(minX, vertices[i]);
        maxX = std::max(maxX, vertices[i]);
        minZ = std::min(minZ, vertices[i + 2]);
        maxZ = std::max(maxZ, vertices[i + 2]);
    }
    out[0] = CPlanPoint(clampedToInt(maxX), clampedToInt(maxZ));
    out[1] = CPlanPoint(clampedToInt(maxX), clampedToInt(minZ));
    out[2] = CPlanPoint(clampedToInt(minX), clampedToInt(minZ));
    out[3] = CPlanPoint(clampedToInt(minX), clampedToInt(maxZ));
    // buildMesh puts every vertex at one height, so the first one serves: 280 gives 275.
    dropHeight = static_cast<double>(vertices[1]) - 5.0;
    return true;
}

void CCeiling::setCorners(const CPlanPoint* points, int n)
{
    if (!points || n < 4)
        return;
    std::copy_n(points, 4, corners);
}

void CCeiling::getCorners(CPlanPoint out[4]) const
{
    if (out)
        std::copy_n(corners, 4, out);
}

void CCeiling::setTexture(const QString& path, const MaterialInfo* product)
{
    // Returning here keeps the held use instead of taking another. A path for which there is no
    // texture is stored too, so setting it again makes no new request.
    if (path == m_texturePath)
        return;
    releaseTexture();
    m_texturePath = path;
    m_texture = TextureHandle::request(CTextureMan::instance(), path, product);
}

void CCeiling::releaseTexture()
{
    m_texturePath.clear();
    m_texture.reset();
}
