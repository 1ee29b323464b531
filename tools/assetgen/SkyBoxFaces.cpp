// The eighteen sky-box faces: six per time of day (evening, noon, morning).
// The side faces hold the horizon across their middle, sky above and ground
// below; the top face continues the sky to the zenith and the bottom face the
// ground. The sun stands behind (evening), overhead (noon) or in front
// (morning), where light 0 is for that time of day.
#include "AssetWriter.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cstdint>

namespace {

// Paints cube-map faces from colour gradients, soft random cloud puffs and a glowing sun, and
// saves them as JPG files. generateSkyBoxFaces sets up one Palette per time of day, and writeFaces
// turns it into six pictures through sideFace, upFace and downFace. Neighbouring faces are painted
// separately, so they fit together because they share palette colours at their common edges and
// keep clouds away from those edges. A failed write makes the result false but does not stop the
// remaining faces.
const int kSide = 256;

// Filled by position: six file stems in the order down, left, back, up, front, right, then seven
// colours, then the sun's face. Two swapped entries of the same type would still compile, so the
// order here and in the initialisers must change together.
struct Palette
{
    const char* down;
    const char* left;
    const char* back;
    const char* up;
    const char* front;
    const char* right;
    QColor zenith;    // straight up
    QColor upperSky;  // 45 degrees up: the top of the side faces
    QColor horizon;
    QColor haze;      // the ground at the horizon
    QColor ground;
    QColor cloud;
    QColor sun;
    // Compared in writeFaces to decide which one of the three candidate faces gets the sun; left,
    // right and down are never candidates.
    enum SunFace { Back, Up, Front } sunFace;
};

// A linear congruential generator whose state wraps modulo 2^32, so the same seed repeats the same
// sequence.
struct Random
{
    std::uint32_t state;
    double next()
    {
        state = state * 1103515245u + 12345u;
        // Drops the low 8 bits, which have the shortest periods in such a generator, and divides
        // the other 24 by 2^24, giving a value from 0 up to but not including 1.
        return double((state >> 8) & 0xffffff) / double(0x1000000);
    }
};

void drawSun(QPainter& p, const QPointF& centre, const QColor& colour)
{
    QRadialGradient glow(centre, kSide * 0.35);
    QColor inner = colour;
    QColor outer = colour;
    outer.setAlpha(0);
    inner.setAlpha(200);
    glow.setColorAt(0.0, inner);
    // The glow keeps its full strength up to 0.12 x 89.6 = 10.8 pixels, just past the solid disc
    // of 0.04 x 256 = 10.2, so the fade begins outside the disc.
    glow.setColorAt(0.12, inner);
    glow.setColorAt(1.0, outer);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(centre, kSide * 0.35, kSide * 0.35);
    p.setBrush(QColor(255, 255, 240));
    p.drawEllipse(centre, kSide * 0.04, kSide * 0.04);
}

void drawClouds(QPainter& p, const QColor& colour, std::uint32_t seed)
{
    Random random{seed};
    p.setPen(Qt::NoPen);
    for (int cloud = 0; cloud < 4; ++cloud) {
        // Kept off the edges so that neighbouring faces meet cleanly.
        const double cx = kSide * (0.2 + 0.6 * random.next());
        // The lowest centre is 0.40 x 256 = 102.4; with the puff offset of 3.8 and the largest
        // radius of 17.9 a cloud ends near 124, above the horizon at 128.
        const double cy = kSide * (0.18 + 0.22 * random.next());
        for (int puff = 0; puff < 6; ++puff) {
            const QPointF c(cx + kSide * 0.12 * (random.next() - 0.5), cy + kSide * 0.03 * (random.next() - 0.5));
            const double r = kSide * (0.03 + 0.04 * random.next());
            QRadialGradient g(c, r);
            QColor inner = colour;
            QColor outer = colour;
            // Both stops have the same colour and differ in alpha alone, so a puff fades out
            // softly and overlapping puffs build up a denser cloud.
            inner.setAlpha(150);
            outer.setAlpha(0);
            g.setColorAt(0.0, inner);
            g.setColorAt(1.0, outer);
            p.setBrush(g);
            p.drawEllipse(c, r * 1.6, r);
        }
    }
}

QImage sideFace(const Palette& pal, bool withSun, std::uint32_t seed)
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kSide / 2.0);
    sky.setColorAt(0.0, pal.upperSky);
    sky.setColorAt(1.0, pal.horizon);
    p.fillRect(QRectF(0, 0, kSide, kSide / 2.0), sky);
    QLinearGradient ground(0, kSide / 2.0, 0, kSide);
    ground.setColorAt(0.0, pal.haze);
    ground.setColorAt(1.0, pal.ground);
    p.fillRect(QRectF(0, kSide / 2.0, kSide, kSide / 2.0), ground);
    // Clouds come after both gradients, or the fills would cover them, and the sun is painted
    // last, over the clouds.
    drawClouds(p, pal.cloud, seed);
    if (withSun)
        drawSun(p, QPointF(kSide * 0.5, kSide * 0.12), pal.sun);
    return image;
}

