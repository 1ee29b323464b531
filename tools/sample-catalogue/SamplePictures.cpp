/*
 * Computes surface pictures pixel by pixel from seeded noise, draws small previews of models,
 * pictures and wall plans, and encodes images as JPEG. The surface painters share one scheme: a
 * Noise grid is filled from the seed, sampled at scaled pixel coordinates, and turned into colour
 * by the mixing and shading helpers. Equal arguments give equal pictures, since the seed is the
 * only source of randomness. The previews scale their drawing to fit the requested square. No
 * state survives a call.
 */
#include "SamplePictures.h"

#include "TdsWriter.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QtMath>
#include <algorithm>

namespace {

// Smooth value noise in [0, 1] over a wrapping grid of `cells` x `cells`.
class Noise
{
public:
    // `cells` must be positive, because lookups take coordinates modulo it.
    Noise(quint32 seed, int cells) : cells(cells), values(cells * cells)
    {
        QRandomGenerator random(seed);
        for (double& v : values)
            v = random.generateDouble();
    }
    double at(double x, double y) const
    {
        // floor rather than a plain cast, which would round negative coordinates towards zero and
        // make the fractions below negative.
        const int x0 = int(std::floor(x));
        const int y0 = int(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        // Smoothstep weights: a fraction of 0.25 becomes 0.156 and 0.5 stays 0.5. The slope is
        // zero at grid points, so the grid does not show as creases.
        const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const double a = value(x0, y0), b = value(x0 + 1, y0), c = value(x0, y0 + 1), d = value(x0 + 1, y0 + 1);
        return (a * (1 - sx) + b * sx) * (1 - sy) + (c * (1 - sx) + d * sx) * sy;
    }
    // Several octaves, still wrapping at the picture's size when x and y run over [0, cells).
    double fractal(double x, double y, int octaves) const
    {
        // Each octave doubles the frequency and halves the weight. Three octaves weigh 0.5, 0.25
        // and 0.125, and dividing by their sum of 0.875 brings the result back to [0, 1]. At least
        // one octave is needed, or the division is 0 by 0.
        double sum = 0, amplitude = 0.5, total = 0;
        for (int i = 0; i < octaves; ++i) {
            const double scale = double(1 << i);
            sum += amplitude * at(x * scale, y * scale);
            total += amplitude;
            amplitude *= 0.5;
        }
        return sum / total;
    }

private:
    double value(int x, int y) const
    {
        // The remainder of a negative number is negative in C++, hence the second step: with 16
        // cells, -1 gives -1, then 15.
        x = ((x % cells) + cells) % cells;
        y = ((y % cells) + cells) % cells;
        return values[y * cells + x];
    }
    int cells;
    std::vector<double> values;
};

// Gives `a` at t = 0 and `b` at t = 1; the clamp keeps other values from running past either
// colour.
QColor mix(const QColor& a, const QColor& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Factors above 1 brighten. Channels are clamped one by one, so a bright colour such as the bed
// linen stops at full intensity instead of leaving the valid range.
QColor shade(const QColor& c, double factor)
{
    return QColor::fromRgbF(float(std::clamp(c.redF() * factor, 0.0, 1.0)), float(std::clamp(c.greenF() * factor, 0.0, 1.0)),
                            float(std::clamp(c.blueF() * factor, 0.0, 1.0)));
}

// Grain of one plank: bands along x bent by noise.
QColor grain(const Noise& noise, double x, double y, const QColor& light, const QColor& dark, double bands)
{
    // x is compressed and y stretched before sampling, which draws the noise out along the plank.
    // The bend shifts the bands by up to three band widths.
    const double bend = noise.fractal(x * 0.5, y * 2.0, 3) * 3.0;
    const double ring = std::sin((y * bands + bend) * M_PI);
    const double fine = noise.fractal(x * 8.0, y * 32.0, 2);
    // Squaring the sine gives one dark band per unit of its argument. The weights add up to 0.85
    // at most, so the pure dark colour is never reached.
    return mix(light, dark, 0.5 * (ring * ring) + 0.35 * fine);
}

} // namespace

QImage SamplePictures::fabric(const QColor& base, quint32 seed)
{
    const int n = 256;
    QImage image(n, n, QImage::Format_RGB32);
    const Noise noise(seed, 16);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Checks of 2 by 2 pixels stand for threads passing over and under. The pattern
            // repeats every 4 pixels and the noise after 256, so the picture tiles without a seam.
            const bool warp = ((x / 2) + (y / 2)) % 2 == 0;
            const double weave = warp ? 1.06 : 0.92;
            const double speckle = 0.85 + 0.3 * noise.fractal(x / 16.0, y / 16.0, 4);
            image.setPixelColor(x, y, shade(base, weave * speckle));
        }
    }
    return image;
}

QImage SamplePictures::wood(const QColor& light, const QColor& dark, quint32 seed)
{
    const int n = 256;
    QImage image(n, n, QImage::Format_RGB32);
    // The picture spans 8 noise units, which at 1.5 bands per unit makes 12 bands from top to
    // bottom before bending.
    const Noise noise(seed, 8);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x)
            image.setPixelColor(x, y, grain(noise, x / 32.0, y / 32.0, light, dark, 1.5));
    }
    return image;
}

