#pragma once
#include "Scene/HomeObject.h"

#include <QMap>
#include <QString>

#include <cstdio>

class CDrawableModel;
class CRoom;

// Pieces of furniture per model file path. CFurniture::setModelPath adds a use, the scene
// manager takes it away when it removes a piece. Changed only under the house document's lock
// (loader threads take it around each insertion, the GUI thread around every edit).
extern QMap<QString, int> g_modelUseCounts;

// One placed piece of furniture: its model file, the product's catalogue attributes and
// description file, and its placement on the plan (position, elevation, angle about the
// vertical axis, size). Its mesh is the 3DS model that Utils::load3DS builds into the object's
// streams; updateTransform places it.
//
// The placement fields are public: the house-file reader and the view write them directly.
// The setters that return a value return the one they replace.
class CFurniture : public CHomeObject
{
public:
    CFurniture();
    // As the default constructor, then, for a path that is not empty, loadModel(path, true).
    explicit CFurniture(const QString& modelPath);
    // A piece made as copyFrom makes it, without the shadow switch and the bill items.
    CFurniture(const CFurniture& src);
    CFurniture& operator=(const CFurniture&) = delete;
    ~CFurniture() override;

    // Object transform := position (x, y + 2, z), rotation (0, angle, 0), scale 200.
    void updateTransform() override;
    // x, y, z and angle := the object transform (y is the position's height minus 2).
    void syncFromTransform() override;
    // Draws the model-cache model at the placement (moved to x, y, z, turned by angle about y)
    // stretched to (width, height, depth); pieces without one, or with no height, draw nothing
    // here (the renderers draw the streams).
    void draw() override;
    // As draw, once per pass: true when already drawn or drawn now; false when the plan
    // region misses `region` or the piece has no model-cache model.
    bool drawInRegion(int pass, const CRgn* region) override;

    // Asks the model cache (through ModelSource) for the model of `path` (relative to the working folder);
    // when it gives one: modelPath := path, drawModel := it, and with adoptSize height, depth and
    // width := the model's y, z and x sizes. Otherwise (no cache, or a file that does not load)
    // nothing changes.
    void loadModel(const QString& path, bool adoptSize);

    virtual double setHeight(double h);
    // elevation := e and y := e + height / 2.
    virtual double setElevation(double e);
    virtual double setWidth(double w);
    // x, z := the arguments; planX, planZ := each truncated toward zero.
    virtual void setPlanPosition(double px, double pz);
    double setDepth(double d);

    // For the copy command: same model path (one use more), placed 50 further in plan x and y
    // from src's object position, sizes from src's box, src's elevation and angle, shadows off,
    // transform updated, bill items copied.
    void copyFrom(const CFurniture& src);

    // The path is taken only when the piece has none; every call adds one use of `path`.
    void setModelPath(const QString& path);
    QString getModelPath() const { return modelPath; }
    // "Furniture:" + model path + tab + the path's use count.
    QString usageLine() const;

    void setAttributes(const QMap<QString, QString>& attributes) { catalogueAttributes = attributes; }
    QMap<QString, QString> attributes() const { return catalogueAttributes; }
    // Scales the mesh by the attribute "99scale" when it is a whole number above 0, else by 100.
    void applyCatalogueScale();
    void setInfoFilePath(const QString& path) { infoPath = path; }
    QString infoFilePath() const { return infoPath; }

    // (x, z) truncated toward zero.
    void planPoint(int out[2]) const;
    void getPosition(double out[3]) const;
    // angle := degrees; the rotation cache is left as it is.
    void setAngle(double degrees) { angle = degrees; }
    // angle := degrees and the rotation cache := (cos, -sin, sin, cos) of it.
    double setRotationAngle(double degrees);
    void rotationRow1(double out[2]) const;
    void rotationRow2(double out[2]) const;
    // The plan point (px, pz) turned by angle about (planX, planZ), rounded half up.
    void rotatePlanPoint(int out[2], int px, int pz) const;

    // On: face planes and half-edge neighbours of the mesh model; off: shadow volumes marked as
    // not built.
    void setShadowsEnabled(bool on);

    // Reads a furniture element record (little-endian: x, y, z, angle, elevation, depth, width,
    // height as doubles, a 32-bit path length and the path). The path, with "3dm" turned into
    // "3ds" and the working folder in front, becomes the model path (no use is counted). False,
    // with the piece unchanged, for a short record, a path length below 0 or above 1023 bytes, or
    // a path that would leave the working folder.
    bool readRecord(std::FILE* file);

    // Model of the model-cache drawing route (not owned; the cache keeps it). Set only by
    // loadModel.
    CDrawableModel* drawModel = nullptr;
    QString modelPath;
    // Placement point: plan x, height of the centre, plan y (scene z); centimetres.
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // Degrees about the vertical axis.
    double angle = 0.0;
    // Height of the bottom above the floor.
    double elevation = 0.0;
    double depth = 0.0;
    double width = 0.0;
    double height = 0.0;
    int planX = 0;
    int planZ = 0;
    double rotationCache[4] = {1.0, 0.0, 0.0, 1.0};
    bool shadowsEnabled = false;
    QString infoPath;
    QMap<QString, QString> catalogueAttributes;
    // The room that holds the piece (not owned).
    CRoom* room = nullptr;
};
