// The window's document commands as a person uses them: the actions and the new-house button
// of a shown window, with the boxes and file dialogs answered through the prompter seam.
#include "app/MainWindow.h"
#include "support/ChineseTexts.h"
#include "support/FileBytes.h"

#include "camera/Camera.h"
#include "Scene/DocumentLock.h"
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "housefile/HouseSaver.h"
#include "app/StartupHouse.h"
#include "housefile/HeldHouseLoad.h"
#include "housefile/HouseLimits.h"
#include "housefile/HouseXml.h"
#include "platform/Prompter.h"
#include "platform/WarningBox.h"
#include "support/LargeHouse.h"
#include "support/MessageCapture.h"
#include "support/TestPaths.h"
#include "view/GLWidget.h"
#include "view/MainViewWidget3.h"
#include "view/MyFloatUI.h"
#include "view/TextureFloatUI.h"
#include "view/ViewFloatPanels.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <tinyxml2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <deque>
#include <mutex>
#include <sys/resource.h>

namespace {

// Answers boxes by button text, file dialogs and the name dialog from queues, and keeps
// what it was asked. An empty queue answers as Escape would (or cancels the dialog).
class ScriptedPrompter : public Prompter
{
public:
    struct Box
    {
        QString title;
        QString text;
        QString informativeText;
    };

    int ask(const PromptBox& box) override
    {
        EXPECT_EQ(chinese::missingIn(box), "") << box.text.toStdString();
        boxes.push_back({box.title, box.text, box.informativeText});
        if (onBox)
            onBox(box);
        if (!answers.empty()) {
            const QString answer = answers.front();
            answers.pop_front();
            for (int i = 0; i < box.buttons.size(); ++i) {
                if (box.buttons[i].text == answer)
                    return i;
            }
            ADD_FAILURE() << "no button " << answer.toStdString() << " in " << box.text.toStdString();
        }
        if (box.escapeButton >= 0)
            return box.escapeButton;
        return -1;
    }

    QString askFile(const FileQuestion& question) override
    {
        EXPECT_EQ(chinese::missingIn(question), "");
        fileQuestions.push_back(question);
        if (files.empty())
            return QString();
        const QString answer = files.front();
        files.pop_front();
        return answer;
    }

    bool askText(const TextQuestion& question, QString* text) override
    {
        textQuestions.push_back(question);
        if (names.empty())
            return false;
        *text = names.front();
        names.pop_front();
        return !text->isNull();
    }

    QStringList titles() const
    {
        QStringList out;
        for (const Box& b : boxes)
            out << b.title;
        return out;
    }

    std::deque<QString> answers;
    std::deque<QString> files;
    // A null string rejects the name dialog.
    std::deque<QString> names;
    std::vector<Box> boxes;
    std::vector<FileQuestion> fileQuestions;
    std::vector<TextQuestion> textQuestions;
    std::function<void(const PromptBox&)> onBox;
};

// A wall's ends as they stand in the plan.
struct WallEnds
{
    int x0, y0, x1, y1;
    bool operator==(const WallEnds& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
    bool operator<(const WallEnds& o) const
    {
        return std::tie(x0, y0, x1, y1) < std::tie(o.x0, o.y0, o.x1, o.y1);
    }
};

std::vector<WallEnds> wallEnds()
{
    DocumentLock lock;
    std::vector<WallEnds> out;
    for (CWall* w : g_house->walls)
        out.push_back({w->startPoint.x, w->startPoint.y, w->endPoint.x, w->endPoint.y});
    std::sort(out.begin(), out.end());
    return out;
}

// The window in a fresh working folder "work" inside a temporary folder, shown.
class DesignCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkdir(QStringLiteral("work"));
        savedDir = QDir::currentPath();
        QDir::setCurrent(root.filePath(QStringLiteral("work")));
        window = std::make_unique<MainWindow>();
        window->updateWindowTitle();
        window->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        QDir::setCurrent(savedDir);
    }

    QString work(const QString& name) const { return root.filePath(QStringLiteral("work/") + name); }

    // The test houses' models, in the working folder.
    void installModels()
    {
        for (const char* id : {"1100001", "2200001", "3300001"}) {
            const QString folder = work(QStringLiteral("model/") + QLatin1String(id));
            QDir().mkpath(folder);
            QFile::copy(testpaths::testData(QStringLiteral("models/cube_with_diffuse_texture.3DS")),
                        folder + QLatin1Char('/') + QLatin1String(id) + QStringLiteral(".3DS"));
            QFile::copy(testpaths::testData(QStringLiteral("models/test.png")), folder + QStringLiteral("/test.png"));
        }
    }

    // A copy of a test house in the working folder.
    QString copyHouse(const QString& name)
    {
        const QString path = work(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(testpaths::testData(QStringLiteral("houses/") + name), path));
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }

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

    void open(const QString& path)
    {
        prompter.files.push_back(path);
        trigger(QStringLiteral("打开XML户型"));
    }

    QPushButton* newHouseButton() const
    {
        for (QPushButton* b : window->topBarWidget()->findChildren<QPushButton*>()) {
            if (b->property("pictureStem").toString() == QLatin1String("xinjian"))
                return b;
        }
        return nullptr;
    }

    static int count(const char* what)
    {
        DocumentLock lock;
        if (!qstrcmp(what, "walls"))
            return int(g_house->walls.size());
        if (!qstrcmp(what, "furniture"))
            return int(g_house->furniture.size());
        return int(g_house->rooms.size());
    }