QImage SamplePictures::brushedMetal(quint32 seed)
{
    const int n = 128;
    QImage image(n, n, QImage::Format_RGB32);
    const Noise noise(seed, 64);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // The first noise changes slowly along x and quickly along y, which gives the brushed
            // streaks; the second adds fine speckle. Brightness stays between 0.72 and 0.89.
            const double v = 0.72 + 0.12 * noise.at(x / 32.0, y * 0.5) + 0.05 * noise.at(x * 0.5, y * 0.5);
            image.setPixelColor(x, y, QColor::fromRgbF(float(v), float(v), float(v * 1.02 > 1 ? 1 : v * 1.02)));
        }
    }
    return image;
}

QImage SamplePictures::floorBoards(quint32 seed)
{
    // 1820 x 500 mm of floor: four boards of 125 mm across, each 910 mm long, joints
    // staggered by half a board.
    const int width = 728, height = 200;
    // The scale is 0.4 pixels per millimetre, so a board is 364 by 50 pixels.
    QImage image(width, height, QImage::Format_RGB32);
    const Noise noise(seed, 16);
    const QColor lights[4] = {QColor(214, 170, 118), QColor(201, 154, 104), QColor(222, 181, 129), QColor(196, 150, 98)};
    for (int y = 0; y < height; ++y) {
        const int row = y / 50;
        for (int x = 0; x < width; ++x) {
            // Odd rows move by half a board and wrap round: in row 1, x = 600 becomes 782 and then
            // 54, which is board 0 again.
            const int shifted = (x + (row % 2) * 182) % width;
            const int board = shifted / 364;
            // Row 0 takes tones 0 and 2, row 1 takes 1 and 3, so boards that touch differ in tone.
            const QColor light = lights[(row + board * 2) % 4];
            const QColor dark = shade(light, 0.72);
            // The offsets by board and row make each board read a different part of the noise, so
            // the grain does not run on across joints.
            QColor c = grain(noise, (shifted + board * 97) / 64.0, (y + row * 31) / 24.0, light, dark, 1.2);
            if (y % 50 == 0 || shifted % 364 == 0)
                c = shade(c, 0.55);   // joints
            image.setPixelColor(x, y, c);
        }
    }
    return image;
}

QImage SamplePictures::floorTile(quint32 seed)
{
    const int n = 512;
    QImage image(n, n, QImage::Format_RGB32);
    const Noise noise(seed, 8);
    const QColor base(236, 231, 220);
    const QColor vein(168, 160, 150);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const double u = x / 64.0, v = y / 64.0;
            const double turbulence = noise.fractal(u, v, 5);
            // The sine is zero along slanted lines that the turbulence bends; those zeros become
            // the veins.
            const double line = std::abs(std::sin((u + v * 0.6 + turbulence * 4.0) * 1.3));
            // The fourth root keeps veins thin: a line value of only 0.0625 already gives 0.5, so
            // the colour returns quickly to the base.
            QColor c = mix(vein, base, std::pow(line, 0.25) * 0.9 + 0.1 * noise.at(u * 4, v * 4));
            // Distance to the nearest border; the outer three pixels are shaded by 0.82, 0.88 and
            // 0.94.
            const int edge = std::min(std::min(x, y), std::min(n - 1 - x, n - 1 - y));
            if (edge < 3)
                c = shade(c, 0.82 + 0.06 * edge);   // the bevel of the tile's edge
            image.setPixelColor(x, y, c);
        }
    }
    return image;
}

QImage SamplePictures::wallpaper(quint32 seed)
{
    const int n = 256;
    QImage image(n, n, QImage::Format_RGB32);
    const Noise noise(seed, 32);
    const QColor ground(214, 214, 208);
    const QColor stripe(190, 192, 188);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const bool inStripe = (x % 64) < 24;
            QColor c = inStripe ? stripe : ground;
            image.setPixelColor(x, y, shade(c, 0.96 + 0.06 * noise.at(x / 8.0, y / 8.0)));
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(176, 178, 172));
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            // Stripes cover the first 24 of each 64 pixels, so x = 44 is the middle of the plain
            // ground between them. Odd columns sit half a step lower.
            const QPointF c(44 + col * 64, 32 + row * 64 + (col % 2) * 32);
            QPainterPath leaf;
            leaf.moveTo(c + QPointF(0, -12));
            leaf.cubicTo(c + QPointF(9, -6), c + QPointF(9, 6), c + QPointF(0, 12));
            leaf.cubicTo(c + QPointF(-9, 6), c + QPointF(-9, -6), c + QPointF(0, -12));
            painter.drawPath(leaf);
        }
    }
    painter.end();
    return image;
}

