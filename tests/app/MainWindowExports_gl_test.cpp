// The window's exports, underlays and printing as a person uses them: the top bar's export
// buttons and the file menu's actions of a shown window holding a furnished house, with the
// file dialogs answered through the prompter seam and the printer set to a PDF file. The
// exported models are read back with an independent reader (assimp), the PDF pages turned
// into pictures (poppler) for people to look at.
#include "app/MainWindow.h"
#include "support/ChineseTexts.h"
#include "support/FileBytes.h"

#include "Scene/DocumentLock.h"
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "app/PrintSetup.h"
#include "dxf/DXFDocument.h"
#include "dxf/QDXFViewer.h"
#include "platform/Prompter.h"
#include "platform/WarningBox.h"
#include "support/ChildProcess.h"
#include "support/MessageCapture.h"
#include "support/TestPaths.h"
#include "view/GLWidget.h"
#include "view/HouseEditor.h"
#include "view/MainViewWidget3.h"

#include <QAction>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>

namespace {

class FilePrompter : public Prompter
{
public:
    int ask(const PromptBox& box) override
    {
        EXPECT_EQ(chinese::missingIn(box), "") << box.text.toStdString();
        boxes.push_back(box);
        for (int i = 0; i < box.buttons.size(); ++i) {
            if (box.buttons[i].text == answer)
                return i;
        }
        return box.escapeButton >= 0 ? box.escapeButton : 0;
    }

    QString askFile(const FileQuestion& question) override
    {
        EXPECT_EQ(chinese::missingIn(question), "");
        questions.push_back(question);
        if (files.empty())
            return QString();
        const QString file = files.front();
        files.pop_front();
        return file;
    }

