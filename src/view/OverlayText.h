#pragma once
#include <GL/glew.h>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

#include <vector>

// Texts of the plan overlay placed at scene points. `add` projects the point with the GL
// matrices and viewport current at that moment (the view's context must be current);
// `draw` then renders every text as a small texture over the frame, in window pixels, so
// no QPainter touches the view's GL state. Texts whose point lies behind the eye are
// dropped.
class OverlayText
{
public:
    struct Label
    {
        // Window pixels, origin at the bottom left (GL's), baseline start of the text.
        QPointF at;
        QString text;
        QFont font;
        QColor colour;
    };

    void add(double x, double y, double z, const QString& text, const QFont& font, const QColor& colour);
    // Draws and forgets the texts.
    void draw();
    void clear() { m_labels.clear(); }
    const std::vector<Label>& labels() const { return m_labels; }

private:
    std::vector<Label> m_labels;
};