    // The busy dialog of a loading house while it is shown, else null.
    QProgressDialog* busyDialog() const
    {
        for (QProgressDialog* d : window->findChildren<QProgressDialog*>()) {
            if (d->labelText() == QStringLiteral("加载XML房型") && d->isVisible())
                return d;
        }
        return nullptr;
    }
    bool busyDialogShown() const { return busyDialog() != nullptr; }

    bool titleEndsWith(const QString& name) const
    {
        return window->windowTitle().endsWith(QLatin1Char(' ') + name) && window->currentHouseName() == name;
    }

    QTemporaryDir root;
    QString savedDir;
    std::unique_ptr<MainWindow> window;
    ScriptedPrompter prompter;
    PrompterScope prompterScope{&prompter};
    QStringList warnings;
    WarningPresenterFunction warningRecorder{[this](const QString&, const QString& text) { warnings << text; }};
    WarningPresenter::Scope warningScope{&warningRecorder};
};

} // namespace

TEST_F(DesignCommands, SavingEmptyAndNamedDesigns)
{
    // No file and nothing drawn: nothing to save, and nothing is written.
    const QStringList before = QDir(work(QString())).entryList(QDir::Files | QDir::Hidden);
    trigger(QStringLiteral("&保存"));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("当前文档是空的"));
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("当前文档是空的"));
    EXPECT_TRUE(prompter.fileQuestions.empty());
    EXPECT_EQ(QDir(work(QString())).entryList(QDir::Files | QDir::Hidden), before);
    prompter.boxes.clear();

    // A new named house reserves its file, holding the empty house, and the title follows it.
    prompter.names.push_back(QStringLiteral("小屋"));
    newHouseButton()->click();
    const QString reserved = QStringLiteral("./HouseTmpl/小屋.xml");
    EXPECT_EQ(window->currentHousePath(), reserved);
    EXPECT_TRUE(QFileInfo::exists(work(QStringLiteral("HouseTmpl/小屋.xml"))));
    const QByteArray reservedBytes = readAll(reserved);
    EXPECT_TRUE(reservedBytes.contains("<ViewCenter")) << reservedBytes.constData();
    EXPECT_FALSE(reservedBytes.contains("<Wall")) << reservedBytes.constData();
    EXPECT_TRUE(titleEndsWith(QStringLiteral("小屋"))) << window->windowTitle().toStdString();
    ASSERT_EQ(prompter.textQuestions.size(), 1u);
    EXPECT_EQ(prompter.textQuestions[0].title, QStringLiteral("新建户型"));
    EXPECT_EQ(prompter.textQuestions[0].label, QStringLiteral("输入新户型名称"));
    EXPECT_EQ(prompter.textQuestions[0].text, QStringLiteral("户型名称"));

    // Saving the empty house with its path writes the root and a view centre at the origin.
    trigger(QStringLiteral("&保存"));
    EXPECT_EQ(prompter.titles(), QStringList{QStringLiteral("保存成功")});
    tinyxml2::XMLDocument doc;
    QString error;
    ASSERT_TRUE(HouseXml::loadDocument(reserved, doc, &error)) << error.toStdString();
    const tinyxml2::XMLElement* centre = doc.RootElement()->FirstChildElement();
    ASSERT_NE(centre, nullptr);
    EXPECT_STREQ(centre->Name(), "ViewCenter");
    EXPECT_EQ(centre->NextSiblingElement(), nullptr);
    EXPECT_STREQ(centre->Attribute("viewCenterX"), "0");
    EXPECT_STREQ(centre->Attribute("viewCenterY"), "0");
    prompter.boxes.clear();

    // Save as, cancelled: the design keeps its file, and no box.
    const QByteArray saved = readAll(reserved);
    trigger(QStringLiteral("&另存为"));
    ASSERT_EQ(prompter.fileQuestions.size(), 1u);
    EXPECT_EQ(prompter.fileQuestions[0].mode, FileQuestion::Save);
    EXPECT_EQ(prompter.fileQuestions[0].caption, QStringLiteral("保存项目文档"));
    EXPECT_TRUE(prompter.fileQuestions[0].filter.contains(QLatin1String("*.xml")));
    EXPECT_TRUE(prompter.fileQuestions[0].filter.contains(QLatin1String("*.XML")));
    EXPECT_EQ(window->currentHousePath(), reserved);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(readAll(reserved), saved);

    // The same name again is refused with a box and asked for again with what was typed.
    prompter.names.push_back(QStringLiteral("小屋"));
    prompter.names.push_back(QString());
    newHouseButton()->click();
    EXPECT_EQ(prompter.titles(), QStringList{QStringLiteral("户型重复")});
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("该户型已经存在，请重新命名户型"));
    ASSERT_EQ(prompter.textQuestions.size(), 3u);
    EXPECT_EQ(prompter.textQuestions[2].text, QStringLiteral("小屋"));
    // Cancelled after the house was cleared: it no longer belongs to that file.
    EXPECT_EQ(window->currentHousePath(), QString());
    EXPECT_EQ(readAll(reserved), saved);
    prompter.boxes.clear();
    trigger(QStringLiteral("&保存"));
    EXPECT_EQ(prompter.titles(), QStringList{QStringLiteral("当前文档是空的")});
    EXPECT_EQ(readAll(reserved), saved);
}

