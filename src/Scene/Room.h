#pragma once
#include "Scene/HomeObject.h"
#include "Scene/Material.h"
#include "plan/PlanPoint.h"
#include "plan/Rgn.h"
#include "math/CVector3.h"
#include "texture/TextureHandle.h"

#include <QList>
#include <QString>
#include <QVector>

#include <cstdio>
#include <functional>
#include <vector>

class CCarpet;
class CCeiling;
class CFloor;
class CFurniture;
class CTexture;
class MaterialInfo;
class CWall;

// ---- Polygon operations of the room (integer plan points) ----

// (bx - ax)(cy - by) - (by - ay)(cx - bx) in 64-bit integers: positive for a left turn
// a -> b -> c in the plan's (x, y) axes.
double turnCross(int ax, int ay, int bx, int by, int cx, int cy);
// The first ear (positions a, b, c of idx) of the polygon pts[idx[0..m-1]]: a vertex
// that does not turn against `positive` (straight vertices are accepted) and whose
// triangle holds no other remaining vertex, not even on its border. 0 with an ear,
// 1 without (always for m = 3).
int findEar(const CPlanPoint* pts, const int* idx, int m, int ear[3], bool positive);
// Ear clipping of a simple polygon of n >= 4 points into dst: three indices per ear,
// then the remaining vertices as one last group (a triangle, or a fan when no ear was
// left). Ears turn the way the polygon turns (the sign of its area). Does nothing for
// fewer points or null arguments.
void earClip(const CPlanPoint* pts, int n, std::vector<int>& dst, int* indexCount, int* triangleCount);
// The ear search that probes inside the polygon instead (nothing uses it). With a
// region, the midpoint of the candidate's outer points decides; without one, points
// along the candidate's diagonal are tested against the remaining polygon. 0 with an
// ear, 1 without; needs at least 4 points.
int findEarInRegion(const CPlanPoint* pts, const int* idx, int m, int ear[3], const CRgn* region);
// Ear clipping on findEarInRegion; stops when fewer than 3 points remain.
void earClipInRegion(const CPlanPoint* pts, int n, std::vector<int>& dst, int* indexCount, int* triangleCount,
                     const CRgn* region = nullptr);

// What relating a room to its walls needs of a wall: its footprint's corners, its
// direction and half thickness, and the wall that an edge is then related to. Room
// detection relates rooms to such copies, made while it holds the document lock, so that
// it can work without the lock.
struct RoomWallGeometry
{
    CWall* wall = nullptr;
    CPlanPoint corners[4];
    double direction[2] = {0.0, 0.0};
    int halfThickness = 0;
};

// What relating a room's edges to walls finds (see CRoom::relateWalls), apart from any
// room: room detection compares it with a house room's before it makes a room of it.
struct RoomRelation
{
    // Per edge: the position in the walls of the edge's wall, -1 for none.
    std::vector<int> match;
    // Per edge, as CRoom::sideFlags.
    std::vector<int> sideFlags;
    // Closed (one point more than edges), as CRoom::innerOutline.
    std::vector<CPlanPoint> innerOutline;
    double area = 0.0;
    // The wall search's list and each edge's move off its wall, kept for the next room.
    std::vector<int> candidates;
    std::vector<float> moves;
};

// One room of the floor plan: a closed polygon found by room detection from the walls,
// with the wall under each edge, the side of that wall on which the room lies, an
// outline along the inner wall faces, a triangulation, an area, and the floor and
// ceiling that the house builds for it.
//
// Every per-edge list (relatedWalls, sideFlags, innerOutline, and the house's edgeFrom,
// edgeTo and edgeCorners, eight numbers an edge) has one entry per edge of nodes; an edge
// that no wall bounds has a null related wall, and every reader skips it.
class CRoom : public CHomeObject
{
public:
    CRoom();
    // A room over a region made already (shared, as setShapedPolygon takes it), for a room
    // that takeRelation completes at once: its inner region is null until then.
    explicit CRoom(const CRgn& outlineRegion);
    ~CRoom() override;

    CRoom(const CRoom&) = delete;
    CRoom& operator=(const CRoom&) = delete;

    // Pick drawing: the floor's triangles at height 1 under the name 1000, then the face
    // strip of each edge's wall under the edge index.
    void draw() override;
    // The plan overlay: the floor's triangles at height 1 in grey, unlit.
    void drawFloorFill();

