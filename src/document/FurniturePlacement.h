#pragma once

#include "records/MaterialInfo.h"

#include <QString>

#include <memory>
#include <optional>

class CFurniture;

// Brings a piece of furniture into the open design (g_house), whichever road brings it: a
// catalogue drop, the copy command, a user's own model, a house file. One rule for each
// part of the arrival, so a product is the same size, booked the same and drawn the same
// however it came:
//  - the model is read (Utils::load3DS) without the document lock; a model that does not read
//    leaves nothing behind (no use counted, nothing booked);
//  - the product is the record the caller gives (the drop's downloaded one) or else the one
//    of the description file beside the model; a model without a description is no product;
//  - the mesh is scaled by the product's sizes (ProductSizes::placementScale; 100 without a
//    product), so its largest extent is the product's largest size in centimetres;
//  - under the document lock: the piece joins the house's furniture, its transform is set, it
//    joins the scene manager's drawing list, and a product is booked once: one record
//    (count 1, area 1) as the piece's usage items and in the house's model bill, and its
//    description in g_modelInfoList unless the product number is there.
// Each arrival writes one line to the debug log ("Furniture arrived: ..." with the scale and
// the box size in centimetres). Safe on a loader thread: no GL and no widget work.
namespace FurniturePlacement {

// Where a new piece stands.
struct Standing
{
    // The plan point (scene x, z) and the height of the floor (or ceiling) point under it.
    double x = 0.0;
    double z = 0.0;
    double floorY = 0.0;
    // Hung below a ceiling point rather than standing on a floor point.
    bool hanging = false;
    // Against a wall face whose foot is the point: the piece goes off the face along its
    // outward normal (plan x, z; unit length) until its box touches the face.
    bool againstWall = false;
    double awayX = 0.0;
    double awayZ = 0.0;
};

// A placement as a house file stores it, kept as it is.
struct Stored
{
    double x = 0.0, y = 0.0, z = 0.0;
    double angle = 0.0;
    double depth = 0.0, width = 0.0, height = 0.0, elevation = 0.0;
};

// What the caller knows of the arrival.
struct Request
{
    QString modelPath;
    // The product record to book; none: the description beside the model says.
    std::optional<MaterialInfo> product;
    // Exactly one of the two is used: a stored placement when given, else the standing point.
    // A standing piece gets its sizes (depth, width, height) from the product, or from its box
    // for a size the product lacks, elevation 0, and its centre height so that its box stands
    // on (or hangs below) the point.
    Standing standing;
    std::optional<Stored> stored;
};

// Places a new piece; the piece (owned by the house), or null when the model did not read
// (`error`, may be null, then says which model) or there is no house.
CFurniture* place(const Request& request, QString* error = nullptr);

// The two halves of place(request), for a caller that must know the model reads before it
// changes the design: the model read into a piece that is not the house's yet (no use
// counted, nothing booked), `modelPath` left as read (forward slashes); null when it did not
// read (`error` then says which model).
std::unique_ptr<CFurniture> readModel(QString& modelPath, QString* error = nullptr);
// Places a piece readModel made of request.modelPath (the path as readModel left it); null,
// with the piece freed, when there is no house.
CFurniture* place(std::unique_ptr<CFurniture> piece, const Request& request, QString* error = nullptr);

// The copy command: a second piece of the source's model, mesh (already scaled: the copy has
// the source's size and scale), size and angle, 50 cm further in plan x and z, with the
// source's usage items booked once more. The copy, or null without a house.
CFurniture* placeCopy(CFurniture& source);

// The product record the bill holds for a piece of `modelPath` described by `description`
// (flattened): ProductDescription::record under the model's product number.
MaterialInfo productOf(const QString& modelPath, const QMap<QString, QString>& description);

} // namespace FurniturePlacement
