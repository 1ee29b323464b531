#pragma once

#include "housefile/HouseFileReader.h"
#include "housefile/XMLStrategy.h"

class CFurniture;

// Furniture of the house file. Each piece read comes into the design as every piece does
// (document/FurniturePlacement): its model read without the lock, scaled by its product's
// description, booked and put into the house and the scene under the document lock, its
// placement as the file stores it. A piece whose model does not load is dropped (its model
// use is not counted).
class FurnitureXMLStrategy : public XMLStrategy
{
public:
    FurnitureXMLStrategy() = default;

    bool read(tinyxml2::XMLElement* root) override;
    // What read does once the pieces are read off the document.
    bool build(const std::vector<HouseFileReader::Furniture>& records);
    tinyxml2::XMLElement* write(tinyxml2::XMLElement* root) override;
    tinyxml2::XMLElement* writeOne(CObject* obj, tinyxml2::XMLElement* element) override;

    void writeFurniture(CFurniture* piece, tinyxml2::XMLElement* element);
};
