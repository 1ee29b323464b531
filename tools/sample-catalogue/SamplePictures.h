#pragma once
#include <QColor>
#include <QImage>

class TdsWriter;

// The pictures of the sample catalogue, drawn procedurally with a fixed seed each so
// that every build produces the same files: material textures for the models, the
// floor-board, tile and wallpaper pictures, and the preview pictures of the web page.
class SamplePictures
{
public:
    static QImage fabric(const QColor& base, quint32 seed);
    static QImage wood(const QColor& light, const QColor& dark, quint32 seed);
    static QImage brushedMetal(quint32 seed);
    static QImage floorBoards(quint32 seed);
    static QImage floorTile(quint32 seed);
    static QImage wallpaper(quint32 seed);

    // A small isometric drawing of a model's meshes, flat-shaded by their materials'
    // diffuse colours.
    static QImage modelPreview(const TdsWriter& model, int size = 200);
    // A picture scaled and cut to a square preview.
    static QImage picturePreview(const QImage& picture, int size = 200);
    // A plan drawing of rectangular walls (plan x and y in centimetres).
    static QImage planPreview(const QList<QLineF>& walls, int size = 200);

    // JPEG bytes of a picture (quality 90).
    static QByteArray jpeg(const QImage& image);
};
