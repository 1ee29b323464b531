#include "DialogSteps.h"
#include "ProgramRun.h"
#include "ScreenPictures.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using e2e::difference;
using e2e::findPicture;

// A person clicks the change-view button three times, looking at the view after each
// click, then switches the render mode to effect priority.
TEST(ViewCommands, TheViewButtonGoesThroughThreeViewsAndTheRenderButtonToTheEffectFrame)
{
    ProgramRun program;
    ASSERT_TRUE(program.start()) << program.error().toStdString();
    const QString window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
    ASSERT_FALSE(window.isEmpty()) << "no main window; the program said:\n" << program.errorOutput().toStdString();
    const QRect frame = program.windowGeometry(window);
    // The top bar lies under the 30 px tool bar; its buttons show the style's pictures.
    const QRect topBar(frame.x(), frame.y() + 20, std::min(frame.width(), 900), 80);
    const QString style = program.workDir() + QStringLiteral("/style/Corvida/");
    const QImage viewPicture(style + QStringLiteral("shitu/ding.png"));
    const QImage renderPicture(style + QStringLiteral("xuanran/sudu.png"));
    // A loaded machine may take a while to lay the window out and paint it: both buttons show
    // and the bar stands still.
    QPoint viewButton, renderButton;
    QString why;
    QImage start = program.waitForPicture(QStringLiteral("e2e-view-start-plan"), topBar, [&](const QImage& shot) {
        viewButton = findPicture(shot, viewPicture, topBar, &why);
        renderButton = findPicture(shot, renderPicture, topBar, &why);
        return !viewButton.isNull() && !renderButton.isNull();
    });
    if (start.isNull())
        ADD_FAILURE() << program.missedStep(QStringLiteral("the top bar painted"));
    ASSERT_FALSE(viewButton.isNull()) << "the change-view button is not on the screen: " << why.toStdString();
    ASSERT_FALSE(renderButton.isNull()) << "the render-mode button is not on the screen: " << why.toStdString();

    // The 3D view: below the bars, right of the catalogue panel, left of the mini-map.
    const QRect view = e2e::viewArea(frame);
    start = program.settledScreenshot(QStringLiteral("e2e-view-start-plan"), view);
    ASSERT_FALSE(start.isNull()) << program.missedStep(QStringLiteral("the plan view painted"));

    // Clicks a button and waits (a loaded machine may take its time) until the button's
    // picture (and, when asked, the view) has changed and the view's picture stands still
    // again; a click that changes nothing fails with the screen as it was.
    QImage last = start;
    enum class ViewChanges { Yes, MayNot };
    auto clickAndWait = [&](QPoint topLeft, QSize size, const QString& name, ViewChanges viewChanges) {
        program.xdotool({QStringLiteral("mousemove"), QString::number(topLeft.x() + 30), QString::number(topLeft.y() + 25)});
        program.xdotool({QStringLiteral("click"), QStringLiteral("1")});
        // Off the button again, so that its hover picture goes.
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});
        const QImage before = last;
        const bool changed = e2e::waitUntil(
            [&] {
                const QImage now = program.screenshot(name);
                return difference(before, now, QRect(topLeft, size)) > 2.0
                       && (viewChanges == ViewChanges::MayNot || difference(before, now, view) > 1.0);
            },
            60000);
        if (!changed) {
            ADD_FAILURE() << program.missedStep(name);
            return QImage();
        }
        last = program.settledScreenshot(name, view);
        if (last.isNull())
            ADD_FAILURE() << program.missedStep(name + QStringLiteral(" settles"));
        return last;
    };

    // The view opens in the plan view, as the button's picture says; the cycle goes on to the
    // orbit view, the walk-through and the plan view again.
    const char* names[] = {"e2e-view-1-orbit", "e2e-view-2-walk-through", "e2e-view-3-plan"};
    QList<QImage> views;
    for (const char* name : names) {
        views << clickAndWait(viewButton, QSize(60, 60), QString::fromLatin1(name), ViewChanges::Yes);
        ASSERT_FALSE(views.last().isNull());
    }
    const double orbitVsWalk = difference(views[0], views[1], view);
    const double walkVsPlan = difference(views[1], views[2], view);
    const double orbitVsPlan = difference(views[0], views[2], view);
    EXPECT_GT(orbitVsWalk, 4.0);
    EXPECT_GT(walkVsPlan, 4.0);
    EXPECT_GT(orbitVsPlan, 4.0);
    // Back where it started: the plan view again, and its picture on the button.
    EXPECT_LT(difference(start, views[2], view), orbitVsPlan);
    EXPECT_LT(difference(start, views[2], QRect(viewButton, QSize(60, 60))), 2.0);
    // The change-view button shows each mode's picture: three different buttons.
    const QRect button(viewButton, QSize(60, 60));
    EXPECT_GT(difference(views[0], views[1], button), 2.0);
    EXPECT_GT(difference(views[1], views[2], button), 2.0);

    // Effect priority with shadows. The plan view of an empty design looks the same in either
    // mode, so only the button is watched here; what the effect frame draws is checked on a
    // furnished design (the shadow test below).
    const QImage effect
        = clickAndWait(renderButton, QSize(60, 53), QStringLiteral("e2e-view-4-effect-mode"), ViewChanges::MayNot);
    ASSERT_FALSE(effect.isNull());
    EXPECT_GT(difference(views[2], effect, QRect(renderButton, QSize(60, 53))), 2.0) << "the render button kept its picture";

    ASSERT_TRUE(program.requestClose(window));
    ASSERT_TRUE(program.waitForExit(60000)) << "the program did not end after the close request";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.sanitizerReport(), QString());
    QFile log(program.workDir() + QStringLiteral("/debug.log"));
    if (log.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(log.readAll());
        EXPECT_FALSE(text.contains(QLatin1String("Critical: "))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("Fatal: "))) << text.toStdString();
    }
}

