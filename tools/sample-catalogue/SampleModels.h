#pragma once
#include "TdsWriter.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

// The 3D models of the sample catalogue, built from boxes in centimetres (3DS z-up,
// standing on z = 0, centred on the origin), each with the texture pictures its
// materials name.
class SampleModels
{
public:
    struct Model
    {
        TdsWriter mesh;
        QList<QPair<QString, QImage>> pictures;   // file name beside the model, picture
    };

    static Model sofa();
    static Model table();
    static Model chair();
    static Model bed();
    static Model cabinet();
    static Model door();
    static Model window();

    // A box from `low` to `high` as one mesh of 24 vertices and 12 triangles, its
    // texture repeating every `tile` centimetres.
    static TdsWriter::Mesh box(const QString& name, const QVector3D& low, const QVector3D& high, const QString& material,
                               float tile = 50.0f);
};
