// Designs copied from older Windows systems keep their GB18030 file names, and so do their
// model folders. A person starts the program with such a design; it opens with its furniture.
#include "ProgramRun.h"
#include "ScreenPictures.h"
#include "DialogSteps.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray gb18030(const QString& text)
{
    QTextCodec* codec = QTextCodec::codecForName("GB18030");
    return codec ? codec->fromUnicode(text) : QByteArray();
}

// Writes bytes to a path given as bytes, making its folders.
bool writeNative(const QByteArray& path, const QByteArray& bytes)
{
    for (int slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0755);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return written;
}

} // namespace

TEST(NonUtf8Names, ADesignWhoseFileAndModelsHaveGb18030NamesOpensWithItsFurniture)
{
    ASSERT_FALSE(gb18030(QStringLiteral("沙发")).isEmpty()) << "no GB18030 codec";
    ProgramRun program;
    QFile cube(testpaths::testData(QStringLiteral("models/cube_with_diffuse_texture.3DS")));
    ASSERT_TRUE(cube.open(QIODevice::ReadOnly));
    const QByteArray model = cube.readAll();
    // The models beside the design, named by absolute paths: <root>/模型/沙发/沙发.3DS and
    // <root>/模型/茶几/茶几.3DS, the folders and files named in GB18030 bytes.
    const QByteArray root = QFile::encodeName(program.rootDir());
    const QString rootText = program.rootDir();
    const QString sofa = rootText + QStringLiteral("/模型/沙发/沙发.3DS");
    const QString table = rootText + QStringLiteral("/模型/茶几/茶几.3DS");
    for (const QString& path : {sofa, table}) {
        ASSERT_TRUE(writeNative(root + gb18030(path.mid(rootText.size())), model));
        ASSERT_FALSE(QFile::exists(path)) << "the name should not be UTF-8";
    }
    const QByteArray house = root + gb18030(QStringLiteral("/旧户型.xml"));
    const QString design = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<TessalyProject>\n"
        "<Wall><startPoint x=\"-300\" y=\"-200\"/><endPoint x=\"300\" y=\"-200\"/></Wall>\n"
        "<Wall><startPoint x=\"300\" y=\"-200\"/><endPoint x=\"300\" y=\"200\"/></Wall>\n"
        "<Wall><startPoint x=\"300\" y=\"200\"/><endPoint x=\"-300\" y=\"200\"/></Wall>\n"
        "<Wall><startPoint x=\"-300\" y=\"200\"/><endPoint x=\"-300\" y=\"-200\"/></Wall>\n"
        "<Furniture><center x=\"-120\" y=\"0\" z=\"0\"/><filePath>%1</filePath></Furniture>\n"
        "<Furniture><center x=\"120\" y=\"0\" z=\"0\"/><filePath>%2</filePath></Furniture>\n"
        "</TessalyProject>\n").arg(sofa, table);
    ASSERT_TRUE(writeNative(house, gb18030(design)));
    const QString houseText = rootText + QStringLiteral("/旧户型.xml");
    ASSERT_FALSE(QFile::exists(houseText)) << "the name should not be UTF-8";

    ASSERT_TRUE(program.startWithBytes({QByteArray("--open-house"), house, QByteArray("--view-mode"), QByteArray("1")}))
        << program.error().toStdString();
    const QString window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
    ASSERT_FALSE(window.isEmpty()) << program.errorOutput().toStdString();
    // The program names the file by its text, and both pieces of furniture came in.
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Opened the house ") + houseText +
                                       QStringLiteral(": 4 walls, 1 rooms, 2 pieces of furniture"), 1, 180000))
        << program.debugLog().toStdString();
    EXPECT_FALSE(program.debugLog().contains(QStringLiteral("left out an object"))) << program.debugLog().toStdString();
    const QRect frame = program.windowGeometry(window);
    const QRect viewArea(frame.x() + 400, frame.y() + 300, frame.width() - 460, frame.height() - 360);
    // The white walls of the room stand in the orbit view, once it has painted them.
    QImage opened;
    const bool houseShown = e2e::waitUntil(
        [&] {
            opened = program.screenshot(QStringLiteral("e2e-non-utf8-names-opened"));
            return e2e::whitePixels(opened, viewArea, 235) > 500;
        },
        60000);
    EXPECT_TRUE(houseShown) << "no house in the view: " << program.missedStep(QStringLiteral("the opened house painted"));

    // Closing asks whether to save the design; the person answers "放弃保存" (the middle one
    // of the question's three buttons) and the program ends.
    const QStringList shown = program.visibleWindows();
    ASSERT_TRUE(program.requestClose(window));
    ASSERT_TRUE(e2e::discardInSaveQuestionWithTheMouse(program, shown, QStringLiteral("e2e-non-utf8-save-question")))
        << program.missedStep(QStringLiteral("closing asks to save"));
    ASSERT_TRUE(program.waitForExit(60000)) << "the program did not end after the close request";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(program.sanitizerReport(), QString());
    // Nothing was written beside the design under a UTF-8 spelling of its name.
    EXPECT_FALSE(QFile::exists(houseText));
    // QTemporaryDir cannot remove names that are not UTF-8.
    std::filesystem::remove_all(std::filesystem::path(house.toStdString()));
    std::filesystem::remove_all(std::filesystem::path((root + gb18030(QStringLiteral("/模型"))).toStdString()));
}

