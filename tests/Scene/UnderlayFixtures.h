#pragma once
#include "platform/PlanUnderlay.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>

#include <functional>

namespace fixtures {

// The underlay settings of a house editor, as the tests set them; install it (a
// PlanUnderlay::Scope) for the ground panel to see it.
class TestUnderlay : public PlanUnderlay
{
public:
    QString getUnderlayPath() const override { return path; }
    bool underlayFlag() const override { return hidden; }
    void setUnderlayFlag(bool h) override { hidden = h; }
    double underlayScale() const override { return scale; }
    void setUnderlayScale(double s) override { scale = s; }
    QPoint underlayOffset() const override { return offset; }
    void setUnderlayOffset(QPoint o) override { offset = o; }
    void paintDxfUnderlay(QPainter* painter) const override
    {
        ++dxfPaints;
        if (paintDxf)
            paintDxf(painter);
    }

    QString path = QStringLiteral(" ");
    bool hidden = false;
    double scale = 1.0;
    QPoint offset;
    std::function<void(QPainter*)> paintDxf;
    mutable int dxfPaints = 0;
};

// A picture whose top half is red and bottom half blue.
inline QImage twoColourPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    QPainter painter(&picture);
    painter.fillRect(0, 0, width, height / 2, QColor(255, 0, 0));
    return picture;
}

} // namespace fixtures