QImage upFace(const Palette& pal, bool withSun, std::uint32_t seed)
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(kSide / 2.0, kSide / 2.0);
    // The corners are further from the zenith than the edge middles.
    QRadialGradient sky(centre, kSide * 0.71);
    // The radius 0.71 x 256 = 181.8 just reaches the corners at 181.0. An edge middle lies at 128
    // / 181.8 = 0.70, so from there outwards the colour is upperSky, the same as the top row of
    // the side faces.
    sky.setColorAt(0.0, pal.zenith);
    sky.setColorAt(0.7, pal.upperSky);
    sky.setColorAt(1.0, pal.upperSky);
    p.fillRect(image.rect(), sky);
    Random random{seed};
    p.setPen(Qt::NoPen);
    for (int puff = 0; puff < 5; ++puff) {
        // Centres lie between 64 and 192 and radii stay below 25.6, so no puff reaches an edge of
        // the face.
        const QPointF c(kSide * (0.25 + 0.5 * random.next()), kSide * (0.25 + 0.5 * random.next()));
        const double r = kSide * (0.05 + 0.05 * random.next());
        QRadialGradient g(c, r);
        QColor inner = pal.cloud;
        QColor outer = pal.cloud;
        inner.setAlpha(90);
        outer.setAlpha(0);
        g.setColorAt(0.0, inner);
        g.setColorAt(1.0, outer);
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
    if (withSun)
        drawSun(p, centre, pal.sun);
    return image;
}

QImage downFace(const Palette& pal)
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    QPainter p(&image);
    QRadialGradient ground(QPointF(kSide / 2.0, kSide / 2.0), kSide * 0.71);
    ground.setColorAt(0.0, pal.ground.darker(110));
    // The corners get the plain ground colour that the side faces have at their bottom edge;
    // darker(110) makes the centre slightly darker.
    ground.setColorAt(1.0, pal.ground);
    p.fillRect(image.rect(), ground);
    return image;
}

// Each face with clouds gets its own seed, so no two share a cloud pattern. The base seeds are
// 1100 apart and the offsets go up to 5, which also keeps the times of day apart.
bool writeFaces(const QString& dir, const Palette& pal, std::uint32_t seed)
{
    const auto path = [&](const char* name) { return dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".jpg"); };
    bool ok = true;
    ok = writePicture(downFace(pal), path(pal.down), "JPG", 90) && ok;
    ok = writePicture(sideFace(pal, false, seed + 1), path(pal.left), "JPG", 90) && ok;
    ok = writePicture(sideFace(pal, pal.sunFace == Palette::Back, seed + 2), path(pal.back), "JPG", 90) && ok;
    ok = writePicture(upFace(pal, pal.sunFace == Palette::Up, seed + 3), path(pal.up), "JPG", 90) && ok;
    ok = writePicture(sideFace(pal, pal.sunFace == Palette::Front, seed + 4), path(pal.front), "JPG", 90) && ok;
    ok = writePicture(sideFace(pal, false, seed + 5), path(pal.right), "JPG", 90) && ok;
    return ok;
}

}

bool generateSkyBoxFaces(const QString& workDir)
{
    const QString dir = workDir + QStringLiteral("/SkyBox");
    QDir().mkpath(dir);

    // The stems become file names unchanged. Their spelling differs between the palettes
    // (DownNoon, downmorning), which matters on a case-sensitive file system.
    const Palette evening{"DownEvening1", "LeftEvening1", "BackEvening1", "UpEvening1", "FrontEvening1",
                          "RightEvening1",
                          QColor(52, 48, 110), QColor(150, 96, 130), QColor(252, 170, 96),
                          QColor(120, 96, 80), QColor(62, 58, 50), QColor(255, 196, 170),
                          QColor(255, 150, 60), Palette::Back};
    const Palette noon{"DownNoon", "LeftNoon", "BackNoon", "UpNoon", "FrontNoon", "RightNoon",
                       QColor(40, 110, 210), QColor(90, 155, 230), QColor(200, 226, 248),
                       QColor(150, 170, 140), QColor(96, 124, 78), QColor(255, 255, 255),
                       QColor(255, 250, 220), Palette::Up};
    const Palette morning{"downmorning", "leftmorning", "backmorning", "upmorning", "frontmorning",
                          "rightmorning",
                          QColor(90, 140, 200), QColor(150, 185, 220), QColor(236, 222, 200),
                          QColor(160, 168, 150), QColor(104, 120, 92), QColor(250, 240, 235),
                          QColor(255, 225, 170), Palette::Front};
    bool ok = true;
    ok = writeFaces(dir, evening, 1100u) && ok;
    ok = writeFaces(dir, noon, 2200u) && ok;
    ok = writeFaces(dir, morning, 3300u) && ok;
    return ok;
}