TEST_F(DesignCommands, AnOpenedHouseSavedAndOpenedAgainComesBackTheSame)
{
    installModels();
    const int framesBefore = g_glWidget->framesPainted();
    open(testpaths::testData(QStringLiteral("houses/rectangle.xml")));
    ASSERT_EQ(prompter.fileQuestions.size(), 1u);
    EXPECT_EQ(prompter.fileQuestions[0].caption, QStringLiteral("打开XML户型"));
    EXPECT_EQ(prompter.fileQuestions[0].folder, QStringLiteral("./HouseTmpl/"));
    EXPECT_TRUE(prompter.fileQuestions[0].filter.contains(QLatin1String("*.XML")));
    EXPECT_TRUE(prompter.fileQuestions[0].filter.contains(QLatin1String("*.xml")));
    EXPECT_TRUE(prompter.boxes.empty()) << prompter.boxes[0].title.toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(count("walls"), 4);
    EXPECT_EQ(count("furniture"), 2);
    EXPECT_EQ(count("rooms"), 1);
    EXPECT_EQ(window->currentHousePath(), testpaths::testData(QStringLiteral("houses/rectangle.xml")));
    EXPECT_TRUE(titleEndsWith(QStringLiteral("rectangle"))) << window->windowTitle().toStdString();
    // The opened house is painted (the view may paint only on change: wait for the frame).
    EXPECT_TRUE(QTest::qWaitFor([&] { return g_glWidget->framesPainted() > framesBefore; }, 60000));
    // The texture pass gave the furniture its picture in the view's context.
    {
        DocumentLock lock;
        for (CFurniture* piece : g_house->furniture) {
            ASSERT_GT(piece->textureCount, 0);
            g_glWidget->makeCurrent();
            EXPECT_TRUE(glIsTexture(piece->textureId(0)));
            g_glWidget->doneCurrent();
        }
    }
    // The cameras look at the view centre (300, 200).
    EXPECT_FLOAT_EQ(g_sceneMan->camera(1)->getTarget().x, 300.0f);
    EXPECT_FLOAT_EQ(g_sceneMan->camera(1)->getTarget().z, 200.0f);

    const std::vector<WallEnds> walls = wallEnds();
    const QString copy = work(QStringLiteral("saved/copy.xml"));
    QDir().mkpath(work(QStringLiteral("saved")));
    prompter.files.push_back(copy);
    trigger(QStringLiteral("&另存为"));
    EXPECT_EQ(prompter.titles(), QStringList{QStringLiteral("保存成功")});
    EXPECT_EQ(window->currentHousePath(), copy);
    EXPECT_TRUE(titleEndsWith(QStringLiteral("copy")));
    prompter.boxes.clear();

    // New, giving the design up.
    prompter.answers.push_back(QStringLiteral("放弃保存"));
    trigger(QStringLiteral("&新建"));
    EXPECT_EQ(prompter.titles(), QStringList{QString()});
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("文档非空，需要保存信息吗？"));
    EXPECT_EQ(count("walls"), 0);
    EXPECT_EQ(count("furniture"), 0);
    EXPECT_EQ(window->currentHousePath(), QString());
    EXPECT_TRUE(titleEndsWith(QStringLiteral("新户型")));
    prompter.boxes.clear();

    open(copy);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(wallEnds(), walls);
    EXPECT_EQ(count("furniture"), 2);
    EXPECT_EQ(count("rooms"), 1);
    EXPECT_TRUE(titleEndsWith(QStringLiteral("copy")));
}

TEST_F(DesignCommands, EveryTestHouseOpens)
{
    installModels();
    const struct
    {
        const char* file;
        int walls;
        int furniture;
        int rooms;
    } houses[] = {
        {"rectangle.xml", 4, 2, 1},
        {"two-rooms-gb18030.XML", 7, 1, 2},
        {"centred-walls.xml", 4, 0, 1},
    };
    for (const auto& h : houses) {
        prompter.answers.push_back(QStringLiteral("放弃保存"));
        open(testpaths::testData(QStringLiteral("houses/") + QLatin1String(h.file)));
        EXPECT_EQ(count("walls"), h.walls) << h.file;
        EXPECT_EQ(count("furniture"), h.furniture) << h.file;
        EXPECT_EQ(count("rooms"), h.rooms) << h.file;
        EXPECT_TRUE(titleEndsWith(QFileInfo(QString::fromLatin1(h.file)).completeBaseName())) << h.file;
        EXPECT_TRUE(warnings.isEmpty()) << h.file << warnings.join(QLatin1Char('\n')).toStdString();
        prompter.answers.clear();
    }
    // Opened at the view centre (0, 0), the walk-through still has somewhere to look.
    const CCamera* walk = g_sceneMan->camera(2);
    const VECTOR3D eye = walk->getEye();
    const VECTOR3D target = walk->getTarget();
    EXPECT_GT(std::fabs(target.x - eye.x) + std::fabs(target.z - eye.z), 1.0f);
}