namespace {

// A cube of furniture, 1.5 m each way, alone on the slab at the view centre.
const char* kCubeOnTheSlab =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TessalyProject>\n"
    "<ViewCenter viewCenterX=\"0\" viewCenterY=\"0\"/>\n"
    "<Furniture><center x=\"0\" y=\"75\" z=\"0\"/><yAngle>0</yAngle><width>150</width><bottom>0</bottom>"
    "<length>150</length><height>150</height><filePath>model/3300001/3300001.3DS</filePath></Furniture>\n"
    "</TessalyProject>\n";

// The slab's pixels in the fast frame: the most common light, unsaturated colour of the view
// (the slab's colour follows the time of day; no sky, ground or textured piece), and those
// within a few levels of it. Of those, the ones the effect frame shows clearly darker than
// most lie in shadow.
struct SlabShadow
{
    int slab = 0;
    int shadowed = 0;
    QRect shadowBox;
};
SlabShadow slabShadow(const QImage& fast, const QImage& effect, const QRect& view)
{
    const auto lum = [](QRgb p) { return 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p); };
    const auto isLightAndPlain = [&](QRgb p) {
        const int high = std::max({qRed(p), qGreen(p), qBlue(p)});
        const int low = std::min({qRed(p), qGreen(p), qBlue(p)});
        return high - low < 40 && lum(p) > 120.0 && lum(p) < 235.0;
    };
    QHash<QRgb, int> counts;
    for (int y = view.top(); y <= view.bottom(); ++y)
        for (int x = view.left(); x <= view.right(); ++x)
            if (isLightAndPlain(fast.pixel(x, y)))
                ++counts[fast.pixel(x, y) & 0xffffff];
    QRgb slabColour = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            slabColour = it.key();
        }
    }
    const auto isSlab = [&](QRgb p) {
        return most > 0 && std::abs(qRed(p) - qRed(slabColour)) <= 6 && std::abs(qGreen(p) - qGreen(slabColour)) <= 6
            && std::abs(qBlue(p) - qBlue(slabColour)) <= 6;
    };
    QList<QPoint> slab;
    QList<double> effectLum;
    for (int y = view.top(); y <= view.bottom(); ++y) {
        for (int x = view.left(); x <= view.right(); ++x) {
            if (isSlab(fast.pixel(x, y))) {
                slab << QPoint(x, y);
                effectLum << lum(effect.pixel(x, y));
            }
        }
    }
    SlabShadow result;
    result.slab = slab.size();
    if (slab.isEmpty())
        return result;
    QList<double> sorted = effectLum;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    for (int i = 0; i < slab.size(); ++i) {
        if (effectLum[i] < median - 12.0) {
            ++result.shadowed;
            result.shadowBox |= QRect(slab[i], QSize(1, 1));
        }
    }
    return result;
}

} // namespace

