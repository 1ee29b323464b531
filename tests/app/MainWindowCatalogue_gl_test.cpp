// The window's catalogue roads against the local catalogue service on 127.0.0.1: the
// download of the models an opened house lacks, and the model folder update. The boxes are
// answered through the prompter seam; the progress window is watched while it runs.
#include "app/MainWindow.h"
#include "support/ChineseTexts.h"
#include "support/FileBytes.h"

#include "CatalogueService.h"
#include "ZipWriter.h"
#include "Scene/DocumentLock.h"
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "catalogue/ModelUpdateMap.h"
#include "platform/Prompter.h"
#include "support/TestPaths.h"
#include "view/DownloadProgressDialog.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace {

// Answers boxes by button text from a queue (else as Escape would) and keeps them.
class AnsweringPrompter : public Prompter
{
public:
    // Returns the index of the button bearing the next queued text. With an empty queue, or after
    // reporting that no button has that text, it returns the escape button, so a modal road can go
    // on to its end instead of hanging.
    int ask(const PromptBox& box) override
    {
        EXPECT_EQ(chinese::missingIn(box), "") << box.text.toStdString();
        boxes.push_back(box);
        if (!answers.empty()) {
            const QString answer = answers.front();
            // Taken off before the search, so an answer that fits no button is used up and the
            // later answers still meet their own boxes.
            answers.pop_front();
            for (int i = 0; i < box.buttons.size(); ++i) {
                if (box.buttons[i].text == answer)
                    return i;
            }
            ADD_FAILURE() << "no button " << answer.toStdString() << " in " << box.title.toStdString();
        }
        return box.escapeButton;
    }

    // File questions have their own queue, so they do not disturb the order of the button answers.
    // An empty queue gives a null name, as a cancelled dialog does.
    QString askFile(const FileQuestion& question) override
    {
        EXPECT_EQ(chinese::missingIn(question), "");
        if (files.empty())
            return QString();
        const QString file = files.front();
        files.pop_front();
        return file;
    }

    std::deque<QString> answers;
    std::deque<QString> files;
    std::vector<PromptBox> boxes;
};

// True only when the file opened and took every byte; an existing file is replaced.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A package as the catalogue ships a product: its model under the product's number, and the
// model's picture.
QByteArray productPackage(const QString& id)
{
    // The archive is built in a folder that disappears on return; only its bytes leave the
    // function.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.zip"));
    ZipWriter writer;
    EXPECT_TRUE(writer.open(path));
    const QDateTime time(QDate(2012, 5, 15), QTime(10, 30, 0));
    // Every product gets the same cube, and only the entry's name carries the number, so a model
    // found under a number came from that product's package.
    EXPECT_TRUE(writer.addFile(id + QStringLiteral(".3DS"),
                               readAll(testpaths::testData(QStringLiteral("models/cube_with_diffuse_texture.3DS"))),
                               time));
    EXPECT_TRUE(writer.addFile(QStringLiteral("test.png"), readAll(testpaths::testData(QStringLiteral("models/test.png"))),
                               time));
    // A ZIP archive's directory stands at its end, so the file is complete only after closing and
    // is read after that.
    EXPECT_TRUE(writer.close());
    return readAll(path);
}

