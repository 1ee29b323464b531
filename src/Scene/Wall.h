#pragma once
#include <GL/glew.h>

#include "Scene/HomeObject.h"
#include "Scene/Material.h"
#include "plan/PlanPoint.h"
#include "records/MaterialInfo.h"

#include <QList>
#include <QVector>

#include <cstdint>
#include <cstdio>
#include <memory>

class CRoom;
struct t3DFace;
class CWallDoor;
class CWallOpening;
class CWallWindow;
class QOpenGLWidget;

// One straight wall of the floor plan: a segment between two integer plan points with
// a thickness and a height. Its footprint is the quadrilateral c0, c1, c2, c3 (c4 = c0
// closes the ring): c0 and c1 lie on the start cut, c2 and c3 on the end cut, c0 and c3
// on face 1, c1 and c2 on face 2.
//
// Face 1 is the long side through c0 and c3, outward plan normal (sin, -cos) for the
// direction (cos, sin); face 2 the side through c1 and c2, normal (-sin, cos). Where a
// side number is passed, 1 means face 1 and 0 means face 2.
//
// The wall owns up to maxOpenings doors and windows, listed in the order in which they
// lie along the wall. `openingBounds` holds [0, s1, e1, ..., sn, en, length]: the start
// and end distance of each opening from the start point, then the length. Openings are
// also in the scene manager's drawing list and in the opening lists of the rooms beside
// them; whatever takes an opening out of a wall for good also takes it out of those.
//
// Plan point (x, y) is the scene point (x, 0, y); all lengths are centimetres; every
// float-to-int conversion truncates toward zero.
//
// Threads: no lock is taken here; callers hold the document lock (Scene/DocumentLock.h)
// around every change.
class CWall : public CHomeObject
{
public:
    static constexpr int maxOpenings = 10;
    static constexpr int boundCount = 2 * maxOpenings + 2;
    // Coordinates beyond this (in absolute value) make a wall invalid.
    static constexpr int coordinateLimit = 50000;
    // Tile size that marks a face or band as not tiled.
    static constexpr double untiled = 10000.0;

    // A new wall takes the next number of the house's wall counter.
    CWall();
    // Copy of w's geometry and settings. Mode 0: no openings. Any other mode: the copy
    // gets deep copies of w's openings (new objects placed on the copy, neither in the
    // drawing list nor in any room nor in the bill; w keeps its own). Mode 1 keeps w's
    // number; any other mode takes a new one.
    CWall(const CWall& w, int mode);
    // Deletes the openings still listed (see deleteAllOpenings).
    ~CWall() override;

    CWall(const CWall&) = delete;
    CWall& operator=(const CWall&) = delete;

    // ---- Geometry ----
    // which = 2: square cuts at both ends; 0: at the start only; 1: at the end only;
    // anything else keeps the cuts and corners.
    void setEndPoints(const CPlanPoint pts[2], int which);
    bool isValid() const;
    // which 0 = start, 1 = end; other values write nothing.
    void getEndPoint(int which, CPlanPoint* out) const;
    void getEnd(int which, CPlanPoint* out) const;
    void getEndXY(int which, int out[2]) const;
    // c0..c3.
    CPlanPoint* getCorners(CPlanPoint out[4]) const;
    void getDirection(double out[2]) const;
    double getLength() const { return length; }
    int getHalfThickness() const { return halfThickness; }
    int getHeight() const { return height; }
    // Stores the height only (callers rebuild the mesh).
    void setHeight(int h) { height = h; }
    // Recomputes the corners from the stored cut directions at distance h and re-places
    // every opening. Mitre scaling is left to the joint computation.
    void setHalfThickness(int h);
    // End cuts (end 0 = start, 1 = end; other values are ignored).
    void setSideSlope(const double dir[2], int end);
    void setSideSlopeOffset(const double dir[2], double offset, int end);
    void setMitreSlope(double dx, double dy, int end);
    // Cuts one end (0 start, 1 end) from the corner on face 1 to the corner on face 2, given
    // unrounded: each corner goes to the nearest grid point and the cut runs along
    // face1 - face2. The corners need not lie symmetrically about the end point (a joint of
    // walls of unequal thickness). Coincident or non-finite corners change nothing.
    void setCutCorners(int end, const double face1[2], const double face2[2]);
    void setMainWall(bool on) { isMainWall = on; }
    // Length 0 and an empty rectangular plan region.
    void resetFootprint();
    // Snaps the direction from -> to to the nearest of `steps` equal angles.
    static void snapAngle(const CPlanPoint& from, CPlanPoint& to, int steps);
    // Footprint of the part between two distances along the wall: face 1 at from, face 2
    // at from, face 2 at to, face 1 at to, as (x, y) pairs. At the wall's own ends these
    // are its corners.
    void getSectionCorners(double from, double to, int out[8]) const;
    void updateTransform() override;