// A person opens a furnished design, turns the time of day to the evening and switches the
// render mode to effect priority: the piece now casts a shadow on the slab.
TEST(ViewCommands, InTheEveningEffectFrameAPieceOfFurnitureCastsAShadowOnTheSlab)
{
    ProgramRun program;
    // The cube's model in the run's model folder; the house beside it.
    ASSERT_FALSE(installTestHouse(program, QStringLiteral("rectangle.xml")).isEmpty()) << program.error().toStdString();
    const QString house = program.workDir() + QStringLiteral("/houses/cube.xml");
    {
        QFile file(house);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kCubeOnTheSlab);
    }
    ASSERT_TRUE(program.start({QStringLiteral("--open-house"), house, QStringLiteral("--view-mode"), QStringLiteral("1")}))
        << program.error().toStdString();
    const QString window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
    ASSERT_FALSE(window.isEmpty()) << "no main window; the program said:\n" << program.errorOutput().toStdString();
    const QString logPath = program.workDir() + QStringLiteral("/debug.log");
    const auto log = [&] {
        QFile file(logPath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Opened the house "), 1, 240000))
        << program.missedStep(QStringLiteral("the house opened")) << "\n" << log().toStdString();
    ASSERT_TRUE(log().contains(QStringLiteral("Opened the house ") + house + QStringLiteral(": 0 walls, 0 rooms")))
        << log().toStdString();

    const QRect frame = program.windowGeometry(window);
    const QRect topBar(frame.x(), frame.y() + 20, std::min(frame.width(), 900), 80);
    const QString style = program.workDir() + QStringLiteral("/style/Corvida/");
    const QImage renderPicture(style + QStringLiteral("xuanran/sudu.png"));
    const QImage timePicture(style + QStringLiteral("shiduan/shiduan.png"));
    QPoint renderButton, timeButton;
    QString why;
    const QImage shot = program.waitForPicture(QStringLiteral("e2e-shadows-fast"), topBar, [&](const QImage& now) {
        renderButton = findPicture(now, renderPicture, topBar, &why);
        timeButton = findPicture(now, timePicture, topBar, &why);
        return !renderButton.isNull() && !timeButton.isNull();
    });
    if (shot.isNull())
        ADD_FAILURE() << program.missedStep(QStringLiteral("the top bar painted"));
    ASSERT_FALSE(renderButton.isNull()) << "the render-mode button is not on the screen: " << why.toStdString();
    ASSERT_FALSE(timeButton.isNull()) << "the time-of-day button is not on the screen: " << why.toStdString();

    const QRect view = e2e::viewArea(frame);
    // Clicks a button and waits until its picture has changed (a checked button changes its
    // look before the view follows) and the view shows what the click is for, then a few
    // frames more.
    const auto clickAndWait = [&](QPoint button, const QString& name, const std::function<bool(const QImage&)>& shown) {
        const QImage before = program.screenshot(name);
        program.xdotool({QStringLiteral("mousemove"), QString::number(button.x() + 30), QString::number(button.y() + 25)});
        program.xdotool({QStringLiteral("click"), QStringLiteral("1")});
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});
        const bool changed = e2e::waitUntil(
            [&] {
                const QImage now = program.screenshot(name);
                return difference(before, now, QRect(button, QSize(60, 53))) > 2.0 && shown(now);
            },
            120000);
        if (!changed) {
            ADD_FAILURE() << program.missedStep(name);
            return QImage();
        }
        const QImage settled = program.settledScreenshot(name, view, 120000);
        if (settled.isNull())
            ADD_FAILURE() << program.missedStep(name + QStringLiteral(" settles"));
        return settled;
    };
    // The evening sun stands low, so shadows are long; first the fast frame of the evening
    // (the sky changes colour), then the effect frame, where the cube's shadow falls.
    const QImage noon = program.screenshot(QStringLiteral("e2e-shadows-noon"));
    const QImage fast = clickAndWait(timeButton, QStringLiteral("e2e-shadows-fast"),
                                     [&](const QImage& now) { return difference(noon, now, view) > 1.0; });
    const QImage effect = clickAndWait(renderButton, QStringLiteral("e2e-shadows-effect"),
                                       [&](const QImage& now) { return slabShadow(fast, now, view).shadowed > 200; });
    ASSERT_FALSE(fast.isNull());
    ASSERT_FALSE(effect.isNull());
    EXPECT_GT(difference(fast, effect, QRect(renderButton, QSize(60, 53))), 2.0) << "the render button kept its picture";

    // The slab is evenly lit in the fast frame; in the effect frame a patch of it beside the
    // cube lies in shadow, darker than the rest.
    const SlabShadow fastShadow = slabShadow(fast, fast, view);
    const SlabShadow effectShadow = slabShadow(fast, effect, view);
    std::printf("slab pixels %d, shadowed in the fast frame %d, in the effect frame %d at %d,%d %dx%d\n", effectShadow.slab,
                fastShadow.shadowed, effectShadow.shadowed, effectShadow.shadowBox.x(), effectShadow.shadowBox.y(),
                effectShadow.shadowBox.width(), effectShadow.shadowBox.height());
    ASSERT_GT(effectShadow.slab, 20000) << "no slab in the view";
    EXPECT_EQ(fastShadow.shadowed, 0);
    // The evening shadow of a 1.5 m cube seen from the default orbit distance: a band of some
    // 500 pixels at this window size.
    EXPECT_GT(effectShadow.shadowed, 200) << "no shadow on the slab";

    // Closing asks about the design; "放弃保存" closes without saving.
    const QStringList shown = program.visibleWindows();
    ASSERT_TRUE(program.requestClose(window));
    ASSERT_TRUE(e2e::discardInSaveQuestion(program, shown)) << program.missedStep(QStringLiteral("closing asks to save"));
    ASSERT_TRUE(program.waitForExit(120000)) << "the program did not end after the close request";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.sanitizerReport(), QString());
    EXPECT_FALSE(log().contains(QLatin1String("Critical: "))) << log().toStdString();
}