// The window in a fresh working folder, with the catalogue service on its own folder.
class CatalogueRoads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(serviceFolder.isValid());
        service = std::make_unique<CatalogueService>(serviceFolder.path());
        ASSERT_NE(service->listen(0), 0);
        // Kept so that TearDown can put back what the environment held before.
        oldUrl = qgetenv("TESSALY_CATALOGUE_URL");
        qputenv("TESSALY_CATALOGUE_URL", service->baseUrl().toUtf8());
        // The map is global and outlives a window, so it is emptied before and after each test.
        g_modelUpdateMap.clear();

        QDir(root.path()).mkdir(QStringLiteral("work"));
        savedDir = QDir::currentPath();
        // Set before the window is made: the model paths in the houses are relative, and downloads
        // are looked for below this folder.
        QDir::setCurrent(root.filePath(QStringLiteral("work")));
        window = std::make_unique<MainWindow>();
        window->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        // The window goes first, while its working folder is still current and the service still
        // answers. The old folder is restored before the temporary one is deleted.
        window.reset();
        QDir::setCurrent(savedDir);
        g_modelUpdateMap.clear();
        // Null means the variable was not set at all, which is different from set but empty.
        if (oldUrl.isNull())
            qunsetenv("TESSALY_CATALOGUE_URL");
        else
            qputenv("TESSALY_CATALOGUE_URL", oldUrl);
    }

    QString work(const QString& name) const { return root.filePath(QStringLiteral("work/") + name); }

    // Lays a product out as products/<id>/<id>.json and <id>.zip. A product without this folder is
    // absent from the service.
    void serveProduct(const QString& id, const QByteArray& package)
    {
        const QString dir = serviceFolder.filePath(QStringLiteral("products/") + id);
        QDir().mkpath(dir);
        writeAll(dir + QLatin1Char('/') + id + QStringLiteral(".json"),
                 QStringLiteral("{\"id\":\"%1\",\"name\":\"样品\",\"categoryname\":\"家具\"}").arg(id).toUtf8());
        writeAll(dir + QLatin1Char('/') + id + QStringLiteral(".zip"), package);
    }

    // Finds the action by its exact text, including any "&" of its shortcut. The slots run inside
    // trigger(), so it comes back only after the modal loops they open have ended.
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

    // Runs `poll` every few milliseconds while the window's modal loops run.
    void watch(std::function<void()> poll)
    {
        // The timer fires in nested modal loops too, which is how a test sees a dialog while
        // trigger() has not returned. The poll usually refers to the caller's locals, so the
        // caller resets the watcher before they go.
        watcher = std::make_unique<QTimer>();
        QObject::connect(watcher.get(), &QTimer::timeout, poll);
        watcher->start(2);
    }

    static int furnitureCount()
    {
        DocumentLock lock;
        return int(g_house->furniture.size());
    }

    QTemporaryDir root;
    QTemporaryDir serviceFolder;
    std::unique_ptr<CatalogueService> service;
    QByteArray oldUrl;
    QString savedDir;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<QTimer> watcher;
    AnsweringPrompter prompter;
    // Declared after the prompter, so it is destroyed first. As a member it is in place before
    // SetUp makes the window.
    PrompterScope prompterScope{&prompter};
};

// The test house with more pieces of furniture, each of its own product, after the others.
QString houseWithProducts(const QString& path, const QStringList& extraIds)
{
    // Writes a copy of the test house with the new pieces put in front of its room. Without extra
    // numbers the text stays as it was.
    QByteArray xml = readAll(testpaths::testData(QStringLiteral("houses/rectangle.xml")));
    QByteArray extra;
    // Centres are 100 apart and pieces 60 wide, so two extras stand at 100 and 200 without sharing
    // a place.
    int x = 100;
    for (const QString& id : extraIds) {
        extra += "    <Furniture>\n        <center x=\"" + QByteArray::number(x) +
                 "\" y=\"40\" z=\"200\"/>\n        <yAngle>0</yAngle>\n        <width>60</width>\n"
                 "        <bottom>0</bottom>\n        <length>60</length>\n        <height>80</height>\n"
                 "        <filePath>model/" + id.toUtf8() + "/" + id.toUtf8() + ".3DS</filePath>\n    </Furniture>\n";
        x += 100;
    }
    xml.replace("    <Room>", extra + "    <Room>");
    EXPECT_TRUE(writeAll(path, xml));
    return path;
}

} // namespace