    // ---- Picking and drawing (immediate mode; a GL context must be current) ----
    // Inside the footprint and not on a door.
    bool hitTest(int x, int y) override;
    // Inside the footprint, openings ignored.
    bool containsPoint(int x, int y) override;
    // The wall as a closed block: top, start cap, end cap, face 1, face 2 (5 quads).
    void drawPickBlock();
    // Top, caps and both faces with the openings cut out.
    void draw() override;
    virtual void drawOutline(QOpenGLWidget* w);
    // One face between two distances along the wall, the openings cut out.
    void drawFaceStrip(int side, double from, double to);
    void drawFaceQuad(int side, double from, double to, double bottom, double top);
    // The same strip emitted into this object's mesh (texture coordinates: distance
    // along the wall / tileW, height / tileH).
    void buildFaceStrip(int side, double from, double to, float tileW, float tileH);
    void buildFaceQuad(int side, double from, double to, double bottom, double top,
                       float tileW, float tileH);

    // Rebuilds tile counts, area, the mesh and the shadow model (wall face mesh). The three
    // arguments are the old interface's tile sizes, which nothing reads: callers give none.
    void buildMesh(int unused = 0, double unusedWidth = untiled, double unusedHeight = untiled);
    // One horizontal pass over both faces (face 1 between bottom1 and top1, face 2
    // between bottom2 and top2), cut around the openings, with the openings' reveals.
    // Call between beginPrimitive(GL_QUADS) and endPrimitive.
    void buildFaceMesh(int bottom1, int top1, int bottom2, int top2, MATERIAL3D material1,
                       MATERIAL3D material2, double tileWidth1, double tileHeight1,
                       double tileWidth2, double tileHeight2, double angle1, double angle2);

    // ---- Shadows (mesh model "CWALL") ----
    // Stores the flag. On: face planes and edge neighbours of the shadow model, computed
    // only when the mesh changed since they were last computed. Off: the shadow caches
    // are reset; the face data stays.
    void setShadowEnabled(bool on);
    void computeShadowPlanes();
    void computeConnectivity();
    // Appends a shadow model of a wall without openings (the footprint closes it).
    void buildPlainShadowModel();
    // The vertex stream as GL_TRIANGLES, three consecutive vertices a triangle.
    void drawTriangles();
    // Counts mesh rebuilds; the shadow data remembers the version it was computed for.
    unsigned int meshVersion = 0;

    // ---- Materials and textures ----
    void turnSide1Texture();
    void turnSide2Texture();
    double getSide1TextureAngle() const { return textureAngle[0]; }
    void setTag(int value) { tag = static_cast<std::uint16_t>(value); }
    int getTag() const { return tag; }

    // ---- Openings ----
    // Whether an opening of half width halfWidth fits in the free span under (x, y);
    // *pos receives the position to use (or only the projection when it does not fit).
    bool canPlaceOpening(int x, int y, double halfWidth, double* pos) const;
    // A new door or window inserted at pos; null when the wall is full.
    CWallDoor* addDoor(double pos, double halfWidth);
    CWallWindow* addWindow(double pos, double halfWidth, bool french);
    // An existing opening (taken out of another wall) put in at pos; false when full.
    bool insertDoor(double pos, CWallDoor* door);
    bool insertWindow(double pos, CWallWindow* window);
    // Drags a listed opening along the wall, 10 cm clear of its neighbours.
    void moveDoor(CWallDoor* door, int x, int y);
    void moveWindow(CWallWindow* window, int x, int y);
    // New half width of a listed opening from a plan point.
    void resizeDoor(CWallDoor* door, int x, int y);
    void resizeWindow(CWallWindow* window, int x, int y);
    // Takes op out of the list and its bounds out of the array, subtracts its bill items
    // from the house's model bill and takes it out of the drawing list. With deleteIt it
    // is also detached from its rooms and deleted; without, the room links are the
    // caller's (CHouse::detachOpening). Unlisted openings are left alone.
    void removeOpening(CHomeObject* op, bool deleteIt);
    // Detaches every opening from its rooms, then removes and deletes it.
    void removeAllOpenings();
    // Deletes every opening (detached from its rooms, out of the bill and the drawing
    // list); bounds [0, length].
    void deleteAllOpenings();
    // For each door (window): glPushName(list index), draw, glPopName. Return the number
    // of openings.
    int drawDoorPickNames();
    int drawWindowPickNames();
    CHomeObject* openingAt(int index) const;
    CHomeObject* openingAtPoint(int x, int y) const;
    int openingCount() const { return static_cast<int>(openings.size()); }
    // How many openings a new length would take away (setEndPoints discards the ones it no
    // longer holds): the end moves, or with startMoves the start.
    int openingsLostToLength(double newLength, bool startMoves) const;
    // Replaces this wall's openings by deep copies of other's (this wall's own are
    // deleted first).
    void copyOpenings(const CWall& other);
    // region := region minus every opening's footprint.
    void subtractOpeningFootprints(CRgn& region) const;
    // Distances along the wall of two plan points, the nearer the start first, snapped to
    // the ends within 5 half thicknesses.
    void projectSpan(int x1, int y1, int x2, int y2, double* from, double* to) const;
    // Relates the openings between two plan points to a room edge.
    void collectOpeningsBetween(CRoom* room, int side, int x1, int y1, int x2, int y2);