// Opening lets the design go right after the save question, before the file is asked for, as a
// new design does: only refusing the save question keeps it. A cancelled file question leaves
// the empty design, of no file, and shows no box.
TEST_F(DesignCommands, OpeningLetsTheDesignGoBeforeTheFileIsAskedFor)
{
    installModels();
    const QString house = copyHouse(QStringLiteral("rectangle.xml"));
    struct Case
    {
        const char* what;
        QString saveAnswer;
        std::size_t fileQuestions;   // 0: none was asked
        int walls;
        int furniture;
        bool keepsFile;   // the design still belongs to the house file
    };
    const Case cases[] = {
        {"the save question refused", QStringLiteral("取消"), 0, 4, 2, true},
        {"the file question cancelled", QStringLiteral("放弃保存"), 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.answers = {QStringLiteral("放弃保存")};
        open(house);
        ASSERT_EQ(count("walls"), 4);
        prompter.answers.clear();
        prompter.boxes.clear();
        prompter.fileQuestions.clear();
        prompter.files.clear();

        prompter.answers = {c.saveAnswer};
        trigger(QStringLiteral("打开XML户型"));
        // The save question and nothing else.
        ASSERT_EQ(prompter.boxes.size(), 1u) << prompter.titles().join(',').toStdString();
        EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("文档非空，需要保存信息吗？"));
        EXPECT_EQ(prompter.fileQuestions.size(), c.fileQuestions);
        EXPECT_EQ(count("walls"), c.walls);
        EXPECT_EQ(count("furniture"), c.furniture);
        EXPECT_EQ(window->currentHousePath(), c.keepsFile ? house : QString());
        EXPECT_TRUE(titleEndsWith(c.keepsFile ? QStringLiteral("rectangle") : QStringLiteral("新户型")))
            << window->windowTitle().toStdString();
    }
}

TEST_F(DesignCommands, ABadFileIsReportedAndLeavesTheClearedDesign)
{
    installModels();
    const QString house = copyHouse(QStringLiteral("rectangle.xml"));

    const QByteArray whole = readAll(house);
    // The box gives the reason in Chinese; the reader's own (English) words go to the log.
    // A house beyond the bounds is refused with the bound it passes, which the reader gives
    // in Chinese already.
    QByteArray oversized = whole;
    oversized.insert(oversized.indexOf("<TessalyProject"),
                     "<!-- " + QByteArray(int(HouseLimits::maxFileBytes), ' ') + " -->\n");
    struct
    {
        const char* what;
        QByteArray bytes;
        const char* reason;
        bool englishInLog;   // the reader's own words in the log are English
    } bad[] = {
        {"cut in the middle", whole.left(whole.size() / 2), "不是完整的XML文档（第 ", true},
        {"a word where a coordinate belongs", QByteArray(whole).replace("x=\"600\"", "x=\"six hundred\""),
         "户型数据有误", true},
        {"empty", QByteArray(), "不是完整的XML文档，", true},
        {"more walls than a house may have", testhouses::largeHouse(1, int(HouseLimits::maxWalls) + 1, 0),
         "房型过大：有 20001 面墙，最多可有 20000 面。", false},
        {"a file larger than a house file may be", oversized, "房型文件过大：32.0 MB，最大可为 32 MB。", false},
    };
    MessageCapture capture;
    QStringList& logged = capture.messages;
    for (const auto& b : bad) {
        // The furnished house is open, with its file and name.
        prompter.answers = {QStringLiteral("放弃保存")};
        open(house);
        ASSERT_EQ(count("walls"), 4) << b.what;
        ASSERT_TRUE(titleEndsWith(QStringLiteral("rectangle"))) << b.what;

        const QString path = work(QStringLiteral("bad.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(b.bytes);
        file.close();
        prompter.boxes.clear();
        logged.clear();
        prompter.answers = {QStringLiteral("放弃保存")};
        open(path);
        ASSERT_EQ(prompter.boxes.size(), 2u) << b.what;
        EXPECT_EQ(prompter.boxes[1].title, QStringLiteral("失败!")) << b.what;
        EXPECT_EQ(prompter.boxes[1].text, path + QStringLiteral(" 无法成功加载.")) << b.what;
        const QString reason = prompter.boxes[1].informativeText;
        EXPECT_TRUE(reason.contains(QString::fromUtf8(b.reason))) << b.what << ": " << reason.toStdString();
        // No English word of the reader's (the format's name, "XML", may stay).
        EXPECT_FALSE(reason.contains(QRegularExpression(QStringLiteral("[A-Za-z_]{4,}|[a-z]")))) << b.what << ": "
                                                                                               << reason.toStdString();
        const QStringList lines = logged.filter(QStringLiteral("could not be"));
        EXPECT_FALSE(lines.isEmpty()) << b.what;
        EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(path)) << b.what;
        if (b.englishInLog) {
            EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QRegularExpression(QStringLiteral(": .*[A-Za-z]{3}"))))
                << b.what;
        }
        // The design was let go before the file was asked for: it stays empty, of no file,
        // and is not named after the file that did not open.
        EXPECT_EQ(count("walls"), 0) << b.what;
        EXPECT_EQ(count("furniture"), 0) << b.what;
        EXPECT_EQ(window->currentHousePath(), QString()) << b.what;
        EXPECT_TRUE(titleEndsWith(QStringLiteral("新户型"))) << b.what << ": " << window->windowTitle().toStdString();
    }
}

