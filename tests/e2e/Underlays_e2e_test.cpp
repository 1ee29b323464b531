// A person traces a plan: the file menu's "导入DXF户型" lays a drawing under the plan view,
// walls are drawn over it with the mouse and saved; "导入图片户型" lays a picture likewise.
// All with the mouse, the keyboard and Qt's own file dialog; screenshots show what was seen.
#include "ProgramRun.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QThread>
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
        window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
        ASSERT_FALSE(window.isEmpty()) << "no main window; the program said:\n" << program.errorOutput().toStdString();
        QThread::sleep(3);
        frame = program.windowGeometry(window);
    }

    QString work(const QString& name) const { return program.workDir() + QLatin1Char('/') + name; }
    void key(const QString& keys) { program.xdotool({QStringLiteral("key"), keys}); }
    void keyToWindow(const QString& keys)
    {
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        key(keys);
    }
    void move(QPoint p) { program.xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}); }
    void click(QPoint p)
    {
        move(p);
        QThread::msleep(300);
        program.xdotool({QStringLiteral("click"), QStringLiteral("1")});
    }

    // The file menu's entry `index` (0 is "新建").
    void fileMenu(int index)
    {
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        click(frame.topLeft() + QPoint(27, 14));
        QThread::msleep(800);
        for (int i = 0; i <= index; ++i)
            key(QStringLiteral("Down"));
        key(QStringLiteral("Return"));
    }

    bool answerFileDialog(const QString& title, const QString& path)
    {
        const QString dialog = program.waitForWindow(QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$'), 30000);
        if (dialog.isEmpty())
            return false;
        lastDialog = program.windowGeometry(dialog);
        // The dialog takes keys once it has settled; typed again while it stays open.
        for (int attempt = 0; attempt < 3; ++attempt) {
            QThread::sleep(1);
            program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
            program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
            program.xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), path});
            key(QStringLiteral("Return"));
            for (int waited = 0; waited < 5000; waited += 250) {
                if (program.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                     QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')})
                        .trimmed()
                        .isEmpty())
                    return true;
                QThread::msleep(250);
            }
        }
        program.screenshot(QStringLiteral("e2e-underlay-file-dialog-stuck"));
        return false;
    }

    // The save prompt ("取消" has the focus): gives the design up.
    bool discardInSavePrompt()
    {
        for (int waited = 0; waited < 30000; waited += 200) {
            const QString focus = program.xdotool({QStringLiteral("getwindowfocus")});
            if (!focus.isEmpty() && focus != window) {
                QThread::msleep(300);
                key(QStringLiteral("shift+Tab"));
                key(QStringLiteral("space"));
                return true;
            }
            QThread::msleep(200);
        }
        return false;
    }

    QString log() const
    {
        QFile file(work(QStringLiteral("debug.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    bool waitForLog(const QString& text, int count, int timeoutMs = 20000) const
    {
        for (int waited = 0; waited < timeoutMs; waited += 200) {
            if (log().count(text) >= count)
                return true;
            QThread::msleep(200);
        }
        return false;
    }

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
        int black = 0;
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x) {
                const QRgb p = shot.pixel(x, y);
                black += (qRed(p) < 70 && qGreen(p) < 70 && qBlue(p) < 70) ? 1 : 0;
            }
        return black;
    }

    // One wall stroke in the plan view: rest, press, drag, release; the log says it was added.
    bool stroke(QPoint from, QPoint to)
    {
        const int before = log().count(QStringLiteral("wall added"));
        move(from);
        QThread::msleep(700);
        program.xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QThread::msleep(300);
        move((from + to) / 2);
        QThread::msleep(300);
        move(to);
        QThread::msleep(600);
        program.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        return waitForLog(QStringLiteral("wall added"), before + 1);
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
        int black = 0;
        for (int y = region.top(); y <= region.bottom(); ++y)
            for (int x = region.left(); x <= region.right(); ++x) {
                if (hole.contains(x, y))
                    continue;
                const QRgb p = shot.pixel(x, y);
                black += (qRed(p) < 70 && qGreen(p) < 70 && qBlue(p) < 70) ? 1 : 0;
            }
        return black;
    }

    ProgramRun program;
    QString window;
    QRect frame;
    QRect lastDialog;   // the place of the last file dialog answered
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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

    // The DXF drawing: the plan page shows its lines.
    fileMenu(3);
    ASSERT_TRUE(answerFileDialog(QStringLiteral("导入DXF户型"), work(QStringLiteral("HouseDXF/hand_plan.dxf"))));
    QImage dxfPage;
    int dxfBlack = 0;
    const QRect dialogPlace = lastDialog.adjusted(-4, -30, 4, 40);   // with its frame and pop-up
    for (int attempt = 0; attempt < 30 && dxfBlack <= 300; ++attempt) {
        QThread::sleep(1);   // a busy machine repaints late
        dxfPage = program.screenshot(QStringLiteral("e2e-underlay-dxf-page"));
        dxfBlack = blackPixelsOutside(dxfPage, viewRegion(), dialogPlace);
    }
    // The drawing's long lines reach beyond where the dialog was: thin black lines, a few
    // hundred to a few thousand pixels.
    EXPECT_GT(dxfBlack, 300) << "no lines on the plan page";
    EXPECT_LT(dxfBlack, viewRegion().width() * viewRegion().height() / 20);

    // The 3D page, now in the plan view with the drawing under it; walls drawn over it.
    const QPoint button3D = inactiveHeaderButton(dxfPage);
    ASSERT_FALSE(button3D.isNull()) << "no header button on the screen";
    click(button3D);
    // The 3D view repaints all the time: its plan view shows the drawing's black lines over
    // the grey grid (the plan page above may still show leftovers of the closed dialog).
    int planBlack = 0;
    for (int attempt = 0; attempt < 40 && planBlack <= 300; ++attempt) {
        QThread::sleep(1);
        const QImage shot = program.screenshot(QStringLiteral("e2e-underlay-dxf-plan-view"));
        if (threeDPageShown(shot, button3D))
            planBlack = blackPixels(shot, viewRegion());
    }
    EXPECT_GT(planBlack, 300) << "no drawing under the plan view";
    EXPECT_LT(planBlack, viewRegion().width() * viewRegion().height() / 20);
    keyToWindow(QStringLiteral("b"));
    ASSERT_TRUE(waitForLog(QStringLiteral("wall drawing: on"), 1)) << log().toStdString();
    QThread::sleep(1);
    const QRect v = viewRegion();
    const QPoint a = v.topLeft() + QPoint(v.width() / 4, v.height() / 4);
    const QPoint b = a + QPoint(v.width() / 3, 0);
    const QPoint c = b + QPoint(0, v.height() / 3);
    ASSERT_TRUE(stroke(a, b));
    ASSERT_TRUE(stroke(b, c));
    QThread::sleep(1);
    program.screenshot(QStringLiteral("e2e-underlay-dxf-walls"));

    // Saved as any design is.
    keyToWindow(QStringLiteral("ctrl+s"));
    const QString saved = work(QStringLiteral("traced.xml"));
    ASSERT_TRUE(answerFileDialog(QStringLiteral("保存项目文档"), saved));
    for (int waited = 0; waited < 30000 && !QFileInfo::exists(saved); waited += 200)
        QThread::msleep(200);
    QThread::sleep(1);
    const QByteArray xml = readAll(saved);
    EXPECT_EQ(xml.count("<Wall>"), 2) << xml.constData();
    const QString box = program.waitForWindow(QStringLiteral("^保存成功$"), 20000);
    if (!box.isEmpty()) {
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        key(QStringLiteral("Return"));
        QThread::sleep(1);
    }

    // The plan picture, after giving the traced design up.
    fileMenu(2);
    ASSERT_TRUE(discardInSavePrompt());
    ASSERT_TRUE(answerFileDialog(QStringLiteral("导入图片户型"), work(QStringLiteral("HouseImg/flat.png"))));
    int pictureBlack = 0;
    const QRect pictureDialogPlace = lastDialog.adjusted(-4, -30, 4, 40);
    for (int attempt = 0; attempt < 30 && pictureBlack <= 2000; ++attempt) {
        QThread::sleep(1);
        pictureBlack = blackPixelsOutside(program.screenshot(QStringLiteral("e2e-underlay-picture-page")), viewRegion(),
                                          pictureDialogPlace);
    }
    // The picture's thick black walls.
    EXPECT_GT(pictureBlack, 2000) << "no picture on the plan page";
    // And under the 3D view's plan view.
    const QPoint again3D = inactiveHeaderButton(program.screenshot(QStringLiteral("e2e-underlay-picture-page")));
    ASSERT_FALSE(again3D.isNull());
    click(again3D);
    int planPictureBlack = 0;
    for (int attempt = 0; attempt < 40 && planPictureBlack <= 1000; ++attempt) {
        QThread::sleep(1);
        const QImage shot = program.screenshot(QStringLiteral("e2e-underlay-picture-plan-view"));
        if (threeDPageShown(shot, again3D))
            planPictureBlack = blackPixels(shot, viewRegion());
    }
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
        QImage page;
        int pictureBlack = 0;
        for (int attempt = 0; attempt < 30 && pictureBlack <= 2000; ++attempt) {
            QThread::sleep(1);
            page = program.screenshot(QStringLiteral("e2e-underlay-then-%1-picture").arg(QLatin1String(road)));
            pictureBlack = blackPixelsOutside(page, viewRegion(), dialogPlace);
        }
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
        int planBlack = -1;
        for (int attempt = 0; attempt < 40 && (planBlack < 0 || planBlack > 100); ++attempt) {
            QThread::sleep(1);
            const QImage shot = program.screenshot(QStringLiteral("e2e-underlay-then-%1").arg(QLatin1String(road)));
            if (threeDPageShown(shot, button3D))
                planBlack = blackPixels(shot, viewRegion());
        }
        EXPECT_GE(planBlack, 0) << "the 3D page did not show";
        EXPECT_LE(planBlack, 100) << "the picture is still under the plan of the " << road << " design";
    }

    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    ASSERT_TRUE(program.requestClose(window));
    ASSERT_TRUE(program.waitForExit(60000)) << "the program did not end after the close request";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.sanitizerReport(), QString());
}