namespace {

// The names of a folder's entries as bytes (hex), "." and ".." left out.
QStringList bytesNamesIn(const QByteArray& folder)
{
    QStringList names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(folder.toStdString())))
        names << QString::fromLatin1(QByteArray::fromStdString(entry.path().filename().string()).toHex());
    names.sort();
    return names;
}

QByteArray readNative(const QByteArray& path)
{
    QFile file;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return QByteArray();
    return file.readAll();
}

QString houseNameOf(const ProgramRun& program, const QString& window)
{
    return program.windowTitle(window).section(QLatin1Char(' '), -1);
}

bool waitForHouseName(const ProgramRun& program, const QString& window, const QString& name, int timeoutMs)
{
    return e2e::waitUntil([&] { return houseNameOf(program, window) == name; }, timeoutMs);
}

} // namespace

// Designs copied from two other machines: one named in GB18030, one in Latin-1. The person
// finds both in the open dialog, opens each (picking it from the list with the keyboard) and
// saves it back with Ctrl+S: the same file each time, and no second one beside it.
TEST(NonUtf8Names, DesignsNamedInOtherEncodingsOpenFromTheDialogAndSaveInPlace)
{
    ASSERT_FALSE(gb18030(QStringLiteral("户型")).isEmpty()) << "no GB18030 codec";
    ProgramRun program;
    ASSERT_TRUE(program.prepare());
    const QByteArray folder = QFile::encodeName(program.workDir()) + "/HouseTmpl";
    ::mkdir(folder.constData(), 0755);
    const QByteArray walls =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<TessalyProject>\n"
        "<Wall><startPoint x=\"-300\" y=\"-200\"/><endPoint x=\"300\" y=\"-200\"/></Wall>\n"
        "<Wall><startPoint x=\"300\" y=\"-200\"/><endPoint x=\"300\" y=\"200\"/></Wall>\n"
        "<Wall><startPoint x=\"300\" y=\"200\"/><endPoint x=\"-300\" y=\"200\"/></Wall>\n"
        "<Wall><startPoint x=\"-300\" y=\"200\"/><endPoint x=\"-300\" y=\"-200\"/></Wall>\n"
        "</TessalyProject>\n";
    const QByteArray chinese = folder + '/' + gb18030(QStringLiteral("旧户型.xml"));
    const QByteArray latin1 = folder + "/caf\xe9.xml";
    // QTemporaryDir cannot remove names that are not UTF-8.
    struct RemoveFolder
    {
        QByteArray folder;
        ~RemoveFolder() { std::filesystem::remove_all(std::filesystem::path(folder.toStdString())); }
    } removeFolder{folder};
    ASSERT_TRUE(writeNative(chinese, walls));
    ASSERT_TRUE(writeNative(latin1, walls));
    const QStringList namesBefore = bytesNamesIn(folder);

    ASSERT_TRUE(program.start()) << program.error().toStdString();
    const QString window = program.waitForWindow(QStringLiteral("^Tessaly "), 120000);
    ASSERT_FALSE(window.isEmpty()) << program.errorOutput().toStdString();

    // Ctrl+O: the dialog shows the template folder with both designs.
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+o")});
    const QString dialog = program.waitForWindow(QStringLiteral("^打开XML户型$"), 60000);
    ASSERT_FALSE(dialog.isEmpty()) << "no open dialog";
    const QRect dialogPlace = program.windowGeometry(dialog);
    const QImage listed = program.settledScreenshot(QStringLiteral("e2e-non-utf8-open-dialog"), dialogPlace);
    ASSERT_FALSE(listed.isNull()) << program.missedStep(QStringLiteral("the open dialog painted"));
    // The GB18030 design, the last of the list ("café.xml" comes first): Tab into the list,
    // End, Enter.
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialog});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    program.xdotool({QStringLiteral("key"), QStringLiteral("End")});
    // The pick shows in the list before Enter takes it.
    ASSERT_FALSE(program.waitForChange(QStringLiteral("e2e-non-utf8-open-dialog-gb18030-picked"), dialogPlace, listed).isNull())
        << program.missedStep(QStringLiteral("End picks the last design"));
    program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitForHouseName(program, window, QStringLiteral("旧户型"), 120000))
        << "the design did not open; the window says " << program.windowTitle(window).toStdString();
    ASSERT_TRUE(program.waitForLog(QStringLiteral("frames painted while the house loaded"), 1, 120000))
        << program.missedStep(QStringLiteral("the design loaded"));
    program.settledScreenshot(QStringLiteral("e2e-non-utf8-opened-from-dialog"), program.windowGeometry(window));

    // Saved back: the GB18030 file holds the program's save, and no file was added.
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    ASSERT_TRUE(program.acknowledge(QStringLiteral("保存成功")));
    EXPECT_NE(readNative(chinese), walls);
    EXPECT_EQ(readNative(chinese).count("<Wall>"), 4);
    EXPECT_EQ(bytesNamesIn(folder), namesBefore);

    // The Latin-1 design, picked from the list: Tab into it, Home, Enter opens.
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    const QStringList shown = program.visibleWindows();
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+o")});
    // The design on screen has walls: the save prompt comes first; it is given up.
    ASSERT_TRUE(e2e::discardInSaveQuestion(program, shown)) << program.missedStep(QStringLiteral("Ctrl+O asks to save"));
    const QString again = program.waitForWindow(QStringLiteral("^打开XML户型$"), 60000);
    ASSERT_FALSE(again.isEmpty()) << "no open dialog the second time";
    const QRect againPlace = program.windowGeometry(again);
    const QImage listedAgain = program.settledScreenshot(QStringLiteral("e2e-non-utf8-open-dialog-again"), againPlace);
    ASSERT_FALSE(listedAgain.isNull()) << program.missedStep(QStringLiteral("the open dialog painted the second time"));
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), again});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Home")});
    ASSERT_FALSE(program.waitForChange(QStringLiteral("e2e-non-utf8-open-dialog-latin1-picked"), againPlace, listedAgain).isNull())
        << program.missedStep(QStringLiteral("Home picks the first design"));
    program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitForHouseName(program, window, QStringLiteral("café"), 120000))
        << "the design did not open; the window says " << program.windowTitle(window).toStdString();
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    ASSERT_TRUE(program.acknowledge(QStringLiteral("保存成功")));
    EXPECT_NE(readNative(latin1), walls);
    EXPECT_EQ(readNative(latin1).count("<Wall>"), 4);
    EXPECT_EQ(bytesNamesIn(folder), namesBefore);
    EXPECT_EQ(program.sanitizerReport(), QString());
}
