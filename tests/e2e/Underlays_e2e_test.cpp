// A person traces a plan: the file menu's "导入DXF户型" lays a drawing under the plan view,
// walls are drawn over it with the mouse and saved; "导入图片户型" lays a picture likewise.
// All with the mouse, the keyboard and Qt's own file dialog; screenshots show what was seen.
#include "DialogSteps.h"
#include "support/FileBytes.h"
#include "DrawWallsRun.h"
#include "ProgramRun.h"
#include "ScreenPictures.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

class UnderlayRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.start()) << program.error().toStdString();
        // The shipped folders the import dialogs open in.
        ASSERT_TRUE(QFileInfo(work(QStringLiteral("HouseDXF"))).isDir());
        ASSERT_TRUE(QFileInfo(work(QStringLiteral("HouseImg"))).isDir());
        ASSERT_TRUE(QFileInfo(work(QStringLiteral("Export"))).isDir());
        window = e2e::waitForMainWindow(program, QStringLiteral("e2e-underlay-start"));
        ASSERT_FALSE(window.isEmpty()) << program.missedStep(QStringLiteral("the window painted")) << "\n"
                                       << program.errorOutput().toStdString();
        frame = program.windowGeometry(window);
    }

    QString work(const QString& name) const { return program.workDir() + QLatin1Char('/') + name; }
    void key(const QString& keys) { program.xdotool({QStringLiteral("key"), keys}); }
    void keyToWindow(const QString& keys)
    {
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        key(keys);
    }
    void click(QPoint p) { e2e::clickAt(program, p); }

    // The file menu's entry `index` (0 is "新建"); the visible windows before it, for the
    // question that may follow.
    QStringList fileMenu(int index)
    {
        const QStringList shown = program.visibleWindows();
        EXPECT_TRUE(e2e::pickFileMenuEntry(program, window, index))
            << program.missedStep(QStringLiteral("file menu entry %1").arg(index));
        return shown;
    }

    bool answerFileDialog(const QString& title, const QString& path)
    {
        if (e2e::answerFileDialog(program, title, path, &lastDialog))
            return true;
        ADD_FAILURE() << program.missedStep(QStringLiteral("answer the file dialog"));
        return false;
    }

    QString log() const { return program.debugLog(); }

    // The view area below the header strip: the middle of the window without the side panels.
    QRect viewRegion() const
    {
        return QRect(frame.x() + 460, frame.y() + 170, frame.width() - 460 - 300, frame.height() - 170 - 130);
    }

    // The header button drawn white (inactive) in the dark header strip: the 3D page's button
    // once the plan page is on show. Found on the screen as a person finds it.
    static QPoint inactiveHeaderButton(const QImage& shot)
    {
        const QRgb strip = qRgb(0x60, 0x60, 0x60);
        for (int y = 0; y < shot.height(); ++y) {
            int first = -1, last = -1, stripCount = 0;
            for (int x = 0; x < shot.width(); ++x) {
                if (shot.pixel(x, y) != strip)
                    continue;
                first = first < 0 ? x : first;
                last = x;
                ++stripCount;
            }
            if (stripCount < 400)
                continue;
            // A white run of the button's width inside the strip.
            int run = 0;
            for (int x = first; x <= last; ++x) {
                const QRgb p = shot.pixel(x, y);
                run = (qRed(p) > 245 && qGreen(p) > 245 && qBlue(p) > 245) ? run + 1 : 0;
                const bool ends = x == last || qRed(shot.pixel(x + 1, y)) <= 245;
                if (run >= 80 && run <= 110 && ends)
                    return QPoint(x - run / 2, y + 8);
            }
        }
        return QPoint();
    }

    // Near-black pixels of the region: the drawing's lines and the picture's walls are black,
    // nothing else the plan page shows is (a dialog's leftovers are grey).
    static int blackPixels(const QImage& shot, const QRect& region)
    {
        return e2e::countPixels(shot, region, isBlack);
    }

    // Whether the screen shows the window as it is now: the 3D page's header button drawn
    // active (dark), so the white inactive one is the plan page's, right of `button3D`. A
    // busy program repaints late and the screen keeps a closed dialog's pixels meanwhile.
    static bool threeDPageShown(const QImage& shot, QPoint button3D)
    {
        const QPoint inactive = inactiveHeaderButton(shot);
        return !inactive.isNull() && inactive.x() > button3D.x() + 50;
    }

    // Near-black pixels of the region outside `hole` (where a closed dialog's leftovers may
    // still be on the screen).
    static int blackPixelsOutside(const QImage& shot, const QRect& region, const QRect& hole)
    {
        return blackPixels(shot, region) - blackPixels(shot, region.intersected(hole));
    }

    static bool isBlack(QRgb p) { return qRed(p) < 70 && qGreen(p) < 70 && qBlue(p) < 70; }

    ProgramRun program;
    QString window;
    QRect frame;
    QRect lastDialog;   // the place of the last file dialog answered
};

} // namespace