    QString answer = QStringLiteral("放弃保存");
    std::deque<QString> files;
    std::vector<PromptBox> boxes;
    std::vector<FileQuestion> questions;
};

// Prints into a PDF file; the preview paints its page into one too.
class PdfPrintSetup : public PrintSetup
{
public:
    explicit PdfPrintSetup(QString path) : path(std::move(path)) {}
    bool choosePrinter(QPrinter* printer, QWidget*) override
    {
        orientation = printer->pageLayout().orientation();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return accept;
    }
    void preview(QPrinter* printer, QWidget*, const std::function<void(QPrinter*)>& paint) override
    {
        orientation = printer->pageLayout().orientation();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        paint(printer);
    }
    QString path;
    bool accept = true;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

QString run(const QString& program, const QStringList& arguments, bool* ok = nullptr)
{
    ChildProcess p;
    p.mergeErrorIntoOutput();
    const bool finished = p.start(program, arguments) && p.waitForFinished(120000);
    if (ok)
        *ok = finished && p.exitStatus() == ChildProcess::NormalExit && p.exitCode() == 0;
    return finished ? QString::fromLocal8Bit(p.readAllStandardOutput()) : p.errorString();
}

// What assimp makes of a file: triangles after its own triangulation, and the materials of
// the raw import with their names.
struct ReadBack
{
    bool ok = false;
    QString output;
    int triangles = -1;
    QStringList materialNames;
};

ReadBack assimpRead(const QString& file)
{
    ReadBack r;
    const QString assimp = QStandardPaths::findExecutable(QStringLiteral("assimp"));
    if (assimp.isEmpty()) {
        r.output = QStringLiteral("assimp not found (package assimp-utils)");
        return r;
    }
    bool ok = false;
    const QString full = run(assimp, {QStringLiteral("info"), file}, &ok);
    const QString raw = run(assimp, {QStringLiteral("info"), file, QStringLiteral("--raw")}, &ok);
    r.output = full + raw;
    r.ok = ok;
    const QRegularExpressionMatch faces =
        QRegularExpression(QStringLiteral("^Faces:\\s+(\\d+)"), QRegularExpression::MultilineOption).match(full);
    r.triangles = faces.hasMatch() ? faces.captured(1).toInt() : -1;
    const int named = raw.indexOf(QStringLiteral("Named Materials:"));
    if (named >= 0) {
        const QRegularExpression name(QStringLiteral("^    '(.*)' \\(prop\\)"), QRegularExpression::MultilineOption);
        const int end = raw.indexOf(QRegularExpression(QStringLiteral("\\n\\S")), named + 20);
        for (auto it = name.globalMatch(raw.mid(named, end < 0 ? -1 : end - named)); it.hasNext();)
            r.materialNames << it.next().captured(1);
    }
    return r;
}

QString imagesDir()
{
    const QString dir = QStringLiteral(TESSALY_BUILD_DIR "/test-images");
    QDir().mkpath(dir);
    return dir;
}

bool isInk(QRgb p)
{
    return qRed(p) <= 245 || qGreen(p) <= 245 || qBlue(p) <= 245;
}

// The box of the rows and columns that are mostly ink: the picture on the page, without
// the caption beside it.
QRect pictureBox(const QImage& image)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        int ink = 0;
        for (int x = 0; x < image.width(); ++x)
            ink += isInk(image.pixel(x, y)) ? 1 : 0;
        if (ink * 3 > image.width()) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    for (int x = 0; x < image.width(); ++x) {
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            ink += isInk(image.pixel(x, y)) ? 1 : 0;
        if (ink * 3 > image.height()) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    return right < 0 || bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// Ink pixels in a band of rows.
int inkIn(const QImage& image, int top, int bottom)
{
    int ink = 0;
    for (int y = std::max(0, top); y <= std::min(bottom, image.height() - 1); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += isInk(image.pixel(x, y)) ? 1 : 0;
    return ink;
}

class WindowExports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkdir(QStringLiteral("work"));
        savedDir = QDir::currentPath();
        QDir::setCurrent(root.filePath(QStringLiteral("work")));
        for (const char* id : {"1100001", "2200001", "3300001"}) {
            const QString folder = work(QStringLiteral("model/") + QLatin1String(id));
            QDir().mkpath(folder);
            QFile::copy(testpaths::testData(QStringLiteral("models/cube_with_diffuse_texture.3DS")),
                        folder + QLatin1Char('/') + QLatin1String(id) + QStringLiteral(".3DS"));
            QFile::copy(testpaths::testData(QStringLiteral("models/test.png")), folder + QStringLiteral("/test.png"));
        }
        QDir().mkpath(work(QStringLiteral("Export")));
        window = std::make_unique<MainWindow>();
        window->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        QDir::setCurrent(savedDir);
    }

    QString work(const QString& name) const { return root.filePath(QStringLiteral("work/") + name); }

    void trigger(const QString& text)
    {
        for (QAction* a : window->findChildren<QAction*>()) {
            if (a->text() == text) {
                a->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no action " << text.toStdString();
    }

    QPushButton* topBarButton(const char* stem) const
    {
        for (QPushButton* b : window->topBarWidget()->findChildren<QPushButton*>()) {
            if (b->property("pictureStem").toString() == QLatin1String(stem))
                return b;
        }
        return nullptr;
    }

    // The furnished test house, whatever files an earlier step left unasked for.
    void openFurnishedHouse()
    {
        prompter.files = {testpaths::testData(QStringLiteral("houses/rectangle.xml"))};
        trigger(QStringLiteral("打开XML户型"));
        DocumentLock lock;
        ASSERT_EQ(g_house->walls.size(), 4);
        ASSERT_EQ(g_house->furniture.size(), 2);
    }

    // Lets the design go and imports `file` through `action`; the text of the "导入失败" box it
    // gave, or a null text when there was none.
    QString importFailure(const char* action, const QString& file)
    {
        prompter.answer = QStringLiteral("放弃保存");
        prompter.files = {file};
        prompter.boxes.clear();
        trigger(QString::fromUtf8(action));
        for (const PromptBox& b : prompter.boxes)
            if (b.title == QStringLiteral("导入失败"))
                return b.text;
        return QString();
    }

    QStringList boxTitles() const
    {
        QStringList titles;
        for (const PromptBox& b : prompter.boxes)
            titles << b.title;
        return titles;
    }

    // Distinct materials of the drawing list (name, picture and colours) and the triangles it
    // holds (a wall's four numbers are two triangles).
    static void sceneCounts(int* materials, int* triangles)
    {
        DocumentLock lock;
        QSet<QByteArray> seen;
        int count = 0;
        for (const CObject* object : g_sceneMan->objects()) {
            const bool wall = dynamic_cast<const CWall*>(object) != nullptr;
            const std::size_t vertices = object->vertices.size() / 3;
            for (const auto& entry : object->indexLists) {
                const MATERIAL3D& m = entry.first;
                seen.insert(QByteArray::fromStdString(m.name) + '|' + QByteArray::fromStdString(m.texture) + '|' + QByteArray::number(m.diffuse[0]) +
                            ',' + QByteArray::number(m.diffuse[1]) + ',' + QByteArray::number(m.diffuse[2]) + '|' +
                            QByteArray::number(m.ambient[0]));
                const std::size_t step = wall ? 4 : 3;
                for (std::size_t i = 0; i + step <= entry.second.size(); i += step) {
                    bool valid = true;
                    for (std::size_t k = 0; k < step; ++k)
                        valid = valid && entry.second[i + k] < vertices;
                    if (valid)
                        count += wall ? 2 : 1;
                }
            }
        }
        *materials = int(seen.size());
        *triangles = count;
    }

    QTemporaryDir root;
    QString savedDir;
    std::unique_ptr<MainWindow> window;
    FilePrompter prompter;
    PrompterScope prompterScope{&prompter};
};

} // namespace

TEST_F(WindowExports, ModelExportGoesByTheTypedSuffixAndReadsBackInAssimp)
{
    openFurnishedHouse();
    QPushButton* exportButton = topBarButton("daochumoxing");
    ASSERT_NE(exportButton, nullptr);

    struct Case
    {
        const char* what;
        QString answer;          // empty: the dialog is cancelled
        QStringList written;     // below the working folder
        QString boxTitle;        // empty: no box
        QString logged = {};     // a failure's reason, in the debug log only
    };
    // A file where the export's folder would go.
    ASSERT_TRUE(QDir().mkpath(work(QStringLiteral("Export"))));
    {
        QFile blocker(work(QStringLiteral("Export/taken")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const Case cases[] = {
        {"obj", QStringLiteral("Export/room.obj"), {QStringLiteral("Export/room/room.obj"), QStringLiteral("Export/room/room.mtl")},
         QStringLiteral("保存完成")},
        {"3ds", QStringLiteral("Export/hall.3ds"), {QStringLiteral("Export/hall/hall.3ds")}, QStringLiteral("保存完成")},
        // Only the lower-case suffixes export (the dialog adds the selected filter's suffix to a
        // bare name): a typed upper-case suffix, or any other, does nothing and says nothing.
        {"upper-case OBJ", QStringLiteral("Export/loud.OBJ"), {}, QString()},
        {"upper-case 3DS", QStringLiteral("Export/loud.3DS"), {}, QString()},
        {"another suffix", QStringLiteral("Export/plain.txt"), {}, QString()},
        {"cancelled", QString(), {}, QString()},
        // A failure shows the plain failure box; the exporter's reason (here the folder named
        // after the file cannot be made) goes to the debug log.
        {"a file in the way", QStringLiteral("Export/taken.obj"), {}, QStringLiteral("保存失败"),
         QStringLiteral("无法创建文件夹：") + work(QStringLiteral("Export/taken"))},
        {"a file in the way of a 3DS model", QStringLiteral("Export/taken.3ds"), {}, QStringLiteral("保存失败"),
         QStringLiteral("无法创建文件夹：") + work(QStringLiteral("Export/taken"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = QDir(work(QStringLiteral("Export"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        prompter.boxes.clear();
        prompter.questions.clear();
        if (!c.answer.isEmpty())
            prompter.files = {work(c.answer)};
        const MessageCapture log;
        exportButton->click();
        ASSERT_EQ(prompter.questions.size(), 1u);
        EXPECT_EQ(prompter.questions[0].caption, QStringLiteral("导出模型"));
        EXPECT_EQ(prompter.questions[0].folder, QStringLiteral("./Export/"));
        EXPECT_EQ(prompter.questions[0].mode, FileQuestion::Save);
        EXPECT_TRUE(prompter.questions[0].filter.contains(QStringLiteral("*.OBJ")));
        if (c.written.isEmpty()) {
            EXPECT_EQ(QDir(work(QStringLiteral("Export"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        }
        if (c.boxTitle.isEmpty()) {
            EXPECT_TRUE(prompter.boxes.empty()) << boxTitles().join(',').toStdString();
        } else {
            ASSERT_EQ(prompter.boxes.size(), 1u);
            EXPECT_EQ(prompter.boxes[0].title, c.boxTitle);
            if (!c.logged.isEmpty()) {
                EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("未能保存"));
                EXPECT_EQ(prompter.boxes[0].informativeText, QString());
                EXPECT_TRUE(log.messages.join('\n').contains(c.logged)) << log.messages.join('\n').toStdString();
            } else {
                EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("保存成功"));
                // Where the file went: into a folder named after it, not where it was typed.
                EXPECT_EQ(prompter.boxes[0].informativeText,
                          QStringLiteral("模型保存在：") + QFileInfo(work(c.written[0])).absoluteFilePath());
            }
        }
        for (const QString& file : c.written)
            EXPECT_GT(QFileInfo(work(file)).size(), 0) << file.toStdString();
    }

    // Both files in an independent reader: the scene's triangles, every distinct material
    // once under a name of its own (the OBJ reader adds its default).
    int materials = 0, triangles = 0;
    sceneCounts(&materials, &triangles);
    const ReadBack obj = assimpRead(work(QStringLiteral("Export/room/room.obj")));
    const ReadBack tds = assimpRead(work(QStringLiteral("Export/hall/hall.3ds")));
    ASSERT_TRUE(obj.ok) << obj.output.toStdString();
    ASSERT_TRUE(tds.ok) << tds.output.toStdString();
    EXPECT_EQ(tds.triangles, triangles);
    EXPECT_EQ(obj.triangles, triangles);
    EXPECT_EQ(tds.materialNames.size(), materials) << tds.materialNames.join(',').toStdString();
    EXPECT_EQ(obj.materialNames.size(), materials + 1) << obj.materialNames.join(',').toStdString();
    for (const ReadBack* r : {&obj, &tds})
        EXPECT_EQ(QSet<QString>(r->materialNames.begin(), r->materialNames.end()).size(), r->materialNames.size())
            << r->materialNames.join(',').toStdString();

    // Each name of the library with its own colour line, and no two alike where the names
    // were alike in the design.
    QMap<QString, QString> colours;
    QString current;
    for (const QByteArray& line : readAll(work(QStringLiteral("Export/room/room.mtl"))).split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.startsWith(QStringLiteral("newmtl ")))
            current = text.mid(7);
        else if (text.startsWith(QStringLiteral("Kd ")))
            colours[current] = text.mid(3);
    }
    EXPECT_EQ(colours.size(), materials);
    ASSERT_TRUE(colours.contains(QStringLiteral("defmat")));
    ASSERT_TRUE(colours.contains(QStringLiteral("defmat_2")));
    EXPECT_NE(colours[QStringLiteral("defmat")], colours[QStringLiteral("defmat_2")]);
}

TEST_F(WindowExports, PictureExportSavesTheViewInTheTypedFormatWithoutAlpha)
{
    openFurnishedHouse();
    QPushButton* exportButton = topBarButton("daochutupian");
    ASSERT_NE(exportButton, nullptr);
    const QSize view = window->mainViewWidget()->glWidget()->size() * window->mainViewWidget()->glWidget()->devicePixelRatio();

    struct Case
    {
        const char* what;
        QString answer;
        QByteArray format;   // empty: nothing is written
        QString why = {};    // the failure's reason, in the debug log only
    };
    const Case cases[] = {
        {"png", QStringLiteral("view.png"), "png"},
        {"bmp", QStringLiteral("view.BMP"), "bmp"},
        {"jpg", QStringLiteral("photo.jpg"), "jpeg"},
        {"cancelled", QString(), QByteArray()},
        // Failures show the plain failure box; where and why go to the debug log.
        {"a folder that is not there", QStringLiteral("gone/view.png"), QByteArray(),
         QStringLiteral("保存的文件夹不存在。")},
        {"a suffix that names no picture", QStringLiteral("view.txt"), QByteArray(),
         QStringLiteral("不能保存为“.txt”格式的图片：请用 .bmp、.png 或 .jpg 结尾的文件名。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.boxes.clear();
        prompter.questions.clear();
        if (!c.answer.isEmpty())
            prompter.files = {work(c.answer)};
        const MessageCapture log;
        exportButton->click();
        ASSERT_EQ(prompter.questions.size(), 1u);
        EXPECT_EQ(prompter.questions[0].caption, QStringLiteral("保存渲染场景"));
        EXPECT_EQ(prompter.questions[0].folder, QStringLiteral("."));
        if (!c.why.isEmpty()) {
            ASSERT_EQ(boxTitles(), QStringList{QStringLiteral("保存失败")});
            EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("未能保存"));
            EXPECT_EQ(prompter.boxes[0].informativeText, QString());
            const QString logged = log.messages.join('\n');
            EXPECT_TRUE(logged.contains(QFileInfo(work(c.answer)).absoluteFilePath())) << logged.toStdString();
            EXPECT_TRUE(logged.contains(c.why)) << logged.toStdString();
            EXPECT_FALSE(QFileInfo::exists(work(c.answer)));
            continue;
        }
        if (c.format.isEmpty()) {
            EXPECT_TRUE(prompter.boxes.empty()) << boxTitles().join(',').toStdString();
            continue;
        }
        ASSERT_EQ(boxTitles(), QStringList{QStringLiteral("保存完成")});
        QImageReader reader(work(c.answer));
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), c.format);
        const QImage saved = reader.read();
        ASSERT_FALSE(saved.isNull());
        EXPECT_EQ(saved.size(), view);
        EXPECT_FALSE(saved.hasAlphaChannel());
        if (c.format == "png")
            saved.save(imagesDir() + QStringLiteral("/window-export-picture.png"));
    }
}

TEST_F(WindowExports, PrintingKeepsTheViewsAspectAndCaption)
{
    openFurnishedHouse();
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm not found (package poppler-utils)";
    const QSize view = window->mainViewWidget()->glWidget()->size();
    const double viewAspect = double(view.width()) / view.height();

    struct Case
    {
        const char* what;
        const char* action;
        const char* picture;
    };
    const Case cases[] = {
        {"print", "&打印", "window-print-page"},
        {"print preview", "&打印预览", "window-print-preview-page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString pdf = work(QStringLiteral("%1.pdf").arg(QLatin1String(c.picture)));
        PdfPrintSetup printer(pdf);
        PrintSetup::Scope installed(&printer);
        trigger(QString::fromUtf8(c.action));
        ASSERT_GT(QFileInfo(pdf).size(), 0);
        // The desktop is wider than tall: the page is landscape.
        EXPECT_EQ(printer.orientation, QPageLayout::Landscape);

        const QString stem = imagesDir() + QLatin1Char('/') + QLatin1String(c.picture);
        bool ok = false;
        const QString said = run(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                            QStringLiteral("-singlefile"), pdf, stem},
                                 &ok);
        ASSERT_TRUE(ok) << said.toStdString();
        const QImage page(stem + QStringLiteral(".png"));
        ASSERT_FALSE(page.isNull());
        EXPECT_GT(page.width(), page.height());
        // The grab fills the page's width or height and keeps the view's proportions.
        const QRect ink = pictureBox(page);
        ASSERT_TRUE(ink.isValid());
        // The caption is printed on the paper right below the picture, where it can be read.
        EXPECT_GT(inkIn(page, ink.bottom() + 2, ink.bottom() + 20), 10);
        EXPECT_NEAR(double(ink.width()) / ink.height(), viewAspect, 0.03 * viewAspect)
            << ink.width() << "x" << ink.height() << " for a view of " << view.width() << "x" << view.height();
        EXPECT_GT(ink.width(), page.width() * 0.8);
        if (!pdftotext.isEmpty()) {
            const QString text = run(pdftotext, {pdf, QStringLiteral("-")});
            EXPECT_TRUE(text.contains(QStringLiteral("TessalyV1.0"))) << text.toStdString();
        }
    }

    // A cancelled print dialog prints nothing.
    const QString none = work(QStringLiteral("none.pdf"));
    PdfPrintSetup refused(none);
    refused.accept = false;
    PrintSetup::Scope installed(&refused);
    trigger(QStringLiteral("&打印"));
    EXPECT_FALSE(QFileInfo::exists(none));
}

TEST_F(WindowExports, UnderlaysClearTheHouseAndShowTheDrawingOrPicture)
{
    const QString dxf = testpaths::testData(QStringLiteral("dxf/hand_plan.dxf"));
    QImage plan(400, 300, QImage::Format_RGB32);
    plan.fill(Qt::white);
    {
        QPainter p(&plan);
        p.setPen(QPen(Qt::black, 8));
        p.drawRect(30, 30, 340, 240);
        p.drawLine(200, 30, 200, 270);
    }
    const QString picture = work(QStringLiteral("plan.png"));
    ASSERT_TRUE(plan.save(picture));

    struct Case
    {
        const char* what;
        const char* action;
        QString file;
        QString caption;
        QString folder;
    };
    const Case cases[] = {
        {"DXF", "导入DXF户型", dxf, QStringLiteral("导入DXF户型"), QStringLiteral("./HouseDXF/")},
        {"picture", "导入图片户型", picture, QStringLiteral("导入图片户型"), QStringLiteral("./HouseImg/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openFurnishedHouse();
        // The plan page comes before the save question: refusing it leaves the plan page
        // shown, the design untouched, and asks for no file.
        QTabWidget* pages = window->mainViewWidget()->tabWidget();
        window->mainViewWidget()->changeDXFViewSLOT(true);
        pages->setCurrentWidget(window->mainViewWidget()->glWidget());
        prompter.answer = QStringLiteral("取消");
        prompter.questions.clear();
        trigger(QString::fromUtf8(c.action));
        EXPECT_TRUE(prompter.questions.empty());
        {
            DocumentLock lock;
            EXPECT_EQ(g_house->walls.size(), 4);
            EXPECT_EQ(g_house->furniture.size(), 2);
        }
        EXPECT_EQ(pages->currentWidget(), static_cast<QWidget*>(window->mainViewWidget()->dxfViewer()));

        // Letting the design go clears it before the file is asked for: cancelling the file
        // question then leaves the empty design on the plan page, without an underlay.
        prompter.answer = QStringLiteral("放弃保存");
        prompter.files.clear();
        trigger(QString::fromUtf8(c.action));
        EXPECT_EQ(prompter.questions.size(), 1u);
        {
            DocumentLock lock;
            EXPECT_EQ(g_house->walls.size(), 0);
            EXPECT_EQ(g_house->furniture.size(), 0);
        }
        EXPECT_EQ(pages->currentWidget(), static_cast<QWidget*>(window->mainViewWidget()->dxfViewer()));
        EXPECT_TRUE(window->viewPlanAction()->isChecked());
        EXPECT_EQ(PlanUnderlay::kindOf(g_houseEditor->getUnderlayPath()), PlanUnderlay::Kind::None);
        EXPECT_EQ(window->currentHousePath(), QString());
        EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" 新户型"))) << window->windowTitle().toStdString();
        openFurnishedHouse();
        pages->setCurrentWidget(window->mainViewWidget()->glWidget());

        prompter.questions.clear();
        prompter.files = {c.file};
        trigger(QString::fromUtf8(c.action));
        ASSERT_EQ(prompter.questions.size(), 1u);
        EXPECT_EQ(prompter.questions[0].caption, c.caption);
        EXPECT_EQ(prompter.questions[0].folder, c.folder);
        {
            DocumentLock lock;
            EXPECT_EQ(g_house->walls.size(), 0);
            EXPECT_EQ(g_house->furniture.size(), 0);
        }
        EXPECT_EQ(g_houseEditor->getUnderlayPath(), c.file);
        // A new design on the drawing, of no file: saving it asks where, never writing over
        // the file the design just let go came from.
        EXPECT_EQ(window->currentHousePath(), QString());
        EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" 新户型"))) << window->windowTitle().toStdString();
        EXPECT_EQ(pages->currentWidget(), static_cast<QWidget*>(window->mainViewWidget()->dxfViewer()));
        EXPECT_TRUE(window->viewPlanAction()->isChecked());
        EXPECT_EQ(g_houseEditor->viewMode(), 0);
        if (QLatin1String(c.what) == QLatin1String("DXF")) {
            EXPECT_FALSE(DXFDocument::instance()->getEntities().empty());
        }
        QTest::qWait(300);
        window->grab().save(imagesDir() + QStringLiteral("/window-underlay-%1.png").arg(QLatin1String(c.what)));
    }
}

// A drawing or picture laid under one design is not laid under the next: a new design and
// an opened one start without it.
TEST_F(WindowExports, AnUnderlayGoesWithItsDesignOnNewAndOpen)
{
    QImage plan(200, 150, QImage::Format_RGB32);
    plan.fill(Qt::white);
    const QString picture = work(QStringLiteral("plan.png"));
    ASSERT_TRUE(plan.save(picture));
    const struct
    {
        const char* action;
        QString file;
    } underlays[] = {
        {"导入DXF户型", testpaths::testData(QStringLiteral("dxf/hand_plan.dxf"))},
        {"导入图片户型", picture},
    };
    for (const auto& u : underlays) {
        for (const char* road : {"&新建", "打开XML户型"}) {
            SCOPED_TRACE(std::string(u.action) + " then " + road);
            prompter.answer = QStringLiteral("放弃保存");
            prompter.files = {u.file};
            trigger(QString::fromUtf8(u.action));
            ASSERT_EQ(g_houseEditor->getUnderlayPath(), u.file);

            prompter.files = {testpaths::testData(QStringLiteral("houses/rectangle.xml"))};
            trigger(QString::fromUtf8(road));
            EXPECT_EQ(PlanUnderlay::kindOf(g_houseEditor->getUnderlayPath()), PlanUnderlay::Kind::None)
                << g_houseEditor->getUnderlayPath().toStdString();
        }
    }
    // The opened house is there, without the drawing.
    DocumentLock lock;
    EXPECT_EQ(g_house->walls.size(), 4);
}

// A DXF file that is not a drawing, or shows nothing, says why. The design was let go before
// the file was asked for: the house stays empty, the file stays the underlay, and the plan
// page shows what was read before the fault.
TEST_F(WindowExports, ADxfFileThatCannotBeReadSaysSoAfterTheDesignWasCleared)
{
    const QString broken = work(QStringLiteral("broken.DXF"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One whole line, then a group code that is not a number.
        f.write("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n0\n 20\n0\n 11\n100\n 21\n0\n"
                "  0\nLINE\n 10\n1\n2O\n2\n");
    }
    // A sound file whose one entity (a polyline) is not drawn.
    const QString nothing = work(QStringLiteral("polyline.dxf"));
    {
        QFile f(nothing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("  0\nSECTION\n  2\nENTITIES\n  0\nLWPOLYLINE\n 90\n2\n 10\n0\n 20\n0\n 10\n100\n 20\n0\n"
                "  0\nENDSEC\n  0\nEOF\n");
    }
    struct Case
    {
        const char* what;
        QString file;
        std::size_t entities;   // what the plan page shows of the file
    };
    const Case cases[] = {
        {"not a drawing", broken, 1},
        {"nothing drawn", nothing, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openFurnishedHouse();
        QTabWidget* pages = window->mainViewWidget()->tabWidget();
        pages->setCurrentWidget(window->mainViewWidget()->glWidget());
        const QString failure = importFailure("导入DXF户型", c.file);
        if (c.file == broken) {
            ASSERT_FALSE(failure.isNull()) << "no 导入失败 box";
            EXPECT_TRUE(failure.contains(QStringLiteral("broken.DXF"))) << failure.toStdString();
        } else {
            EXPECT_EQ(failure, QStringLiteral("无法导入DXF户型 polyline.dxf：文件中没有可以显示的直线、圆或圆弧。"));
        }
        {
            DocumentLock lock;
            EXPECT_EQ(g_house->walls.size(), 0);
            EXPECT_EQ(g_house->furniture.size(), 0);
        }
        EXPECT_EQ(g_houseEditor->getUnderlayPath(), c.file);
        EXPECT_EQ(pages->currentWidget(), static_cast<QWidget*>(window->mainViewWidget()->dxfViewer()));
        EXPECT_EQ(DXFDocument::instance()->getEntities().size(), c.entities);
    }
}

// A drawing with some entities whose coordinates are broken (NaN, infinite, 1e308) is laid
// without them, its ordinary lines fitted into the plan as usual, and a box says how many
// were left out; one whose every entity is broken has nothing to show and is refused.
TEST_F(WindowExports, ADxfWithBrokenCoordinatesShowsTheRestAndSaysHowManyWentMissing)
{
    const auto writeDxf = [&](const QString& name, const char* entities) {
        const QString path = work(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("  0\nSECTION\n  2\nENTITIES\n") + entities + "  0\nENDSEC\n  0\nEOF\n");
        return path;
    };
    const char* const frame = "  0\nLINE\n 10\n0\n 20\n0\n 11\n4000\n 21\n0\n"
                              "  0\nLINE\n 10\n4000\n 20\n0\n 11\n4000\n 21\n3000\n"
                              "  0\nLINE\n 10\n4000\n 20\n3000\n 11\n0\n 21\n3000\n"
                              "  0\nLINE\n 10\n0\n 20\n3000\n 11\n0\n 21\n0\n";
    const char* const broken = "  0\nLINE\n 10\nnan\n 20\n0\n 11\n100\n 21\n100\n"
                               "  0\nCIRCLE\n 10\n2000\n 20\n1500\n 40\n1e308\n"
                               "  0\nARC\n 10\n-inf\n 20\n0\n 40\n10\n 50\n0\n 51\n90\n";
    const QString plan = writeDxf(QStringLiteral("plan.dxf"), (std::string(frame) + broken).c_str());
    // The texts of the import's own boxes (the save question comes before them).
    const auto importBoxes = [&] {
        QStringList texts;
        for (const PromptBox& b : prompter.boxes)
            if (b.title == QStringLiteral("导入DXF户型") || b.title == QStringLiteral("导入失败"))
                texts << b.text;
        return texts;
    };

    openFurnishedHouse();
    prompter.answer = QStringLiteral("放弃保存");
    prompter.files = {plan};
    prompter.boxes.clear();
    trigger(QStringLiteral("导入DXF户型"));
    ASSERT_EQ(g_houseEditor->getUnderlayPath(), plan);
    EXPECT_EQ(DXFDocument::instance()->getEntities().size(), 4u);
    EXPECT_EQ(importBoxes(), QStringList{QStringLiteral("图纸中有 3 个图元的坐标无效，已略去。")});

    // The frame spreads over the plan view rather than shrinking to a point.
    QDXFViewer* viewer = window->mainViewWidget()->dxfViewer();
    ASSERT_EQ(window->mainViewWidget()->tabWidget()->currentWidget(), static_cast<QWidget*>(viewer));
    const QImage shown = viewer->grab().toImage();
    shown.save(imagesDir() + QStringLiteral("/window-underlay-broken-coordinates.png"));
    const QRgb background = shown.pixel(1, 1);
    QRect drawn;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != background)
                drawn |= QRect(x, y, 1, 1);
    EXPECT_GT(drawn.width(), shown.width() / 2) << "drawn " << drawn.width() << " of " << shown.width();
    EXPECT_GT(drawn.height(), shown.height() / 2) << "drawn " << drawn.height() << " of " << shown.height();

    // A sound drawing gives no box.
    prompter.files = {writeDxf(QStringLiteral("sound.dxf"), frame)};
    prompter.boxes.clear();
    trigger(QStringLiteral("导入DXF户型"));
    EXPECT_EQ(DXFDocument::instance()->getEntities().size(), 4u);
    EXPECT_TRUE(importBoxes().isEmpty()) << importBoxes().join(u',').toStdString();

    // Nothing but broken entities: nothing to show, which the box says with the count; the
    // design was let go before the file was asked for, and the file stays the underlay.
    const QString allBroken = writeDxf(QStringLiteral("all-broken.dxf"), broken);
    EXPECT_EQ(importFailure("导入DXF户型", allBroken),
              QStringLiteral("无法导入DXF户型 all-broken.dxf：文件中没有可以显示的直线、圆或圆弧。\n"
                             "图纸中有 3 个图元的坐标无效，已略去。"));
    EXPECT_TRUE(DXFDocument::instance()->getEntities().empty());
    EXPECT_EQ(g_houseEditor->getUnderlayPath(), allBroken);
}

// A picture plan that is not a picture, or is too large to read, says so. The design was let
// go before the file was asked for: the house stays empty and the file stays the underlay.
TEST_F(WindowExports, APictureThatCannotBeReadSaysSoAfterTheDesignWasCleared)
{
    const QString broken = work(QStringLiteral("plan.png"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x89PNG\r\n\x1a\n cut short");
    }
    // A picture larger than the program reads: a PNG whose header says 20000 x 20000 pixels
    // (the pixels are never reached).
    const QString large = work(QStringLiteral("scan.png"));
    {
        const auto crc32 = [](const QByteArray& bytes) {
            quint32 crc = 0xffffffffu;
            for (const char byte : bytes) {
                crc ^= quint8(byte);
                for (int bit = 0; bit < 8; ++bit)
                    crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
            }
            return crc ^ 0xffffffffu;
        };
        const auto chunk = [&crc32](const QByteArray& type, const QByteArray& data) {
            QByteArray out;
            QDataStream stream(&out, QIODevice::WriteOnly);
            stream << quint32(data.size());
            out += type + data;
            QDataStream tail(&out, QIODevice::Append);
            tail << crc32(type + data);
            return out;
        };
        QByteArray header;
        QDataStream fields(&header, QIODevice::WriteOnly);
        fields << quint32(20000) << quint32(20000) << quint8(8) << quint8(0) << quint8(0) << quint8(0) << quint8(0);
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", QByteArray(64, '\0')) +
                chunk("IEND", QByteArray()));
    }
    struct Case
    {
        const char* what;
        QString file;
        QString says;
    };
    const Case cases[] = {
        {"not a picture", broken, QStringLiteral("无法导入图片户型 plan.png：不是可以读取的图片。")},
        {"too large", large, QStringLiteral("无法导入图片户型 scan.png：图片太大（20000 × 20000 像素），请缩小后再导入。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openFurnishedHouse();
        QTabWidget* pages = window->mainViewWidget()->tabWidget();
        pages->setCurrentWidget(window->mainViewWidget()->glWidget());
        EXPECT_EQ(importFailure("导入图片户型", c.file), c.says);
        {
            DocumentLock lock;
            EXPECT_EQ(g_house->walls.size(), 0);
            EXPECT_EQ(g_house->furniture.size(), 0);
        }
        EXPECT_EQ(g_houseEditor->getUnderlayPath(), c.file);
        EXPECT_EQ(pages->currentWidget(), static_cast<QWidget*>(window->mainViewWidget()->dxfViewer()));
    }
}

// A user's model comes after a new design: the design gives way before the model is asked
// for, so a cancelled question or a model that fails leaves the empty design.
TEST_F(WindowExports, AUserModelIsShownAloneAndOneThatFailsIsToldOnceAndLeavesAnEmptyDesign)
{
    QStringList warnings;
    WarningPresenterFunction recorder([&warnings](const QString&, const QString& text) { warnings << text; });
    WarningPresenter::Scope recording(&recorder);
    const QString userModels = root.filePath(QStringLiteral("UserModel"));
    ASSERT_TRUE(QDir().mkpath(userModels));
    const QString good = userModels + QStringLiteral("/chair.3DS");
    ASSERT_TRUE(QFile::copy(testpaths::testData(QStringLiteral("models/cube_with_diffuse_texture.3DS")), good));
    QFile::copy(testpaths::testData(QStringLiteral("models/test.png")), userModels + QStringLiteral("/test.png"));
    const QString broken = userModels + QStringLiteral("/broken.3DS");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x4d\x4d\xff\xff\xff\x7f not a model"));
    }
    const auto sceneSize = [] {
        DocumentLock lock;
        return g_sceneMan->objects().size();
    };

    // The drawing list of an emptied house is the measure.
    prompter.answer = QStringLiteral("放弃保存");
    trigger(QStringLiteral("&新建"));
    const std::size_t emptyScene = sceneSize();

    struct Case
    {
        const char* what;
        QString saveAnswer;   // to the save question
        QString file;
        int walls;       // walls in the house afterwards
        int furniture;   // pieces in the house afterwards
        QString warning;   // the one warning the person gets, empty for none
    };
    const QString gone = userModels + QStringLiteral("/gone.3DS");
    const QString discard = QStringLiteral("放弃保存");
    const Case cases[] = {
        // Refusing the save question keeps the design and asks for no model.
        {"save question refused", QStringLiteral("取消"), good, 4, 2, QString()},
        // After 放弃保存 the design is gone, whatever follows.
        {"cancelled", discard, QString(), 0, 0, QString()},
        {"a model that loads", discard, good, 0, 1, QString()},
        // Told once, with the reader's reason.
        {"a damaged model", discard, broken, 0, 0, QStringLiteral("无法读取模型文件：%1 已损坏或不完整。").arg(broken)},
        {"a model gone since it was chosen", discard, gone, 0, 0, QStringLiteral("找不到模型文件：%1").arg(gone)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.answer = discard;
        openFurnishedHouse();
        const std::size_t openedScene = sceneSize();
        warnings.clear();
        prompter.questions.clear();
        prompter.files.clear();
        if (!c.file.isEmpty())
            prompter.files = {c.file};
        prompter.answer = c.saveAnswer;
        trigger(QStringLiteral("打开用户模型"));
        if (c.saveAnswer != discard) {
            EXPECT_TRUE(prompter.questions.empty());
        } else {
            ASSERT_EQ(prompter.questions.size(), 1u);
        }
        {
            DocumentLock lock;
            EXPECT_EQ(g_house->walls.size(), c.walls);
            EXPECT_EQ(int(g_house->furniture.size()), c.furniture);
        }
        EXPECT_EQ(warnings, c.warning.isEmpty() ? QStringList() : QStringList{c.warning})
            << warnings.join('\n').toStdString();
        if (c.walls == 4) {
            EXPECT_EQ(sceneSize(), openedScene);
            continue;
        }
        EXPECT_EQ(prompter.questions[0].caption, QStringLiteral("打开模型文件"));
        EXPECT_EQ(prompter.questions[0].folder, QStringLiteral("../UserModel/"));
        EXPECT_TRUE(prompter.questions[0].filter.contains(QStringLiteral("*.3ds")));
        // A new design's, of no file.
        EXPECT_EQ(window->currentHousePath(), QString());
        EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" 新户型"))) << window->windowTitle().toStdString();
        if (c.furniture == 1) {
            DocumentLock lock;
            CFurniture* piece = g_house->furniture.first();
            EXPECT_EQ(piece->getModelPath(), good);
            // Standing on the floor at the plan's origin, scaled up from the model's units.
            EXPECT_EQ(piece->planX, 0);
            EXPECT_EQ(piece->planZ, 0);
            EXPECT_GT(piece->y, 0.0);
            // The test cube is one unit wide: shown 100 cm wide, not one.
            EXPECT_NEAR(piece->boxWidth(), 100.0f, 0.5f);
        }
        // The drawing list holds the piece, or nothing more than the emptied house's.
        EXPECT_EQ(sceneSize(), emptyScene + std::size_t(c.furniture));
    }
}