// A panel left open over a piece or a floor of the old design would act on objects that are
// gone: a new design and an opened one close them.
TEST_F(DesignCommands, TheFloatingPanelsGoWithTheDesign)
{
    installModels();
    const QString house = copyHouse(QStringLiteral("rectangle.xml"));
    GLWidget* view = window->mainViewWidget()->glWidget();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->texturePanel(), nullptr);
    for (const char* road : {"new", "open"}) {
        SCOPED_TRACE(road);
        open(house);
        ASSERT_EQ(count("walls"), 4);
        view->floatPanels().furniturePanel()->show();
        view->texturePanel()->show();
        ASSERT_TRUE(view->floatPanels().furniturePanel()->isVisible());
        prompter.answers = {QStringLiteral("放弃保存")};
        if (!qstrcmp(road, "new"))
            trigger(QStringLiteral("&新建"));
        else
            open(house);
        EXPECT_FALSE(view->floatPanels().furniturePanel()->isVisible());
        EXPECT_FALSE(view->texturePanel()->isVisible());
    }
}

// 取消 in the missing-model box loads nothing: the design, let go before the file was asked
// for, stays empty and of no file.
TEST_F(DesignCommands, MissingModelsAreOfferedAndCancelLeavesTheClearedDesign)
{
    const QString centred = testpaths::testData(QStringLiteral("houses/centred-walls.xml"));
    open(centred);
    ASSERT_EQ(count("walls"), 4);

    // No models in the working folder: the box lists the three and their product numbers.
    prompter.answers = {QStringLiteral("放弃保存"), QStringLiteral("取消")};
    open(testpaths::testData(QStringLiteral("houses/rectangle.xml")));
    ASSERT_EQ(prompter.boxes.size(), 2u);
    const ScriptedPrompter::Box& box = prompter.boxes[1];
    EXPECT_EQ(box.title, QStringLiteral("模型文件缺失"));
    EXPECT_EQ(box.text, QString());
    EXPECT_TRUE(box.informativeText.startsWith(
        QStringLiteral("model/1100001/1100001.3DS\nmodel/2200001/2200001.3DS\nmodel/3300001/3300001.3DS\n 是否下载")));
    EXPECT_EQ(window->missingProductIds(),
              (QStringList{QStringLiteral("1100001"), QStringLiteral("2200001"), QStringLiteral("3300001")}));
    EXPECT_EQ(count("walls"), 0);
    EXPECT_EQ(window->currentHousePath(), QString());
    EXPECT_TRUE(titleEndsWith(QStringLiteral("新户型"))) << window->windowTitle().toStdString();

    // "否": the house loads without the models it lacks (nothing to save first: the design is empty).
    prompter.boxes.clear();
    prompter.answers = {QStringLiteral("否")};
    open(testpaths::testData(QStringLiteral("houses/rectangle.xml")));
    EXPECT_EQ(prompter.titles(), QStringList{QStringLiteral("模型文件缺失")});
    EXPECT_EQ(count("walls"), 4);
    EXPECT_EQ(count("furniture"), 0);
    EXPECT_TRUE(titleEndsWith(QStringLiteral("rectangle")));
}

// A file whose objects were left out for want of their model still holds them: a save over it
// asks first, and only a save the person confirms there drops them.
TEST_F(DesignCommands, ASaveOverAFileHoldingObjectsLeftOutAsksFirst)
{
    const QString file = work(QStringLiteral("rectangle.xml"));
    ASSERT_TRUE(QFile::copy(testpaths::testData(QStringLiteral("houses/rectangle.xml")), file));
    const QByteArray original = readAll(file);
    prompter.answers = {QStringLiteral("否")};
    open(file);
    ASSERT_EQ(count("walls"), 4);
    ASSERT_EQ(count("furniture"), 0);

    // 取消: nothing is written.
    prompter.boxes.clear();
    prompter.answers = {QStringLiteral("取消")};
    trigger(QStringLiteral("&保存"));
    ASSERT_EQ(prompter.titles(), QStringList{QStringLiteral("保存")});
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("保存到原文件会去掉未载入的物体"));
    EXPECT_TRUE(prompter.boxes[0].informativeText.contains(QStringLiteral("有 4 个家具或门窗")))
        << prompter.boxes[0].informativeText.toStdString();
    EXPECT_EQ(readAll(file), original);
    EXPECT_EQ(window->currentHousePath(), file);

    // 另存为: the design goes to another file, which takes a later save without a question;
    // the original keeps its objects.
    const QString other = work(QStringLiteral("other.xml"));
    prompter.boxes.clear();
    prompter.answers = {QStringLiteral("另存为")};
    prompter.files = {other};
    trigger(QStringLiteral("&保存"));
    EXPECT_EQ(prompter.titles(), (QStringList{QStringLiteral("保存"), QStringLiteral("保存成功")}));
    EXPECT_EQ(window->currentHousePath(), other);
    EXPECT_EQ(readAll(file), original);
    prompter.boxes.clear();
    trigger(QStringLiteral("&保存"));
    EXPECT_EQ(prompter.titles(), QStringList{QStringLiteral("保存成功")});

    // Opened again and saved over with 保存: the objects go, and the next save asks nothing.
    prompter.answers = {QStringLiteral("放弃保存"), QStringLiteral("否")};
    open(file);
    prompter.boxes.clear();
    prompter.answers = {QStringLiteral("保存")};
    trigger(QStringLiteral("&保存"));
    EXPECT_EQ(prompter.titles(), (QStringList{QStringLiteral("保存"), QStringLiteral("保存成功")}));
    EXPECT_FALSE(readAll(file).contains("<Furniture>"));
    prompter.boxes.clear();
    trigger(QStringLiteral("&保存"));
    EXPECT_EQ(prompter.titles(), QStringList{QStringLiteral("保存成功")});
}