TEST_F(UnderlayRun, ADxfPlanIsTracedWithWallsAndAPlanPictureIsLaidUnder)
{
    ASSERT_TRUE(QFile::copy(testpaths::testData(QStringLiteral("dxf/hand_plan.dxf")),
                            work(QStringLiteral("HouseDXF/hand_plan.dxf"))));
    // A plan picture: black walls of a two-room flat on white.
    QImage plan(800, 600, QImage::Format_RGB32);
    plan.fill(Qt::white);
    {
        QPainter p(&plan);
        p.setPen(QPen(Qt::black, 12));
        p.drawRect(60, 60, 680, 480);
        p.drawLine(400, 60, 400, 540);
    }
    ASSERT_TRUE(plan.save(work(QStringLiteral("HouseImg/flat.png"))));

    program.screenshot(QStringLiteral("e2e-underlay-before"));

    // The DXF drawing: the plan page shows its lines, once it has painted them (a busy
    // machine repaints late).
    fileMenu(3);
    ASSERT_TRUE(answerFileDialog(QStringLiteral("导入DXF户型"), work(QStringLiteral("HouseDXF/hand_plan.dxf"))));
    const QRect dialogPlace = lastDialog.adjusted(-4, -30, 4, 40);   // with its frame and pop-up
    QImage dxfPage = program.waitForPicture(QStringLiteral("e2e-underlay-dxf-page"), viewRegion(), [&](const QImage& shot) {
        return blackPixelsOutside(shot, viewRegion(), dialogPlace) > 300;
    });
    if (dxfPage.isNull())
        dxfPage = program.screenshot(QStringLiteral("e2e-underlay-dxf-page"));
    const int dxfBlack = blackPixelsOutside(dxfPage, viewRegion(), dialogPlace);
    // The drawing's long lines reach beyond where the dialog was: thin black lines, a few
    // hundred to a few thousand pixels.
    EXPECT_GT(dxfBlack, 300) << "no lines on the plan page";
    EXPECT_LT(dxfBlack, viewRegion().width() * viewRegion().height() / 20);

    // The 3D page, now in the plan view with the drawing under it; walls drawn over it.
    const QPoint button3D = inactiveHeaderButton(dxfPage);
    ASSERT_FALSE(button3D.isNull()) << "no header button on the screen";
    click(button3D);
    // The 3D view's plan view shows the drawing's black lines over the grey grid (the plan page
    // above may still show leftovers of the closed dialog).
    const QImage planView = program.waitForPicture(QStringLiteral("e2e-underlay-dxf-plan-view"), viewRegion(), [&](const QImage& shot) {
        return threeDPageShown(shot, button3D) && blackPixels(shot, viewRegion()) > 300;
    });
    const int planBlack = planView.isNull() ? 0 : blackPixels(planView, viewRegion());
    EXPECT_GT(planBlack, 300) << "no drawing under the plan view";
    EXPECT_LT(planBlack, viewRegion().width() * viewRegion().height() / 20);
    keyToWindow(QStringLiteral("b"));
    ASSERT_TRUE(program.waitForLog(QStringLiteral("wall drawing: on"), 1))
        << program.missedStep(QStringLiteral("B turns wall drawing on")) << "\n" << log().toStdString();
    // The plan view stands still before the strokes.
    ASSERT_FALSE(program.settledScreenshot(QStringLiteral("e2e-underlay-dxf-drawing"), viewRegion()).isNull())
        << program.missedStep(QStringLiteral("the plan view stands still"));
    const QRect v = viewRegion();
    const QPoint a = v.topLeft() + QPoint(v.width() / 4, v.height() / 4);
    const QPoint b = a + QPoint(v.width() / 3, 0);
    const QPoint c = b + QPoint(0, v.height() / 3);
    const DrawWallsRun hand(program);
    ASSERT_TRUE(hand.stroke(a, b)) << program.missedStep(QStringLiteral("the first wall"));
    ASSERT_TRUE(hand.stroke(b, c)) << program.missedStep(QStringLiteral("the second wall"));
    program.settledScreenshot(QStringLiteral("e2e-underlay-dxf-walls"), viewRegion());

    // Saved as any design is.
    keyToWindow(QStringLiteral("ctrl+s"));
    const QString saved = work(QStringLiteral("traced.xml"));
    ASSERT_TRUE(answerFileDialog(QStringLiteral("保存项目文档"), saved));
    // The word that it was saved comes once the file is written whole.
    ASSERT_TRUE(program.acknowledge(QStringLiteral("保存成功"))) << program.missedStep(QStringLiteral("the save is confirmed"));
    const QByteArray xml = readAll(saved);
    EXPECT_EQ(xml.count("<Wall>"), 2) << xml.constData();

    // The plan picture, after giving the traced design up.
    const QStringList beforeMenu = fileMenu(2);
    ASSERT_TRUE(e2e::discardInSaveQuestion(program, beforeMenu)) << program.missedStep(QStringLiteral("give the traced design up"));
    ASSERT_TRUE(answerFileDialog(QStringLiteral("导入图片户型"), work(QStringLiteral("HouseImg/flat.png"))));
    const QRect pictureDialogPlace = lastDialog.adjusted(-4, -30, 4, 40);
    QImage picturePage = program.waitForPicture(QStringLiteral("e2e-underlay-picture-page"), viewRegion(), [&](const QImage& shot) {
        return blackPixelsOutside(shot, viewRegion(), pictureDialogPlace) > 2000;
    });
    if (picturePage.isNull())
        picturePage = program.screenshot(QStringLiteral("e2e-underlay-picture-page"));
    const int pictureBlack = blackPixelsOutside(picturePage, viewRegion(), pictureDialogPlace);
    // The picture's thick black walls.
    EXPECT_GT(pictureBlack, 2000) << "no picture on the plan page";
    // And under the 3D view's plan view.
    const QPoint again3D = inactiveHeaderButton(picturePage);
    ASSERT_FALSE(again3D.isNull());
    click(again3D);
    const QImage planPicture = program.waitForPicture(QStringLiteral("e2e-underlay-picture-plan-view"), viewRegion(), [&](const QImage& shot) {
        return threeDPageShown(shot, again3D) && blackPixels(shot, viewRegion()) > 1000;
    });
    const int planPictureBlack = planPicture.isNull() ? 0 : blackPixels(planPicture, viewRegion());
    EXPECT_GT(planPictureBlack, 1000) << "no picture under the plan view";

    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    ASSERT_TRUE(program.requestClose(window));
    ASSERT_TRUE(program.waitForExit(60000)) << "the program did not end after the close request";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.sanitizerReport(), QString());
}

