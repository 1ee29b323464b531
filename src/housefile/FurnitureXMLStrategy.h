#pragma once

#include "housefile/HouseFileReader.h"
#include "housefile/XMLStrategy.h"

class CFurniture;

// Furniture of the house file. Reading loads each piece's model without the lock, then puts
// the piece into CHouse::furniture and the scene manager's list under the document lock. A
// piece whose model does not load is dropped (its model use is not counted).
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

    // The scale of a catalogue product from its sizes (millimetres): 100 when one of them is
    // 0 (or not a finite number), else the largest of height, width and length, each
    // truncated, divided by 10 in integers (1200, 800, 1500 give 150). A result below 1
    // gives 100.
    static int catalogueScale(double width, double height, double length);
};
