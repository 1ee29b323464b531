/*
 * Converts furniture between the open house and its XML form. Writing walks the house's pieces
 * under the document lock and appends one element per piece. Reading first turns the elements into
 * checked records, so a refused file places nothing, and build() then places the records one at a
 * time.
 */
#include "housefile/FurnitureXMLStrategy.h"

#include "Scene/DocumentLock.h"
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "document/FurniturePlacement.h"
#include "housefile/HouseFileReader.h"
#include "housefile/HouseXml.h"

#include <tinyxml2.h>

#include <cmath>
#include <limits>
#include <vector>

using tinyxml2::XMLElement;

namespace {

// x, z and the angle come from the piece's transform, held in float (write() syncs them):
// such a value is written as that float, which reads back to it. (y is the height less 2, a
// double.)
QByteArray transformText(double value)
{
    // The negated comparison also catches NaN, and it keeps values beyond float's range, infinity
    // included, away from the cast below, where the conversion would be undefined.
    if (!(std::fabs(value) <= double(std::numeric_limits<float>::max())))
        return HouseXml::formatDouble(value);
    const float narrow = float(value);
    // 0.5 equals its float and goes out as one; the double 0.1 differs from the nearest float and
    // keeps its double text.
    return double(narrow) == value ? HouseXml::formatFloat(narrow) : HouseXml::formatDouble(value);
}

}  // namespace

XMLElement* FurnitureXMLStrategy::write(XMLElement* root)
{
    if (!root)
        return root;
    DocumentLock lock;
    if (!g_house)
        return root;
    for (CFurniture* piece : g_house->furniture) {
        if (!piece)
            continue;
        // writeOne() does not sync, so a caller that goes straight to it writes the members as
        // they stand.
        piece->syncFromTransform();
        XMLElement* e = root->GetDocument()->NewElement("Furniture");
        writeOne(piece, e);
        root->InsertEndChild(e);
    }
    return root;
}

XMLElement* FurnitureXMLStrategy::writeOne(CObject* obj, XMLElement* element)
{
    if (auto* piece = dynamic_cast<CFurniture*>(obj))
        writeFurniture(piece, element);
    return element;
}

void FurnitureXMLStrategy::writeFurniture(CFurniture* piece, XMLElement* element)
{
    if (!piece || !element)
        return;
    double position[3];
    piece->getPosition(position);
    XMLElement* centre = addChild(element, "center");
    centre->SetAttribute("x", transformText(position[0]).constData());
    centre->SetAttribute("y", HouseXml::formatDouble(position[1]).constData());
    centre->SetAttribute("z", transformText(position[2]).constData());
    addText(element, "yAngle", transformText(piece->angle));
    // The width element carries depth and the length element carries width. readPiece() undoes the
    // same swap, so changing one side alone would exchange the two sizes of a piece on reloading.
    addText(element, "width", HouseXml::formatDouble(piece->depth));
    addText(element, "bottom", HouseXml::formatDouble(piece->elevation));
    addText(element, "length", HouseXml::formatDouble(piece->width));
    addText(element, "height", HouseXml::formatDouble(piece->height));
    addText(element, "filePath", piece->getModelPath().toUtf8());
}

bool FurnitureXMLStrategy::read(XMLElement* root)
{
    std::vector<HouseFileReader::Furniture> records;
    if (!HouseFileReader::readFurniture(root, &records, &m_error))
        return false;
    return build(records);
}

bool FurnitureXMLStrategy::build(const std::vector<HouseFileReader::Furniture>& records)
{
    if (!houseIsOpen())
        return false;
    for (const HouseFileReader::Furniture& r : records) {
        // A stop ends the loop without an error and the result is still true, so a caller has to
        // check the stop flag itself to tell a full build from a partial one.
        if (stopRequested())
            break;
        FurniturePlacement::Request request;
        request.modelPath = r.filePath;
        FurniturePlacement::Stored stored;
        stored.x = r.x;
        stored.y = r.y;
        stored.z = r.z;
        stored.angle = r.angle;
        stored.depth = r.depth;
        stored.elevation = r.elevation;
        stored.width = r.width;
        stored.height = r.height;
        request.stored = stored;
        if (!FurniturePlacement::place(request))
            noteSkipped(r.filePath);
    }
    return true;
}
