// The project's asset generator: draws the pictures of the working folder.
//   tessaly_assetgen <work folder> <group>...
// Groups: render (sky-box faces and the noise bitmap), window (the main window's
// pictures, the splash picture and the icons), panels (the floating panels' buttons, the
// right panel's tool pictures and the about box's banner), dialogs (the help centre's and the
// gallery's buttons), tilelaying (the texture panel's and the tile-laying dialog's pictures), arthurstyle (the image-based widget style's pieces and their resource
// list; the folder is rcc's input).
#include "AssetWriter.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <work folder> <group>...\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString workDir = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "render") == 0) {
            ok = generateSkyBoxFaces(workDir) && ok;
            ok = generateNoiseBitmap(workDir) && ok;
        } else if (std::strcmp(argv[i], "window") == 0) {
            ok = generateWindowPictures(workDir) && ok;
        } else if (std::strcmp(argv[i], "panels") == 0) {
            ok = generateFloatPanelPictures(workDir) && generatePanelPictures(workDir) && ok;
        } else if (std::strcmp(argv[i], "dialogs") == 0) {
            ok = generateDialogPictures(workDir) && ok;
        } else if (std::strcmp(argv[i], "tilelaying") == 0) {
            ok = generateTileLayingPictures(workDir) && ok;
        } else if (std::strcmp(argv[i], "arthurstyle") == 0) {
            ok = generateArthurStyle(workDir) && ok;
        } else {
            std::fprintf(stderr, "assetgen: unknown group %s\n", argv[i]);
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
