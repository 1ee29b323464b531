#pragma once
#include "Scene/HomeObject.h"
#include "Scene/Material.h"
#include "plan/PlanPoint.h"
#include "plan/Rgn.h"
#include "records/MaterialInfo.h"
#include "texture/TextureHandle.h"

#include <QList>
#include <QString>
#include <QVector>

#include <cstdio>
#include <vector>

class CTexture;
class CWall;

// A horizontal surface of the house, in one of two roles:
//
// - The ground slab: the one floor the house document makes with itself. Its four
//   corners are fitted around the walls with a margin of 500 cm (fitToWalls) and it
//   carries a two-triangle mesh 2 cm below the plan level (buildGroundMesh). Its
//   draw() is the ground's pick surface.
// - A room floor (kind 11125, set by the house): the room polygon triangulated 1 cm
//   above the plan level (setPolygon, buildTiledMesh), with tiles of tileWidth x
//   tileHeight laid from the polygon's minimum corner and turned by tileAngle.
//
// The floor keeps its own copy of the polygon and of the room's region, so it never
// refers into a room that room detection may delete.
//
// Nothing here is locked: the house document's lock covers floors.
class CFloor : public CHomeObject
{
public:
    CFloor();
    ~CFloor() override;

    CFloor(const CFloor&) = delete;
    CFloor& operator=(const CFloor&) = delete;

    // Position and rotation 0, scale 1.
    void updateTransform() override;
    // The ground pick surface: one quad at y = -1 through the corners pushed 100000
    // outward, unlit and without face culling.
    void draw() override;

    // ---- Ground slab ----
    // n < 4 (or no points): nothing; else the first four points become the corners.
    void setCorners(const CPlanPoint* points, int n);
    void getCorners(CPlanPoint out[4]) const;
    // Corners around the house's walls (g_house; none without a house).
    void fitToWalls();
    // Corners around the end points of the given walls widened by 500 on each side,
    // or (-500, -500)..(500, 500) without walls; ordered (min x, min z), (min x, max z),
    // (max x, max z), (max x, min z).
    void fitToWalls(const QVector<CWall*>& walls);
    // Two triangles at y = -2 over the corners with material "floormat"; texture
    // coordinate (x / tileWidth, z / tileHeight) (0 along an axis whose size is 0).
    void buildGroundMesh(double tileWidth, double tileHeight);

    // ---- Room floor ----
    // Copies the points and the region, triangulates the ring and puts the tile angle back
    // to 0; the points are measured for the tiles when the mesh is built.
    void setPolygon(const CPlanPoint* points, int count, const CRgn& region);
    // The tiled mesh at y = 1 and tileCount, every used point measured from the minimum
    // corner first. With a tile size of 0 (no material yet) the count and the texture
    // coordinates are 0.
    void buildTiledMesh();
    // tileCount now, and the tiled mesh on first use (finishDeferredMesh): for the floors
    // room detection makes.
    void deferTiledMesh();
    // tileAngle += pi/4 (single precision), wrapping at 2 pi; eight turns give exactly 0.
    // The caller rebuilds the mesh.
    void rotateTiles45();
    double tileAngle() const { return m_tileAngle; }
    // The house copies the angle of an old floor whose look a new one takes over.
    void setTileAngle(double radians) { m_tileAngle = radians; }
    // Smallest x and smallest z over the polygon, each taken separately (0, 0 without
    // points). Null: nothing.
    void minCorner(int out[2]) const;
    int pointCount() const { return static_cast<int>(polygon.size()); }
    // One GL_TRIANGLES batch of the vertex stream, no state changes (pick pass).
    void drawTriangles() const;

    // ---- Texture ----
    // When path differs from the current one: drops the held texture, stores path and
    // takes (one use of) the texture manager's texture for it, if any, tiled for the
    // product applied (the default tile size without one).
    void setTexture(const QString& path, const MaterialInfo* product = nullptr);
    QString texturePath() const { return m_texturePath; }
    CTexture* texture() const { return m_texture.get(); }

    // ---- Shadows ----
    // Stores the flag; on: face planes, then edge neighbours (pairwise); off: marks the
    // shadow volumes as not built.
    void setShadowsEnabled(bool on);
    void computeShadowPlanes();
    void computeConnectivity();

    // ---- Ground slab record ----
    // Corners, then the texture path below the working folder. False on a write error.
    bool writeRecord(std::FILE* file) const;
    // False, with the floor unchanged, for a short record, a path length outside
    // 0..1023 or a path that would leave the working folder.
    bool readRecord(std::FILE* file);

    // ---- Data ----
    CPlanPoint corners[4];
    // Material of the ground slab's mesh.
    MATERIAL3D groundMaterial;
    // Size of one tile along u and v, cm; 0 until a floor material is applied.
    double tileWidth = 0.0;
    double tileHeight = 0.0;
    // Index triples into polygon.
    std::vector<int> triangles;
    // The room's node ring (this floor's own copy).
    std::vector<CPlanPoint> polygon;
    // Per polygon point: distance and direction (atan2(dz, dx)) from the minimum corner, as
    // the last mesh built measured them (empty after setPolygon until then).
    QVector<double> vertexDistance;
    QVector<double> vertexAngle;
    // Material of a room floor's tiled mesh.
    MATERIAL3D floorMaterial;
    // Cleared by the house on an old floor whose look a new floor took over.
    bool unclaimed = true;
    // Room area, cm² (set by the house).
    double area = 0.0;
    int tileCount = 0;
    // The floor's own copy of its room's region, compared by the house. It hides the
    // plan region of CHomeObject, which floors leave unset.
    CRgn region;
    QList<MaterialInfo> products;
    int spliceType = 0;
    bool shadowsEnabled = false;

private:
    void buildDeferredMesh() override { buildTiledMesh(); }
    // tileCount for the area and the tile size.
    void countTiles();
    // vertexDistance and vertexAngle of every point of a triangle.
    void measurePoints();
    void releaseTexture();

    QString m_texturePath;
    TextureHandle m_texture;
    double m_tileAngle = 0.0;

protected:
    bool planCornerPoints(float out[8]) const override;
};
