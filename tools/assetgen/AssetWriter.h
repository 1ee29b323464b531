#pragma once
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <cstdio>

// Writes one generated picture, creating its folder; false (with a message on
// standard error) when it cannot be written.
inline bool writePicture(const QImage& image, const QString& path, const char* format, int quality = -1)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, format, quality)) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Groups of assets; each returns false when a file could not be written.
bool generateSkyBoxFaces(const QString& workDir);
bool generateNoiseBitmap(const QString& workDir);
bool generateWindowPictures(const QString& workDir);
bool generateFloatPanelPictures(const QString& workDir);
bool generatePanelPictures(const QString& workDir);
bool generateDialogPictures(const QString& workDir);
bool generateTileLayingPictures(const QString& workDir);
// Writes images/*.png and arthurstyle.qrc into outDir (not the working folder: rcc packs them).
bool generateArthurStyle(const QString& outDir);
