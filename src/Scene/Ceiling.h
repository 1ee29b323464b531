#pragma once
#include "Scene/HomeObject.h"
#include "Scene/Material.h"
#include "plan/PlanPoint.h"
#include "plan/Rgn.h"
#include "records/MaterialInfo.h"
#include "texture/TextureHandle.h"

#include <QList>
#include <QString>

#include <vector>

class CTexture;

// The ceiling of one room (kind 11127, set by the house): the room polygon
// triangulated at the ceiling height, facing down, with tiles of tileWidth x
// tileHeight laid from the polygon's minimum corner, and the number of tiles the bill
// of materials needs.
//
// The ceiling keeps its own copy of the polygon and of the room's region (the plan
// region of CHomeObject), so it never refers into a room that room detection may
// delete.
class CCeiling : public CHomeObject
{
public:
    CCeiling();
    ~CCeiling() override;

    CCeiling(const CCeiling&) = delete;
    CCeiling& operator=(const CCeiling&) = delete;

    // Copies the points and the region, stores the height and triangulates the ring.
    void setPolygon(const CPlanPoint* points, int count, const CRgn& region, int height);
    // The same, taking the triangles the same points were cut into already (a room's floor
    // and ceiling share its outline).
    void setPolygon(const CPlanPoint* points, int count, const CRgn& region, int height,
                    const std::vector<int>& triangulated);
    // The mesh at y = height, normal (0, -1, 0), and tileCount. With a tile size of 0
    // (no material yet) the count and the texture coordinates are 0.
    void buildMesh();
    // tileCount now, and the mesh on first use (finishDeferredMesh): for the ceilings room
    // detection makes.
    void deferMesh();
    // Smallest x and smallest z over the polygon, each taken separately (0, 0 without
    // points). Null: nothing.
    void minCorner(int out[2]) const;
    int pointCount() const { return static_cast<int>(polygon.size()); }
    // One GL_TRIANGLES batch of the vertex stream without face culling; the GL state is
    // saved and restored (pick pass).
    void drawTriangles() const;
    // The plan rectangle of the mesh, (max x, max z), (max x, min z), (min x, min z),
    // (min x, max z), truncated toward zero, and the drop height (the ceiling's height
    // less 5). False, writing nothing, when there is no mesh.
    bool boundingRect(CPlanPoint out[4], double& dropHeight) const;

    // n < 4 (or no points): nothing; else the first four points become the corners.
    void setCorners(const CPlanPoint* points, int n);
    void getCorners(CPlanPoint out[4]) const;

    // When path differs from the current one: drops the held texture, stores path and
    // takes (one use of) the texture manager's texture for it, if any, tiled for the
    // product applied (the default tile size without one).
    void setTexture(const QString& path, const MaterialInfo* product = nullptr);
    QString texturePath() const { return m_texturePath; }
    CTexture* texture() const { return m_texture.get(); }

    // ---- Data ----
    // A stored outline that nothing else reads.
    CPlanPoint corners[4];
    // Tile size along x and z, cm; 0 until a ceiling material is applied.
    double tileWidth = 0.0;
    double tileHeight = 0.0;
    // Index triples into polygon.
    std::vector<int> triangles;
    // The room's node ring (this ceiling's own copy).
    std::vector<CPlanPoint> polygon;
    MATERIAL3D ceilingMaterial;
    // Cleared by the house on an old ceiling whose look a new ceiling took over.
    bool unclaimed = true;
    // Height above the plan level, cm.
    double height = 0.0;
    // Room area, cm² (set by the house).
    double area = 0.0;
    int tileCount = 0;
    QList<MaterialInfo> products;

private:
    void buildDeferredMesh() override { buildMesh(); }
    // tileCount for the area and the tile size.
    void countTiles();
    void releaseTexture();

    QString m_texturePath;
    TextureHandle m_texture;
};
