#include "CatalogueHand.h"
#include "ProgramRun.h"
#include "ScreenPictures.h"
#include "ServiceRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using e2e::readText;
using e2e::waitUntil;

namespace {

// What the debug log says of a piece of furniture coming into the design.
struct Arrived
{
    bool found = false;
    double scale = 0.0;
    double x = 0.0, y = 0.0, z = 0.0;  // box sizes, centimetres
};

Arrived lastArrival(const QString& log, const QString& road)
{
    static const QRegularExpression line(QStringLiteral(
        "Furniture arrived \\(([^)]*)\\): \\S*model/2000001/2000001\\.3DS scale ([\\d.]+) size ([\\d.]+) x ([\\d.]+) x "
        "([\\d.]+) cm"));
    Arrived a;
    for (auto it = line.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1) != road)
            continue;
        a.found = true;
        a.scale = m.captured(2).toDouble();
        a.x = m.captured(3).toDouble();
        a.z = m.captured(4).toDouble();
        a.y = m.captured(5).toDouble();
    }
    return a;
}

// The sofa on the screen against the grey ground panel it stands on, which serves as the ruler:
// the camera may be placed anew when a design opens. The sofa's pixels are warm (beige and brown:
// red >= green >= blue, green clearly above blue); the panel is grey, the grass green, the sky
// blue, and the red cross at the plan's origin has as much blue as green (taken for the sofa, it
// let a slow run measure the cross before the sofa's model had come).
struct Footprint
{
    QRect sofa;
    int panelWidth = 0;  // the grey panel's width on the sofa's middle row
    double share() const { return panelWidth > 0 ? double(sofa.width()) / panelWidth : 0.0; }
};

bool warm(QRgb p)
{
    return qRed(p) >= qGreen(p) && qGreen(p) - qBlue(p) > 12 && qRed(p) - qBlue(p) > 20;
}

bool grey(QRgb p)
{
    return std::abs(qRed(p) - qGreen(p)) < 14 && std::abs(qGreen(p) - qBlue(p)) < 14 && qRed(p) > 60;
}

Footprint footprint(const QImage& screen, const QRect& region)
{
    Footprint f;
    int left = region.right(), right = region.left() - 1, top = region.bottom(), bottom = region.top() - 1;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (warm(screen.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < left)
        return f;
    f.sofa = QRect(QPoint(left, top), QPoint(right, bottom));
    // The panel's grey runs out from under the sofa on its middle row (the sofa's own shadow is
    // grey too).
    const int y = f.sofa.center().y();
    int l = left, r = right;
    while (l > region.left() && (grey(screen.pixel(l - 1, y)) || warm(screen.pixel(l - 1, y))))
        --l;
    while (r < region.right() && (grey(screen.pixel(r + 1, y)) || warm(screen.pixel(r + 1, y))))
        ++r;
    f.panelWidth = r - l + 1;
    return f;
}

} // namespace