TEST_F(DesignCommands, ADamagedModelThatPiecesShareIsToldOfOnce)
{
    // Both pieces of furniture of the house use one model, damaged; its door and window load.
    const QString file = work(QStringLiteral("rectangle.xml"));
    ASSERT_TRUE(QFile::copy(testpaths::testData(QStringLiteral("houses/rectangle.xml")), file));
    installModels();
    ASSERT_TRUE(writeBytes(work(QStringLiteral("model/3300001/3300001.3DS")),
                           QByteArray("\x4d\x4d\xff\xff\xff\x7f not a model")));
    prompter.boxes.clear();
    open(file);
    ASSERT_EQ(count("walls"), 4);
    EXPECT_EQ(count("furniture"), 0);
    // One warning with the reader's reason, not one a piece.
    ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("已损坏或不完整"))) << warnings[0].toStdString();
    // The pieces left out: the model, once.
    const auto listed = std::find_if(prompter.boxes.begin(), prompter.boxes.end(),
                                     [](const auto& box) { return box.title == QStringLiteral("部分模型无法加载"); });
    ASSERT_NE(listed, prompter.boxes.end()) << prompter.titles().join(',').toStdString();
    EXPECT_EQ(listed->text, QStringLiteral("以下模型无法加载，相应的物体未放入房型：\n"
                                           "model/3300001/3300001.3DS"))
        << listed->text.toStdString();
}

TEST_F(DesignCommands, AFailedSaveKeepsTheFileAndTheDesignAndSaysSo)
{
    installModels();
    const QString house = copyHouse(QStringLiteral("rectangle.xml"));
    open(house);
    ASSERT_EQ(count("walls"), 4);
    // A different design than the file holds, so a save would change it.
    {
        DocumentLock lock;
        g_house->walls.first()->setHeight(250);
    }
    const QByteArray before = readAll(house);
    const qint64 limit = before.size() / 2;

    // Writes beyond the limit fail (EFBIG) instead of ending the process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    rlimit limited = original;
    limited.rlim_cur = rlim_t(limit);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    trigger(QStringLiteral("&保存"));
    // "保存" before a new design: the save fails, so the design stays.
    prompter.answers = {QStringLiteral("保存")};
    trigger(QStringLiteral("&新建"));
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(prompter.titles(), (QStringList{QStringLiteral("保存失败"), QString(), QStringLiteral("保存失败")}));
    // Each failure says why.
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("保存失败\n文件超过了系统允许的大小。"));
    EXPECT_EQ(prompter.boxes[2].text, prompter.boxes[0].text);
    EXPECT_EQ(readAll(house), before);
    EXPECT_EQ(QDir(work(QString())).entryList({QStringLiteral(".rectangle*")}, QDir::Files | QDir::Hidden),
              QStringList());
    EXPECT_EQ(count("walls"), 4);
    EXPECT_EQ(count("furniture"), 2);
    EXPECT_EQ(window->currentHousePath(), house);
    EXPECT_TRUE(titleEndsWith(QStringLiteral("rectangle")));

    // Save as into a folder that cannot exist (its parent is a file).
    prompter.boxes.clear();
    prompter.files.push_back(house + QStringLiteral("/inside.xml"));
    trigger(QStringLiteral("&另存为"));
    EXPECT_EQ(prompter.titles(), QStringList{QStringLiteral("保存失败")});
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("保存失败\n保存的文件夹不存在。"));
    EXPECT_EQ(window->currentHousePath(), house);
    EXPECT_EQ(readAll(house), before);

    // A wall moved beyond what a file may hold: the save is refused with the reason, since
    // the file would not open again.
    prompter.boxes.clear();
    CPlanPoint ends[2];
    {
        DocumentLock lock;
        CWall* wall = g_house->walls.first();
        ends[0] = wall->startPoint;
        ends[1] = wall->endPoint;
        const CPlanPoint far[2] = {ends[0], CPlanPoint(20000000, ends[1].y)};
        wall->setEndPoints(far, 2);
    }
    trigger(QStringLiteral("&保存"));
    EXPECT_EQ(prompter.titles(), QStringList{QStringLiteral("保存失败")});
    EXPECT_TRUE(prompter.boxes[0].text.startsWith(QStringLiteral("保存失败\n房型中有超出可保存范围的数据")))
        << prompter.boxes[0].text.toStdString();
    EXPECT_TRUE(prompter.boxes[0].text.endsWith(QStringLiteral("原文件未改动。"))) << prompter.boxes[0].text.toStdString();
    EXPECT_EQ(readAll(house), before);
    EXPECT_EQ(window->currentHousePath(), house);
    {
        DocumentLock lock;
        g_house->walls.first()->setEndPoints(ends, 2);
    }

    // Without the limit the same save works.
    prompter.boxes.clear();
    trigger(QStringLiteral("&保存"));
    EXPECT_EQ(prompter.titles(), QStringList{QStringLiteral("保存成功")});
    EXPECT_NE(readAll(house), before);
}