    // Thins the points (a point within 5 of the input point before it is dropped, and a
    // closing point within 5 of the first), removes straight points from the outline,
    // and builds the region, the triangulation and the area. A polygon that thins to
    // fewer than 3 points empties the room; one that is straight throughout keeps its
    // nodes without an outline. In both cases region, triangulation and area stay.
    void setPolygon(int n, const CPlanPoint* pts);
    // Relates every edge to the first wall that runs along it and whose footprint holds
    // the edge's midpoint (printing a line-896 report for an edge without one), takes the
    // side of each wall that faces the room from the polygon's orientation (the room lies
    // on the left of every edge of a counter-clockwise polygon), builds the inner outline
    // and its region, and measures the room's area inside the inner outline.
    void relateWalls(const QVector<CWall*>& walls);
    // The same on copies of the walls' geometry. nearWalls(p, out) fills out with the
    // positions in walls, ascending, of every wall whose footprint may hold p (all of them
    // will do); the first of those that qualifies is the edge's wall, as above.
    using NearWalls = std::function<void(const CPlanPoint&, std::vector<int>&)>;
    void relateWalls(const std::vector<RoomWallGeometry>& walls, const NearWalls& nearWalls);
    // relateWalls without a room and without its report: the relation of the polygon
    // nodes[0..edges] (closed) to the walls.
    static void relateEdges(const CPlanPoint* nodes, int edges, const std::vector<RoomWallGeometry>& walls,
                            const NearWalls& nearWalls, RoomRelation& relation);
    // relateWalls' report lines for the edges of a relation that no wall bounds.
    static void reportUnrelatedEdges(const std::vector<int>& match, int wallCount);
    // Takes the relation of this room's nodes found by relateEdges (match, sideFlags and
    // innerOutline hold nodeCount, nodeCount and nodeCount + 1 entries) and builds the
    // inner outline's region.
    void takeRelation(const int* match, const int* flags, const CPlanPoint* inner, double innerArea,
                      const std::vector<RoomWallGeometry>& walls);
    // setPolygon's thinning and straight-point removal without a room: the nodes and the
    // outline, each closed, each left empty when fewer than 3 points remain.
    static void shapePolygon(int n, const CPlanPoint* pts, std::vector<CPlanPoint>& shapedNodes,
                             std::vector<CPlanPoint>& shapedOutline);
    // setPolygon on what shapePolygon made of the points (nodeCount and outlineCount
    // points, each list closed). outlineRegion, when given, is the outline's region made
    // already; the room shares it.
    void setShapedPolygon(const CPlanPoint* shapedNodes, int shapedNodeCount, const CPlanPoint* shapedOutline,
                          int shapedOutlineCount, const CRgn* outlineRegion = nullptr);
    bool hasSameRegion(const CRoom* other) const;
    // Equal regions and the same wall at every edge.
    bool isSameRoom(const CRoom* other) const;

    // out null: *count = nodeCount. Else copies min(*count, nodeCount) nodes (none for
    // *count <= 0) and lowers *count to nodeCount when it was larger.
    void getPoints(int* count, CPlanPoint* out) const;
    // Copies the nodeCount points of the inner outline (when it has them); returns
    // nodeCount.
    int getInnerOutline(CPlanPoint* out) const;
    // The floor area (cm²) that quantities and the person see: inside the inner outline
    // once the walls are related (see relateWalls), the polygon's area before.
    double getArea() const { return area; }
    // The area of the polygon through the wall axes.
    double getAxisArea() const { return axisArea; }
    // Half the sum of |turnCross| over the triangles, the last group taken as a fan: the
    // polygon's area, into axisArea and area.
    void computeArea();
    void setCeilingHeight(int height) { ceilingHeight = height; }
    int getCeilingHeight() const { return ceilingHeight; }
    QString getName() const { return name; }
    void setName(const QString& newName) { name = newName; }

    // Gives the floor floorMaterial and the floor tile size, shows it once in the scene
    // manager's list (and in the house's shown floors the first time it gets a
    // material), moves it to the end of the list and rebuilds its mesh. No floor: nothing.
    void applyFloorMaterial();
    // Gives the ceiling the house's working texture under a new material name and the
    // ceiling tile size, moves it to the end of the drawing list and rebuilds it. No
    // working texture or no ceiling: nothing.
    void applyCeilingMaterial();