// A person drops the sofa from the catalogue page onto the floor, saves the design, starts a
// new one and opens the saved file again: the sofa comes back the size it was dropped at, in
// the program's own account of it and on the screen.
TEST(SofaReopened, ASofaDroppedSavedAndReopenedKeepsItsSize)
{
    ServiceRun service;
    ProgramRun program;
    const CatalogueStart started = startWithCatalogue(program, service);
    ASSERT_FALSE(started.window.isEmpty()) << started.error;
    const QString window = started.window;
    const QRect frame = started.frame;
    const QRect view = e2e::viewArea(frame);
    const QPoint floor(frame.x() + 800, frame.y() + 560);
    const QString logPath = program.workDir() + QStringLiteral("/debug.log");
    // The sofa and the panel under it, once the view stands still with them; a null picture
    // (the last one kept to look at) when they did not show.
    const auto sofaShown = [&](const QString& name, Footprint* print) {
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});
        return program.waitForPicture(name, view, [&](const QImage& shot) {
            *print = footprint(shot, view);
            return !print->sofa.isEmpty() && print->panelWidth > print->sofa.width();
        });
    };

    CatalogueHand hand(program, service, frame);
    ASSERT_TRUE(hand.drag(QStringLiteral("2000001"), floor, QStringLiteral("e2e-sofa-catalogue"))) << hand.missed();
    ASSERT_TRUE(waitUntil([&] { return readText(logPath).contains(QStringLiteral("placed ./model/2000001/2000001.3DS")); },
                          200000))
        << "no sofa was placed; the service saw:\n" << service.log().toStdString();
    const Arrived dropped = lastArrival(readText(logPath), QStringLiteral("placed"));
    EXPECT_TRUE(dropped.found) << "the log gives no account of the dropped piece";
    // 2100 x 900 x 850 mm: the model's largest extent becomes 210 cm.
    EXPECT_EQ(dropped.scale, 210.0);
    EXPECT_NEAR(std::max({dropped.x, dropped.y, dropped.z}), 210.0, 1.0);
    Footprint droppedPrint;
    sofaShown(QStringLiteral("e2e-sofa-1-dropped"), &droppedPrint);
    ASSERT_FALSE(droppedPrint.sofa.isEmpty()) << "no sofa to be seen where it was dropped";

    // Saved with Ctrl+S, given up for a new design, opened again with Ctrl+O.
    const QString saved = program.workDir() + QStringLiteral("/sofa.xml");
    program.keyToWindow(window, QStringLiteral("ctrl+s"));
    ASSERT_TRUE(program.answerFileDialog(QStringLiteral("保存项目文档"), saved)) << "no file dialog after Ctrl+S";
    ASSERT_TRUE(program.acknowledge(QStringLiteral("保存成功")));
    const QString house = readText(saved);
    EXPECT_TRUE(house.contains(QStringLiteral("<length>2100</length>"))) << house.toStdString();
    program.keyToWindow(window, QStringLiteral("ctrl+n"));
    // The save prompt, if the design counts as changed: given up.
    ASSERT_TRUE(program.discardDesignIfAsked(
        window, [&] { return program.windowTitle(window).endsWith(QStringLiteral(" 新户型")); }))
        << program.missedStep(QStringLiteral("a new design"));
    ASSERT_TRUE(waitUntil([&] { return program.windowTitle(window).endsWith(QStringLiteral(" 新户型")); }, 30000))
        << "no new design: " << program.windowTitle(window).toStdString();
    program.keyToWindow(window, QStringLiteral("ctrl+o"));
    ASSERT_TRUE(program.answerFileDialog(QStringLiteral("打开XML户型"), saved)) << "no file dialog after Ctrl+O";
    ASSERT_TRUE(waitUntil([&] { return program.windowTitle(window).endsWith(QStringLiteral(" sofa")); }, 120000))
        << "the saved design did not open: " << program.windowTitle(window).toStdString();
    // Its furniture is read by a loader thread after the title changes.
    EXPECT_TRUE(waitUntil([&] { return lastArrival(readText(logPath), QStringLiteral("house file")).found; }, 60000))
        << "the saved sofa was not read back";
    const Arrived reopened = lastArrival(readText(logPath), QStringLiteral("house file"));
    EXPECT_EQ(reopened.scale, dropped.scale);
    EXPECT_NEAR(reopened.x, dropped.x, 0.1);
    EXPECT_NEAR(reopened.y, dropped.y, 0.1);
    EXPECT_NEAR(reopened.z, dropped.z, 0.1);

    // On the screen: the same size against the ground panel as when it was dropped.
    Footprint reopenedPrint;
    sofaShown(QStringLiteral("e2e-sofa-2-reopened"), &reopenedPrint);
    ASSERT_FALSE(reopenedPrint.sofa.isEmpty()) << "the reopened sofa is not on the screen";
    // The same share of the panel's width, and the same proportions.
    EXPECT_NEAR(reopenedPrint.share(), droppedPrint.share(), 0.15 * droppedPrint.share())
        << "dropped: " << droppedPrint.sofa.width() << " x " << droppedPrint.sofa.height() << " px on a panel "
        << droppedPrint.panelWidth << " px wide; reopened: " << reopenedPrint.sofa.width() << " x "
        << reopenedPrint.sofa.height() << " px on " << reopenedPrint.panelWidth;
    EXPECT_GT(droppedPrint.share(), 0.1);
    EXPECT_EQ(program.sanitizerReport(), QString());
}
