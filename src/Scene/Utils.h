#pragma once
#include "plan/PlanPoint.h"
#include "plan/PlanSegment.h"
#include "platform/Singleton.h"
#include "platform/UtilsPaths.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

#include <vector>

class CHomeObject;
class CWall;

// Plan-geometry and model services of the program.
class Utils : public QObject, public UtilsPaths
{
    Q_OBJECT

public:
    // The plan's point-in-polygon test (the same function as ::pointInPolygon).
    static int pointInPolygon(int x, int y, const CPlanPoint* pts, int n);

    // --- Plan geometry (UtilsPlanGeometry.cpp) ---------------------------------
    // Plan points are integer centimetres; doubles are used for segments and for
    // the two-element point and direction arrays ([0] = x, [1] = y).
    // Counter-clockwise means x to the right and y upward (positive area).

    // The plan point under the scene point (x, y, z): x and z rounded half away
    // from zero in single precision; y is not used.
    static CPlanPoint roundToPoint(float x, float y, float z);
    // Single-precision distance between two plan points.
    static float distance(int x1, int y1, int x2, int y2);
    static void makeSegment(int x1, int y1, int x2, int y2, CPlanSegment* out);
    // Crossing of the lines p + t·d and q + u·e. False, with out and t untouched,
    // when the lines are parallel; t is in units of d.
    static bool intersectLines(const double p[2], const double d[2], const double q[2],
                               const double e[2], double out[2], double* t);
    static bool intersectLinesPoint(const double p[2], const double d[2], const double q[2],
                                    const double e[2], double out[2]);
    // Crossing of the lines of two segments, with the parameters along each
    // (0 at the first point, 1 at the second, possibly outside [0, 1]). Segments
    // within 1 cm (axis-parallel) or 1.25 degrees count as parallel; parallel
    // segments on one line report one end of their overlap. Both parameters are
    // -2 when there is no crossing.
    static void intersectSegments(const CPlanSegment& a, const CPlanSegment& b, double out[2],
                                  double* ta, double* tb);
    // The end of a house wall nearest to (x, y) when closer than 50 (walls in list
    // order, each start before its end; ties keep the earlier end). Writes the end and
    // its wall (either pointer may be null) and returns true; false when no end is that
    // close or there is no house. Takes the document lock.
    static bool findNearestWallEnd(int x, int y, CPlanPoint* out, CWall** wall);
    // The smallest power of two not below n (1 for n <= 1; at most 2^30).
    static int nextPowerOfTwo(int n);

    static bool isCounterClockwise(const CPlanPoint* pts, int n);
    // Whether the vertex at ring position i is convex for a polygon of the given
    // orientation (a straight vertex is never convex). The ring lists indices into
    // pts; its positions wrap around.
    static bool isConvexVertex(const CPlanPoint* pts, int n, const std::vector<int>& ring, int i,
                               bool ccw);
    // Whether a ring vertex other than those at positions a, b and c lies in or on
    // the triangle of those three.
    static bool hasPointInTriangle(const CPlanPoint* pts, int n, const std::vector<int>& ring,
                                   int a, int b, int c);
    // Inside or on the outline of the triangle (either orientation).
    static bool pointInTriangle(int px, int py, int ax, int ay, int bx, int by, int cx, int cy);
    static bool pointInQuad(int x, int y, const CPlanPoint q[4]);
    static bool pointInConvexPolygon(int x, int y, const CPlanPoint* pts, int n);
    static bool isConvexPolygon(const CPlanPoint* pts, int n);
    // For a convex quad: whether p lies in it, by comparing areas.
    static bool pointInQuadByArea(const double p[2], const double quad[4][2]);
    // Twice the area of the triangle (never negative).
    static double doubleTriangleArea(const double a[2], const double b[2], const double c[2]);
    // Ear clipping of the polygon whose vertex indices the ring lists (normally
    // 0 .. n-1). Appends three indices per triangle, every triangle clockwise, and
    // erases the clipped vertices from the ring. False when n < 3, the ring is not
    // a ring of pts, or no ear is left (the triangles made so far stay).
    static bool triangulate(const CPlanPoint* pts, int n, std::vector<int>& ring,
                            std::vector<int>& triangles);

    // --- Wall joints (UtilsWallJoints.cpp) ------------------------------------------
    // These work on the house's wall list in list order (nothing without a house) and
    // take the document lock. End flags: 0 a wall's start, 1 its end. Trimming,
    // splitting and the collinear chains are in walledit/.

    // Appends every other wall one of whose ends equals one of w's ends, with the flag of
    // that end (its start first). Returns walls.size().
    static int findJoinedWalls(CWall* w, QVector<CWall*>& walls, QVector<int>& ends);
    // Appends the walls whose start or end equals w's start to the start lists and those
    // meeting w's end to the end lists (one entry per wall and list).
    static void collectWallsAtEnds(CWall* w, QVector<CWall*>& startWalls, QVector<int>& startEnds,
                                   QVector<CWall*>& endWalls, QVector<int>& endEnds);
    // Of the walls of one joint, the most opposed pair (directions pointing away from the
    // joint). A turning pair gives *a = the later, *b = the earlier index; a pair in a
    // straight line gives *a = -1. With no pair, *a and *b keep the caller's values.
    static void pickMitrePair(int* a, int* b, const QVector<CWall*>& walls, const QVector<int>& ends);
    // Cuts the walls meeting w at each of w's ends: a mitre for the pair picked, square
    // cuts for the others (straight joints: square cuts for all). A free end keeps its cut.
    // Every corner is computed from the walls' axes and half thicknesses (the face lines)
    // and rounded to the nearest centimetre only at the end: a mitre's corners are the
    // crossings of the two walls' faces, whatever their thicknesses, and recomputing a
    // joint leaves it as it was. Square-cut walls are rebuilt; the mitred pair is left to
    // the caller to rebuild.
    static void updateWallJoints(CWall* w);
    // Makes the joints of every end of the given walls that meets other walls' ends, as
    // updateWallJoints on each wall of the house in list order would (walls read without
    // their corners have square ends, which leave a notch at each outer corner), and
    // rebuilds each wall touched once. Ends are found through a table of points, not a scan
    // per wall, so a house of thousands of walls is joined at once.
    static void joinWallEnds(const QVector<CWall*>& unjoined);
    // Paths: toForwardSlashes, toLocal8BitCopy and findFileIgnoringCase come from UtilsPaths.

    // --- The one object and model loading (Utils.cpp) ---------------------------------

    // The one Utils, made on the first call (from any thread, safely) and kept to the end of
    // the process; it lives in the GUI thread.
    static Utils* instance();

    // Reads the 3DS model at path into obj. Every '\\' of path is first turned into '/' (the
    // caller sees the converted path). False, with Load3dsFail emitted, when the file is missing
    // ("无法找到3DS文件" + path) or the reader rejects it ("无法解析3DS" + path); obj then keeps
    // whatever it had (the reader changes nothing before a file has been read whole).
    bool load3DS(CHomeObject* obj, QString& path);

    // Catalogue attribute key to display label, 20 rows; the labels begin with their row number.
    static QMap<QString, QString> modelInfoLabels();

signals:
    void Load3dsFail(QString message);

private:
    Utils() = default;
};

// The one Utils (made by its first use).
inline constexpr cSingletonHandle<Utils> g_utils{};