QImage SamplePictures::modelPreview(const TdsWriter& model, int size)
{
    struct Triangle
    {
        QPolygonF polygon;
        double depth;
        QColor colour;
    };
    QList<Triangle> triangles;
    // Cosine and sine of 30 degrees for an isometric view. Screen y grows downwards, hence -z. The
    // point (1, -1, 1) lands on the same spot as the origin, because it lies on the line of sight.
    const double c30 = std::cos(M_PI / 6), s30 = 0.5;
    // Seen from the front right, above: looking along (-1, 1, -1).
    auto project = [&](const QVector3D& p) { return QPointF((p.x() + p.y()) * c30, -p.z() + (p.x() - p.y()) * s30); };
    const QVector3D light = QVector3D(-0.4f, -0.7f, 0.9f).normalized();

    QRectF bounds;
    for (const TdsWriter::Mesh& mesh : model.meshList()) {
        // Grey stands in for a material name that is not found. With duplicate names the last one
        // wins, as the search does not stop at a match.
        QColor colour(180, 180, 180);
        for (const TdsWriter::Material& m : model.materialList()) {
            if (m.name == mesh.material)
                colour = m.diffuse;
        }
        for (const auto& face : mesh.faces) {
            const QVector3D a = mesh.vertices[face[0]], b = mesh.vertices[face[1]], c = mesh.vertices[face[2]];
            // The normal points outwards only if the corners run counter-clockwise seen from
            // outside, as SampleModels::box lays them out. Of a box, the top, front and right
            // faces remain.
            const QVector3D normal = QVector3D::crossProduct(b - a, c - a).normalized();
            // Faces turned away from the viewer are hidden.
            if (QVector3D::dotProduct(normal, QVector3D(1, -1, 1)) <= 0)
                continue;
            Triangle t;
            t.polygon << project(a) << project(b) << project(c);
            // Three times the centre's position along (1, -1, 1), so a larger value is nearer to
            // the viewer.
            t.depth = (a.x() + b.x() + c.x()) - (a.y() + b.y() + c.y()) + (a.z() + b.z() + c.z());
            // The top of a box gets about 0.92, the front 0.84, and the right side, turned away
            // from the light, the minimum of 0.55.
            t.colour = shade(colour, 0.55 + 0.5 * std::max(0.0f, QVector3D::dotProduct(normal, light)));
            bounds = bounds.united(t.polygon.boundingRect());
            triangles.append(t);
        }
    }
    // Farthest first, so that nearer triangles paint over those behind them.
    std::sort(triangles.begin(), triangles.end(), [](const Triangle& l, const Triangle& r) { return l.depth < r.depth; });

    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 248));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // With no visible triangle the bounds are empty; skipping the drawing avoids a division by
    // zero and leaves the plain background.
    if (!bounds.isEmpty()) {
        const double scale = 0.85 * size / std::max(bounds.width(), bounds.height());
        // The last transform applies first: the drawing's centre moves to the origin, is scaled,
        // then moves to the middle of the image.
        painter.translate(size / 2.0, size / 2.0);
        painter.scale(scale, scale);
        painter.translate(-bounds.center());
        for (const Triangle& t : triangles) {
            // Width 0 is a cosmetic pen, one pixel wide at any scale. It covers the hairline that
            // antialiasing would leave between a face's two triangles.
            painter.setPen(QPen(t.colour, 0));
            painter.setBrush(t.colour);
            painter.drawPolygon(t.polygon);
        }
    }
    painter.end();
    return image;
}

QImage SamplePictures::picturePreview(const QImage& picture, int size)
{
    // Cuts a square from the top left corner, so scaling to a square does not distort: floor
    // boards of 728 by 200 show their first 200 by 200 pixels.
    const int side = std::min(picture.width(), picture.height());
    return picture.copy(0, 0, side, side).scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage SamplePictures::planPreview(const QList<QLineF>& walls, int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(QColor(250, 250, 248));
    QRectF bounds;
    // Normalizing allows walls drawn in either direction. The margin of 15 is half the pen width
    // and also gives a straight wall an area: 400 long becomes 430 by 30.
    for (const QLineF& w : walls)
        bounds = bounds.united(QRectF(w.p1(), w.p2()).normalized().adjusted(-15, -15, 15, 15));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!bounds.isEmpty()) {
        const double scale = 0.8 * size / std::max(bounds.width(), bounds.height());
        painter.translate(size / 2.0, size / 2.0);
        painter.scale(scale, scale);
        painter.translate(-bounds.center());
        // Takes the margin off again so the floor ends at the outer walls' centre lines. It is
        // painted first, and the walls then cover its edge.
        painter.fillRect(bounds.adjusted(15, 15, -15, -15), QColor(226, 214, 190));
        // Square caps lengthen each wall by 15 at both ends, which closes the corners where two
        // walls meet.
        painter.setPen(QPen(QColor(70, 70, 70), 30, Qt::SolidLine, Qt::SquareCap));
        for (const QLineF& w : walls)
            painter.drawLine(w);
    }
    painter.end();
    return image;
}

QByteArray SamplePictures::jpeg(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(90);
    // A failed encoding returns an empty array, which is the caller's only sign of it.
    if (!writer.write(image))
        return {};
    return bytes;
}