TEST_F(CatalogueRoads, MissingModelsAreDownloadedAndTheAbsentOnesListed)
{
    struct Case
    {
        const char* what;
        QStringList extraIds;   // after the house's own three products
        QStringList absent;     // not on the service
        int furniture;          // pieces loaded in the end
    };
    // The piece count is not the product count: the house's three products include two pieces of
    // furniture. The first case keeps both although 2200001 is absent; the second adds two more, 2
    // + 2 = 4, from five products.
    const Case cases[] = {
        {"three, the second absent", {}, {QStringLiteral("2200001")}, 2},
        {"five, all present", {QStringLiteral("4400001"), QStringLiteral("5500001")}, {}, 4},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QStringLiteral("round%1").arg(++round);
        QDir(work(QString())).mkpath(folder);
        const QString house = houseWithProducts(work(folder + QStringLiteral("/house.xml")), c.extraIds);
        QStringList ids = {QStringLiteral("1100001"), QStringLiteral("2200001"), QStringLiteral("3300001")};
        ids += c.extraIds;
        // Models left by the round before would not be missing, and nothing would be downloaded.
        // The service's products go too, so that absent ones are truly absent.
        QDir(work(QStringLiteral("model"))).removeRecursively();
        QDir(serviceFolder.filePath(QStringLiteral("products"))).removeRecursively();
        for (const QString& id : ids) {
            if (!c.absent.contains(id))
                serveProduct(id, productPackage(id));
        }
        // Paced answers, so that each product's text stays long enough to be seen.
        CatalogueService::Faults faults;
        // With a poll every 2 ms, a delay of 60 ms leaves about 30 chances to see a text.
        faults.getDelayMs = 60;
        service->setFaults(faults);

        QStringList labels;
        bool dialogSeen = false;
        // Stores a text only when it differs from the last one, so many polls shrink to the
        // sequence a person would see. Before and after the download there is no dialog to read.
        watch([&] {
            QDownloadProgressDialog* dialog = window->catalogueProgressDialog();
            if (!dialog)
                return;
            dialogSeen = dialogSeen || dialog->isVisible();
            const QString text = dialog->stateLabel->text();
            if (labels.isEmpty() || labels.last() != text)
                labels << text;
        });
        prompter.boxes.clear();
        // In the order the boxes come: the save question, the offer to download, the list of
        // absent products. The queue is assigned anew each round, so an unused answer does not
        // reach the next.
        prompter.answers = {QStringLiteral("放弃保存"), QStringLiteral("是"), QStringLiteral("确定")};
        if (furnitureCount() == 0)
            prompter.answers.pop_front();   // nothing to save the first time
        prompter.files = {house};
        trigger(QStringLiteral("打开XML户型"));
        watcher.reset();

        // The remaining number counts down to zero: three products give 2, 1, 0. An absent product
        // takes its turn like the others, so it has a text as well.
        QStringList expectedLabels;
        for (int i = 0; i < ids.size(); ++i)
            expectedLabels << QStringLiteral("当前下载%1,还剩余%2个模型待下载").arg(ids[i]).arg(ids.size() - 1 - i);
        EXPECT_TRUE(dialogSeen);
        EXPECT_EQ(labels, expectedLabels);
        EXPECT_EQ(window->failedProductIds(), c.absent);

        QStringList titles;
        for (const PromptBox& box : prompter.boxes)
            titles << box.title;
        if (c.absent.isEmpty()) {
            EXPECT_FALSE(titles.contains(QStringLiteral("网络模型文件不存在"))) << titles.join(',').toStdString();
        } else {
            ASSERT_EQ(titles.last(), QStringLiteral("网络模型文件不存在"));
            // Each number ends with a line break, the last one included.
            EXPECT_EQ(prompter.boxes.back().informativeText, c.absent.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        }
        for (const QString& id : ids) {
            // The model itself is looked for, so a package that arrived but was not unpacked does
            // not count.
            const bool fetched = QFileInfo::exists(work(QStringLiteral("model/%1/%1.3DS").arg(id)));
            EXPECT_EQ(fetched, !c.absent.contains(id)) << id.toStdString();
        }
        // The house loaded with what arrived; the road's window and worker are gone.
        EXPECT_EQ(window->currentHousePath(), house);
        EXPECT_EQ(furnitureCount(), c.furniture);
        // The dialog may need another turn of the event loop to disappear, so this waits instead
        // of looking once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->catalogueProgressDialog() == nullptr; }, 60000))
            << "the download's progress box stayed";
    }
}

TEST_F(CatalogueRoads, ModelUpdateBringsAStaleFolderUpToDateAndStopsWhenNothingIsStale)
{
    const QDateTime serviceDate(QDate(2012, 5, 15), QTime(10, 30, 0));
    CatalogueService::Faults faults;
    // The same moment as serviceDate, in the form the service sends.
    faults.lastModified = QStringLiteral("2012/05/15 10:30:00");
    service->setFaults(faults);
    const QString id = QStringLiteral("7700001");
    const QByteArray package = productPackage(id);
    serveProduct(id, package);
    const QString folder = work(QStringLiteral("model/") + id + QLatin1Char('/'));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Only these two files are planted, both dated 15 April 2012, thirty days before the
    // service's. There is no model, so finding one later proves that the new package was unpacked.
    for (const char* suffix : {".json", ".zip"}) {
        QFile file(folder + id + QLatin1String(suffix));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
        // Written out before the date is set; a write left for closing would make the file new
        // again.
        file.flush();
        ASSERT_TRUE(file.setFileTime(serviceDate.addDays(-30), QFileDevice::FileModificationTime));
    }

    QStringList labels;
    bool finishedShown = false;
    watch([&] {
        QDownloadProgressDialog* dialog = window->catalogueProgressDialog();
        if (!dialog || !dialog->isVisible())
            return;
        const QString text = dialog->stateLabel->text();
        if (labels.isEmpty() || labels.last() != text)
            labels << text;
        if (text == QStringLiteral("模型更新完毕") && dialog->okButton->isVisible()) {
            // Read before the click, since the click closes the dialog. Without that click the
            // modal update would not end and trigger() would not return.
            finishedShown = dialog->progressBar->value() == dialog->progressBar->maximum();
            dialog->okButton->click();   // as the user closes the finished update
        }
    });
    trigger(QStringLiteral("&本地模型更新"));
    watcher.reset();

    EXPECT_TRUE(finishedShown);
    ASSERT_FALSE(labels.isEmpty());
    // With a single product none remain after it. Only the first and last texts are fixed; those
    // between are left open.
    EXPECT_EQ(labels.first(), QStringLiteral("当前更新%1,还剩余0个模型待更新").arg(id));
    EXPECT_EQ(labels.last(), QStringLiteral("模型更新完毕"));
    // The three bytes "old" have given way to the served package, byte for byte.
    EXPECT_EQ(readAll(folder + id + QStringLiteral(".zip")), package);
    EXPECT_TRUE(QFileInfo::exists(folder + id + QStringLiteral(".3DS")));
    EXPECT_TRUE(g_modelUpdateMap.isEmpty());
    EXPECT_FALSE(window->modelUpdateRunning());
    EXPECT_TRUE(prompter.boxes.empty());

    // Now nothing is stale: the box says so and the worker is stopped, not left idle.
    labels.clear();
    // The same action again, with nothing changed by the test: the first run must have left files
    // that no longer count as older than the service's.
    trigger(QStringLiteral("&本地模型更新"));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("模型更新"));
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("没有需要更新的模型"));
    EXPECT_FALSE(window->modelUpdateRunning());
    EXPECT_EQ(window->catalogueProgressDialog(), nullptr);
    const QList<QProgressDialog*> busy = window->findChildren<QProgressDialog*>();
    // A finished box may still exist as a child of the window; only one that is visible with the
    // checking text would mean the check never ended.
    for (QProgressDialog* d : busy)
        EXPECT_FALSE(d->isVisible() && d->labelText() == QStringLiteral("检查模型更新"));
}