TEST_F(DesignCommands, ALargeHouseLoadsWhileTheViewKeepsPainting)
{
    installModels();
    const QString path = work(QStringLiteral("large.xml"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testhouses::largeHouse(4, 100, 200));
    }
    // The load stands still with its walls in and no piece yet until the view has painted
    // twice: frames are asked for one at a time, so this holds whether the view paints on a
    // cadence or only when something changes, and on a fast machine as on a slow one.
    HeldHouseLoad hold({HouseLoadStep::WallsBuilt, HouseLoadStep::FurnitureBegins});
    int framesAtHold = -1;
    int framesWhileHeld = 0;
    bool dialogWhileHeld = false;
    int wallsWhileHeld = -1;
    int furnitureWhileHeld = -1;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!hold.holding(HouseLoadStep::WallsBuilt) || !hold.holding(HouseLoadStep::FurnitureBegins))
            return;
        if (framesAtHold < 0) {
            framesAtHold = g_glWidget->framesPainted();
            dialogWhileHeld = busyDialogShown();
            wallsWhileHeld = count("walls");
            furnitureWhileHeld = count("furniture");
        }
        framesWhileHeld = g_glWidget->framesPainted() - framesAtHold;
        if (framesWhileHeld >= 2)
            hold.releaseAll();
        else
            g_glWidget->update();
    });
    watch.start();
    open(path);
    watch.stop();
    EXPECT_FALSE(hold.outlasted()) << "the load was held until the hold gave up";
    ASSERT_GE(framesAtHold, 0) << "the load never reached its walls-built step";
    EXPECT_TRUE(dialogWhileHeld) << "the busy dialog was not up while the house loaded";
    EXPECT_EQ(wallsWhileHeld, 400);
    EXPECT_EQ(furnitureWhileHeld, 0);
    EXPECT_GE(framesWhileHeld, 2) << "the view did not paint while the house loaded";
    EXPECT_EQ(count("walls"), 400);
    EXPECT_EQ(count("furniture"), 200);
    EXPECT_EQ(window->currentHousePath(), path);
}

TEST_F(DesignCommands, ClosingTheBusyDialogStopsTheLoadAndKeepsWhatLoadedWhole)
{
    installModels();
    const QString path = work(QStringLiteral("large.xml"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testhouses::largeHouse(2, 50, 100));
    }
    // The design on show before has a name of its own.
    window->setHouseName(QStringLiteral("before"));
    window->updateWindowTitle();
    // Closed while the load stands with its walls in and its pieces to come.
    HeldHouseLoad hold({HouseLoadStep::WallsBuilt, HouseLoadStep::FurnitureBegins});
    QTimer closer;
    closer.setInterval(10);
    bool closed = false;
    QString busyTitle;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (closed || !hold.holding(HouseLoadStep::WallsBuilt) || !hold.holding(HouseLoadStep::FurnitureBegins))
            return;
        if (QProgressDialog* dialog = busyDialog()) {
            busyTitle = dialog->windowTitle();
            closed = dialog->close();
        }
    });
    closer.start();
    open(path);
    closer.stop();
    ASSERT_TRUE(closed);
    // Titled with the program's name, not the executable's.
    EXPECT_EQ(busyTitle, QStringLiteral("Tessaly"));
    // The close let the held loads go on at once: nothing was held until the hold gave up.
    EXPECT_FALSE(hold.outlasted());
    {
        DocumentLock lock;
        // Stopped: the walls that had come in stay, no piece came after the stop.
        EXPECT_EQ(g_house->walls.size(), 100);
        EXPECT_EQ(g_house->furniture.size(), 0) << "the load was not stopped";
        // Every wall that came in is whole: in the house and in the drawing list.
        const std::list<CObject*> listed = g_sceneMan->objects();
        for (CWall* w : g_house->walls)
            EXPECT_EQ(std::count(listed.begin(), listed.end(), w), 1);
    }
    // Part of a house: never saved over the file it came from, nor named after it.
    EXPECT_EQ(window->currentHousePath(), QString());
    EXPECT_TRUE(titleEndsWith(QStringLiteral("新户型"))) << window->windowTitle().toStdString();
}

