#pragma once
#include <GL/glew.h>

#include "Scene/Material.h"
#include "records/MaterialInfo.h"

#include <QList>
#include <QString>
#include <QVector>

class CHouse;
class CWall;
class SpliceShape;

// The texture of a surface material: its GL name and the size in the scene (centimetres)
// of one repeat of its picture.
struct SurfaceTexture
{
    GLuint id = 0;
    double width = 0.0;
    double height = 0.0;
    // The picture file the material is named after (the applied product's own path).
    QString path;
};

// Lays a list of catalogue products with one texture on a named surface of the house: a
// room's floor or a run of wall sides. Works out the quantities (area and pieces) of every
// product and keeps the house's surface bill in step. Finding the surface under a point of
// the view is the view's job; everything here runs without a window. GUI thread.
class SurfaceMaterials
{
public:
    enum class Outcome { Applied, Refused, NoSurface };

    struct Result
    {
        Outcome outcome = Outcome::NoSurface;
        // The refusal for the user (empty unless Refused).
        QString message;
    };

    // The pieces one repeat of a pattern kind takes of each product: 0 one product, -1
    // floor boards, the kinds the tile-laying dialog offers; 0 for any other kind (so a
    // product read for an unknown kind is never counted from an unset value).
    static int piecesPerTile(int patternType);

    // Quantities of a list laid on a surface of area A (cm²) with T tiles. With one product
    // its area is A; with several, entry 1 + i of the pattern's shares x A / entry 0 (0
    // when the pattern has no shares). Floor boards ("地板" first) on a floor are counted
    // from their own size in millimetres (0 when a size is 0); every other product gets
    // its pieces per tile x T. `piecesPerTile` holds the count each product came with.
    static void computeQuantities(QList<MaterialInfo>& products, const QList<int>& piecesPerTile,
                                  double area, int tileCount, bool onFloor,
                                  const SpliceShape& pattern);

    // A new material named "Mtl_<n>" (the running material number) with the texture name.
    static MATERIAL3D makeMaterial(const QString& texturePath);

    // Lays the list on the floor of room `roomIndex`. Refuses a single wallpaper; takes out
    // the floors lying within or partly over this one (their products leave the bill).
    static Result applyToFloor(CHouse& house, int roomIndex, QList<MaterialInfo>& products,
                               const SurfaceTexture& texture, double angle);

    // Lays the list along a run of wall sides (side 1 = face 1, 0 = face 2, as the run
    // collectors give them), sorted by wall midpoint, with running texture offsets. Refuses
    // single wood boards, wall-and-floor tiles and floor boards; one skirting or cornice line
    // goes to the side's band. Walls no longer in the house are skipped.
    static Result applyToWallRun(CHouse& house, const QVector<CWall*>& walls,
                                 const QVector<int>& sides, QList<MaterialInfo>& products,
                                 const SurfaceTexture& texture, double angle);

    // The order of wall segments along a run: by midpoint x, or by midpoint y when a runs
    // along the plan's y axis.
    static bool wallMidpointLess(const CWall* a, const CWall* b);
};