// A person who traced a plan picture starts another design, new or opened from a file: its
// plan shows no picture under it.
TEST_F(UnderlayRun, ANewOrOpenedDesignHasNoPictureUnderItsPlan)
{
    QImage plan(800, 600, QImage::Format_RGB32);
    plan.fill(Qt::white);
    {
        QPainter p(&plan);
        p.setPen(QPen(Qt::black, 12));
        p.drawRect(60, 60, 680, 480);
    }
    ASSERT_TRUE(plan.save(work(QStringLiteral("HouseImg/flat.png"))));
    const QString bare = work(QStringLiteral("bare.xml"));
    {
        QFile file(bare);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TessalyProject>\n"
                   "<ViewCenter viewCenterX=\"0\" viewCenterY=\"0\"/>\n</TessalyProject>\n");
    }

    for (const char* road : {"new", "open"}) {
        SCOPED_TRACE(road);
        fileMenu(2);
        ASSERT_TRUE(answerFileDialog(QStringLiteral("导入图片户型"), work(QStringLiteral("HouseImg/flat.png"))));
        const QRect dialogPlace = lastDialog.adjusted(-4, -30, 4, 40);
        const QString pageName = QStringLiteral("e2e-underlay-then-%1-picture").arg(QLatin1String(road));
        QImage page = program.waitForPicture(pageName, viewRegion(), [&](const QImage& shot) {
            return blackPixelsOutside(shot, viewRegion(), dialogPlace) > 2000;
        });
        if (page.isNull())
            page = program.screenshot(pageName);
        const int pictureBlack = blackPixelsOutside(page, viewRegion(), dialogPlace);
        ASSERT_GT(pictureBlack, 2000) << "no picture on the plan page";
        const QPoint button3D = inactiveHeaderButton(page);
        ASSERT_FALSE(button3D.isNull()) << "no header button on the screen";

        if (!qstrcmp(road, "new")) {
            fileMenu(0);
        } else {
            fileMenu(1);
            ASSERT_TRUE(answerFileDialog(QStringLiteral("打开XML户型"), bare));
        }
        // Both show the 3D page, still in the plan view: a grey grid without the black walls.
        const QString planName = QStringLiteral("e2e-underlay-then-%1").arg(QLatin1String(road));
        QImage shot = program.waitForPicture(planName, viewRegion(), [&](const QImage& now) {
            return threeDPageShown(now, button3D) && blackPixels(now, viewRegion()) <= 100;
        });
        if (shot.isNull())
            shot = program.screenshot(planName);
        const int planBlack = threeDPageShown(shot, button3D) ? blackPixels(shot, viewRegion()) : -1;
        EXPECT_GE(planBlack, 0) << "the 3D page did not show";
        EXPECT_LE(planBlack, 100) << "the picture is still under the plan of the " << road << " design";
    }

    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    ASSERT_TRUE(program.requestClose(window));
    ASSERT_TRUE(program.waitForExit(60000)) << "the program did not end after the close request";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.sanitizerReport(), QString());
}
