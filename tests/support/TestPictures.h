#pragma once
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QString>

// Pictures written for texture tests: the top half in one colour, the bottom half
// in another, so that orientation mistakes show.
namespace testpictures {

inline QString writeTwoTone(const QString& path, int width, int height, QColor top, QColor bottom)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, width, height / 2, top);
    painter.fillRect(0, height / 2, width, height - height / 2, bottom);
    painter.end();
    picture.save(path);
    return path;
}

inline QString writePlain(const QString& path, int width = 8, int height = 8, QColor colour = Qt::gray)
{
    return writeTwoTone(path, width, height, colour, colour);
}

} // namespace testpictures