    // ---- Element file record (little-endian) ----
    bool writeRecord(FILE* file) const;
    // Reads a record written by writeRecord. Refuses (false, wall unchanged) a record
    // that is cut short, has more than maxOpenings openings, an opening kind other than
    // door or window, bounds that do not fit the length, or an opening record that does
    // not read.
    bool readRecord(FILE* file);

    // ---- Data ----
    CPlanPoint startPoint;
    CPlanPoint endPoint;
    int halfThickness = 15;
    double length = 0.0;
    CPlanPoint cornerPoints[5];
    double sideSlope[2][2] = {{0.0, 0.0}, {0.0, 0.0}};
    double direction[2] = {0.0, 0.0};
    int height = 300;
    MATERIAL3D baseMaterial;
    QVector<CHomeObject*> openings;
    double openingBounds[boundCount] = {};
    std::uint16_t tag = 0;
    int shadowsEnabled = 0;
    MATERIAL3D faceMaterial[2];
    MATERIAL3D stripMaterial;
    int id = 0;
    int tileCount[2] = {0, 0};
    double area = 0.0;
    QList<MaterialInfo> faceProducts[2];
    double texWidth[2] = {untiled, untiled};
    double texHeight[2] = {untiled, untiled};
    double texOffset[2] = {0.0, 0.0};
    double texOffsetAux[2] = {0.0, 0.0};
    int spliceType[2] = {0, 0};
    double textureAngle[2] = {0.0, 0.0};
    bool isMainWall = false;
    int skirtingHeight[2] = {0, 0};
    int corniceHeight[2] = {0, 0};
    MATERIAL3D skirtingMaterial[2];
    MATERIAL3D corniceMaterial[2];
    double skirtingTexWidth[2] = {untiled, untiled};
    double skirtingTexHeight[2] = {untiled, untiled};
    double corniceTexWidth[2] = {untiled, untiled};
    double corniceTexHeight[2] = {untiled, untiled};

protected:
    bool planCornerPoints(float out[8]) const override;

private:
    // Corners of one end from the stored cut at distance k.
    void setEndCorners(int end, double k);
    // Number of used bounds: 2n + 2.
    int usedBounds() const { return 2 * openingCount() + 2; }
    // The pieces along the wall that the span [from, to] reaches: first <= k < end, piece k
    // lying between bounds k and k + 1 (odd pieces are the openings).
    void boundsBetween(double from, double to, int* first, int* end) const;
    // Inside glBegin(GL_QUADS): the top and the two end faces of the wall's block.
    void emitTopAndEnds() const;
    // Distance along the wall of the projection of (x, y). With `forwardOnly`, points
    // behind the start give -1.
    double projectPoint(int x, int y, bool forwardOnly) const;
    int indexOfOpening(const CHomeObject* op) const;
    // Puts the pair [pos - w, pos + w] into the bounds and op into the list.
    void insertOpening(CHomeObject* op, double pos, double w);
    void moveOpening(CWallOpening* op, int x, int y);
    void resizeOpening(CWallOpening* op, int x, int y, double lowest, double highest);
    // Length-change rules of setEndPoints; openings taken out are discarded.
    void adjustOpeningsForLength(double oldLength, bool onlyStartMoved);
    // How many openings a change of length from fromLength to toLength takes away, by those
    // rules (the bounds as they are before the change).
    int openingsLost(double fromLength, double toLength, bool startMoves) const;
    // Detaches op from its rooms, subtracts its bill, takes it out of the drawing list
    // and deletes it. op must no longer be listed.
    static void discardOpening(CHomeObject* op);
    // Takes op out of the drawing list (every entry) and out of its selection.
    static void unlinkFromScene(CHomeObject* op);
    // Deep copy of an opening for a new host.
    static CHomeObject* cloneOpening(const CHomeObject* op, CWall* host);
    // The shadow model of the freshly built mesh, then the shadow flag applied.
    void buildShadowModel();
    // Mesh version and face array whose planes and neighbours are computed (the array is
    // held so that a new model's array can never be taken for it).
    unsigned int shadowDataVersion = 0;
    std::shared_ptr<t3DFace[]> shadowDataFaces;
    void drawFacePieces(int side, double from, double to, bool intoMesh, float tileW,
                        float tileH);
    void copyFields(const CWall& w);
};
