#include "housefile/FurnitureXMLStrategy.h"

#include "Scene/DocumentLock.h"
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "Scene/Utils.h"
#include "housefile/HouseFileReader.h"
#include "housefile/HouseXml.h"
#include "platform/NativePath.h"

#include <tinyxml2.h>

#include <cmath>
#include <memory>
#include <vector>

using tinyxml2::XMLElement;

namespace {

// Toward zero, kept within int.
int truncatedSize(double v)
{
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return int(v);
}

}  // namespace

int FurnitureXMLStrategy::catalogueScale(double width, double height, double length)
{
    if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(length))
        return 100;
    if (width == 0.0 || height == 0.0 || length == 0.0)
        return 100;
    int m = truncatedSize(height);
    if (width > m)
        m = truncatedSize(width);
    if (length > m)
        m = truncatedSize(length);
    const int scale = m / 10;
    return scale >= 1 ? scale : 100;
}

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
    centre->SetAttribute("x", HouseXml::formatDouble(position[0]).constData());
    centre->SetAttribute("y", HouseXml::formatDouble(position[1]).constData());
    centre->SetAttribute("z", HouseXml::formatDouble(position[2]).constData());
    addText(element, "yAngle", HouseXml::formatDouble(piece->angle));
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
    CSceneMan* scene = CSceneMan::instance();
    for (const HouseFileReader::Furniture& r : records) {
        if (stopRequested())
            break;
        // Owned here until it joins the house: memory running out part way must not leak it.
        auto owner = std::make_unique<CFurniture>();
        CFurniture* piece = owner.get();
        piece->x = r.x;
        piece->y = r.y;
        piece->z = r.z;
        piece->angle = r.angle;
        piece->depth = r.depth;
        piece->elevation = r.elevation;
        piece->width = r.width;
        piece->height = r.height;

        QString path = r.filePath;
        if (r.filePath.isEmpty() || !Utils::instance()->load3DS(piece, path)) {
            noteSkipped(r.filePath);
            continue;
        }
        {
            DocumentLock lock;  // model use counts
            piece->setModelPath(r.filePath);
        }
        piece->setInfoFilePath(jsonPathFromModelPath(r.filePath));
        if (!NativePath::isFile(piece->infoFilePath())) {
            piece->applyCatalogueScale();
        } else {
            const QMap<QString, QString> description = readDescription(r.filePath);
            piece->setAttributes(description);
            const MaterialInfo product = registerProduct(piece, r.filePath, description, true);
            piece->setScale(float(catalogueScale(product.width, product.height, product.length)));
        }
        piece->updateTransform();
        DocumentLock lock;
        g_house->furniture.append(owner.release());
        if (scene)
            scene->addObject(piece);
    }
    return true;
}