// A template from the catalogue opens as a new design under the template's name. It is saved
// where the person chooses, not into the template's file, which the next delivery of the
// template replaces.
TEST_F(DesignCommands, ADeliveredTemplateOpensByItsNameAsANewDesign)
{
    installModels();
    QDir().mkpath(work(QStringLiteral("HouseTmpl")));
    const QString templateFile = work(QStringLiteral("HouseTmpl/abc.def.xml"));
    ASSERT_TRUE(QFile::copy(testpaths::testData(QStringLiteral("houses/rectangle.xml")), templateFile));
    const QByteArray delivered = readAll(templateFile);
    // A template that is not there changes nothing: no save question, the design and its file stay.
    const QString house = copyHouse(QStringLiteral("rectangle.xml"));
    open(house);
    ASSERT_EQ(count("walls"), 4);
    emit g_glWidget->openHouseTmp(QStringLiteral("nothing.xml"));
    EXPECT_EQ(prompter.titles(), QStringList{QStringLiteral("警告")});
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("找不到指定的房型文件"));
    EXPECT_EQ(count("walls"), 4);
    EXPECT_EQ(window->currentHousePath(), house);

    prompter.boxes.clear();
    prompter.answers = {QStringLiteral("放弃保存")};
    emit g_glWidget->openHouseTmp(QStringLiteral("abc.def.xml"));
    EXPECT_EQ(prompter.titles(), QStringList{QString()});
    EXPECT_EQ(count("walls"), 4);
    EXPECT_TRUE(titleEndsWith(QStringLiteral("abc")));
    EXPECT_EQ(window->currentHousePath(), QString());

    // 保存 asks where; the design goes there and the template stays as delivered.
    const QString mine = work(QStringLiteral("my living room.xml"));
    prompter.fileQuestions.clear();
    prompter.files = {mine};
    trigger(QStringLiteral("&保存"));
    ASSERT_EQ(prompter.fileQuestions.size(), 1u);
    EXPECT_EQ(prompter.fileQuestions[0].mode, FileQuestion::Save);
    EXPECT_EQ(window->currentHousePath(), mine);
    EXPECT_EQ(readAll(templateFile), delivered);
    ASSERT_TRUE(QFileInfo::exists(mine));

    // The template delivered again (its file replaced) leaves the saved design as it was.
    const QByteArray saved = readAll(mine);
    QFile::remove(templateFile);
    ASSERT_TRUE(QFile::copy(testpaths::testData(QStringLiteral("houses/rectangle.xml")), templateFile));
    prompter.answers.push_back(QStringLiteral("放弃保存"));
    emit g_glWidget->openHouseTmp(QStringLiteral("abc.def.xml"));
    EXPECT_EQ(count("walls"), 4);
    EXPECT_EQ(readAll(mine), saved);
    EXPECT_EQ(window->currentHousePath(), QString());

    // A template that does not open is told of, after the design was let go: the empty design
    // stays, of no file and not named after the template.
    const QString brokenFile = work(QStringLiteral("HouseTmpl/broken.xml"));
    ASSERT_TRUE(writeBytes(brokenFile, delivered.left(delivered.size() / 2)));
    prompter.boxes.clear();
    prompter.answers = {QStringLiteral("放弃保存")};
    emit g_glWidget->openHouseTmp(QStringLiteral("broken.xml"));
    EXPECT_EQ(prompter.titles(), (QStringList{QString(), QStringLiteral("失败!")}));
    EXPECT_EQ(count("walls"), 0);
    EXPECT_EQ(count("furniture"), 0);
    EXPECT_EQ(window->currentHousePath(), QString());
    EXPECT_TRUE(titleEndsWith(QStringLiteral("新户型"))) << window->windowTitle().toStdString();
}

// A house named on the command line shows as one opened from the menu: its file names the
// design and the title, and every camera looks at its view centre, far from the origin here;
// a file that does not open says why in the same box, and the design on show stays.
TEST_F(DesignCommands, AHouseNamedAtStartShowsAsOneOpenedFromTheMenu)
{
    installModels();
    const QString far = work(QStringLiteral("far away.xml"));
    {
        QByteArray bytes = readAll(testpaths::testData(QStringLiteral("houses/rectangle.xml")));
        bytes.replace("viewCenterX=\"300\" viewCenterY=\"200\"", "viewCenterX=\"5300\" viewCenterY=\"-4200\"");
        QFile file(far);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const auto aimedAtCentre = [](const char* road) {
        SCOPED_TRACE(road);
        DocumentLock lock;
        const VECTOR3D plan = g_sceneMan->camera(0)->getEye();
        EXPECT_FLOAT_EQ(plan.x, 5300.0f);
        EXPECT_FLOAT_EQ(plan.z, -4200.0f);
        const VECTOR3D orbit = g_sceneMan->camera(1)->getTarget();
        EXPECT_FLOAT_EQ(orbit.x, 5300.0f);
        EXPECT_FLOAT_EQ(orbit.z, -4200.0f);
    };
    const auto lookAtTheOrigin = [] {
        DocumentLock lock;
        CCamera* plan = g_sceneMan->camera(0);
        plan->setEye(VECTOR3D(0.0f, plan->getEye().y, 0.0f));
        plan->updateViewMatrix();
        g_sceneMan->camera(1)->setLookAt(VECTOR3D(0.0f, 600.0f, 2400.0f), VECTOR3D(0.0f, 0.0f, 0.0f));
    };

    open(far);
    ASSERT_EQ(count("walls"), 4);
    aimedAtCentre("menu");

    prompter.answers = {QStringLiteral("放弃保存")};
    trigger(QStringLiteral("&新建"));
    prompter.boxes.clear();
    lookAtTheOrigin();
    ASSERT_TRUE(titleEndsWith(QStringLiteral("新户型")));
    window->openStartupHouse(StartupHouse{far, -1});
    EXPECT_EQ(count("walls"), 4);
    EXPECT_EQ(count("furniture"), 2);
    EXPECT_TRUE(titleEndsWith(QStringLiteral("far away"))) << window->windowTitle().toStdString();
    EXPECT_EQ(window->currentHousePath(), far);
    aimedAtCentre("command line");
    EXPECT_TRUE(prompter.boxes.empty()) << prompter.titles().join(',').toStdString();

    // Refused for its size: the box gives the bound, the design on show stays.
    const QString huge = work(QStringLiteral("huge.xml"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testhouses::largeHouse(1, int(HouseLimits::maxWalls) + 1, 0));
    }
    window->openStartupHouse(StartupHouse{huge, 1});
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("失败!"));
    EXPECT_EQ(prompter.boxes[0].text, huge + QStringLiteral(" 无法成功加载."));
    EXPECT_EQ(prompter.boxes[0].informativeText, QStringLiteral("房型过大：有 20001 面墙，最多可有 20000 面。"));
    EXPECT_EQ(count("walls"), 4);
    EXPECT_TRUE(titleEndsWith(QStringLiteral("far away")));
    EXPECT_EQ(window->currentHousePath(), far);
    // The view mode named with it is still taken.
    EXPECT_EQ(g_sceneMan->getViewMode(), 1);
}
