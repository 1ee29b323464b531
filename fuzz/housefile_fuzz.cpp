// Feeds arbitrary bytes to the house-file reader: the document is parsed and checked, and when
// it reads, its walls (with openings, bounds and meshes), furniture and rooms (room detection on
// the walls read) are built into a house.
// Model paths are moved below a folder that does not exist first, so no file of the machine is
// read as a model while the readers still handle them; the readers must refuse bad input or
// build from it, and never read out of bounds, overflow, leak or hang.
#include "document/DocumentSession.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "housefile/FurnitureXMLStrategy.h"
#include "housefile/HouseFileReader.h"
#include "housefile/HouseXml.h"
#include "housefile/MaterialEventRelay.h"
#include "housefile/RoomXMLStrategy.h"
#include "housefile/WallXMLStrategy.h"
#include "platform/WarningBox.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Model paths are kept, so that the readers handle them, but moved below a folder that does
// not exist (with ".." taken out and never absolute), so no file of the machine is read.
void moveModelPaths(tinyxml2::XMLElement* e)
{
    for (tinyxml2::XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (QByteArray(c->Name()).trimmed() == "filePath") {
            if (const char* text = c->GetText()) {
                QByteArray path(text);
                path.replace("..", "__");
                c->SetText(("fuzz-no-such-folder/" + path).constData());
            }
        } else {
            moveModelPaths(c);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        static int argc = 1;
        static char name[] = "housefile_fuzz";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);  // kept to the end of the process
        static WarningPresenterFunction silent(nullptr);
        WarningPresenter::install(&silent);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return true;
    }();
    (void)quiet;

    tinyxml2::XMLDocument doc;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    if (!HouseXml::parseDocument(bytes, doc, nullptr))
        return 0;
    tinyxml2::XMLElement* root = doc.RootElement();
    (void)HouseFileReader::checkAll(root, nullptr);
    std::vector<HouseFileReader::Wall> wallRecords;
    std::vector<HouseFileReader::Furniture> pieceRecords;
    std::vector<HouseFileReader::Room> roomRecords;
    const bool accepted = HouseFileReader::readWalls(root, &wallRecords, nullptr)
                          && HouseFileReader::readFurniture(root, &pieceRecords, nullptr)
                          && HouseFileReader::readRooms(root, &roomRecords, nullptr);
    moveModelPaths(root);

    DocumentSession session;
    WallXMLStrategy walls;
    FurnitureXMLStrategy furniture;
    RoomXMLStrategy rooms;
    const bool read = walls.read(root) && furniture.read(root) && rooms.read(root);
    // The readers refuse exactly what the check refuses.
    if (read != accepted)
        __builtin_trap();
    // Material events are queued to the relay: deliver them (released unused).
    QCoreApplication::sendPostedEvents();
    // Saving what was read must work as well.
    tinyxml2::XMLDocument out;
    tinyxml2::XMLElement* saved = initHouseDocument(&out);
    WallXMLStrategy().write(saved);
    FurnitureXMLStrategy().write(saved);
    RoomXMLStrategy().write(saved);
    (void)HouseXml::printDocument(out);
    return 0;
}