    // Takes (one use of) a texture for path, tiled for the product applied (null: the
    // default tile size).
    void setTexturePath(const QString& path, const MaterialInfo* product = nullptr);
    QString getTexturePath() const { return texturePath; }
    CTexture* getTexture() const { return texture.get(); }
    void releaseTexture();
    // Smallest x and smallest y of the nodes (0, 0 without nodes). Null: nothing.
    void getMinCorner(int out[2]) const;
    // Floors and ceilings are built by the house: nothing to do here.
    void buildMesh() {}

    // ---- Edge parts ----
    // The plan region of the wall part along edge j, the polygon (ALTERNATE fill) of its
    // face corners in edgeCorners; null for an edge without a wall part or past the last.
    // Made on first use and kept by the room until forgetEdgeRegions: detection makes rooms
    // by the thousand, and nothing it does needs these regions. Document lock held.
    const CRgn& edgeRegion(int j) const;
    // Releases the edge regions made (for edges measured anew).
    void forgetEdgeRegions();

    // ---- Carpets ----
    void addCarpet(CCarpet* carpet);
    void removeCarpet(CCarpet* carpet);
    // A carpet of that size centred at position (relative to node 0), owned by the room;
    // null for a room without nodes.
    CCarpet* createCarpet(float width, float depth, CVector3 position, const QString& texturePath);
    // Whether the width x depth rectangle centred at `centre` lies wholly in the room.
    bool fitsInRoom(float width, float depth, CVector3 centre) const;

    // Relates each edge's wall's openings to this room.
    void collectEdgeOpenings();
    // Whether the segments p0-p1 and p1-p2 lie on the same wall of the house (or both
    // on none).
    bool edgesShareWall(const CPlanPoint p[3]) const;

    // ---- Room record ----
    bool writeRecord(std::FILE* file) const;
    // False, with the room unchanged, for a short record, a name or path of 1024 bytes
    // or more, or a node count that does not fit the record.
    bool readRecord(std::FILE* file);

    // ---- Data ----
    // The wall under each edge (edge i runs from node i to node i + 1); null: none.
    QVector<CWall*> relatedWalls;
    // Per edge: 1 when the room lies on face 1 of the edge's wall, 0 on face 2 (or no wall).
    std::vector<int> sideFlags;
    QList<CFurniture*> furniture;
    QVector<CHomeObject*> openings;
    // Outline along the inner wall faces, closed (nodeCount + 1 points).
    std::vector<CPlanPoint> innerOutline;
    CRgn innerRegion;
    // The thinned polygon, closed (nodeCount + 1 points, none for an empty room).
    std::vector<CPlanPoint> nodes;
    int nodeCount = 0;
    // nodes without straight points, closed (outlineCount + 1 points).
    std::vector<CPlanPoint> outline;
    int outlineCount = 0;
    // Ear-clipping result over outline.
    std::vector<int> triangleIndices;
    int indexCount = 0;
    int triangleCount = 0;
    // Per edge, filled by the house: the distances along the wall where the wall part along
    // the edge begins and ends, and eight numbers, the face corners of that part (zeros for
    // an edge without a wall part); its region is edgeRegion.
    QVector<double> edgeFrom;
    QVector<double> edgeTo;
    std::vector<int> edgeCorners;
    // Floor area, and the area of the polygon through the axes (see getArea).
    double area = 0.0;
    double axisArea = 0.0;
    QString name;
    // Owned.
    std::vector<CCarpet*> carpets;
    int ceilingHeight = 0;
    MATERIAL3D floorMaterial;
    // The walls papered per edge by the room wall-paper handler of the 3D view. The paper
    // itself is the wall face's material: a room keeps no material per edge (twenty of
    // them made every room, and detection makes every room anew, some 12 KB heavier).
    static constexpr int maxEdgeMaterials = 20;
    CWall* edgeMaterialWalls[maxEdgeMaterials] = {};
    // Built and owned by the house.
    CFloor* floor = nullptr;
    double floorTexWidth = 0.0;
    double floorTexHeight = 0.0;
    CCeiling* ceiling = nullptr;
    MATERIAL3D ceilingMaterial;
    double ceilingTexWidth = 0.0;
    double ceilingTexHeight = 0.0;

private:
    void drawFloorTriangles() const;

    // The regions edgeRegion made, per edge (null where none was asked for).
    mutable QVector<CRgn> m_edgeRegions;

    TextureHandle texture;
    QString texturePath;
};
