// The window's catalogue roads as an object of their own, with a plain widget for a window,
// against the local catalogue service on 127.0.0.1: the models a house lacks are fetched one
// after the other and the absent ones listed in one box; closing the progress window stops
// the road; an update with nothing stale says so and leaves no worker; a download or update
// that breaks off is listed with its reason.
#include "app/CatalogueDownloads.h"

#include "support/LocalCatalogue.h"
#include "catalogue/ModelUpdateMap.h"
#include "platform/RecordingPrompter.h"
#include "view/DownloadProgressDialog.h"
#include "ZipWriter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Calls back with each progress window as it shows.
class DialogShows : public QObject
{
public:
    explicit DialogShows(std::function<void(QDownloadProgressDialog*)> shown) : m_shown(std::move(shown))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~DialogShows() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QDownloadProgressDialog*>(watched))
                m_shown(dialog);
        return false;
    }

private:
    std::function<void(QDownloadProgressDialog*)> m_shown;
};

class CatalogueDownloadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(work.isValid());
        savedDir = QDir::currentPath();
        QDir::setCurrent(work.path());
        ASSERT_TRUE(service.start());
        g_modelUpdateMap.clear();
        roads = std::make_unique<CatalogueDownloads>(window);
    }
    void TearDown() override
    {
        roads.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        service.stop();
        g_modelUpdateMap.clear();
        QDir::setCurrent(savedDir);
    }

    // The product's description and package in the model folder, holding `content`, last
    // changed at `modified` when it is valid. False when they could not be written.
    bool placeProduct(const QString& id, const QByteArray& content, const QDateTime& modified = QDateTime()) const
    {
        const QString folder = work.filePath(QStringLiteral("model/%1/").arg(id));
        if (!QDir().mkpath(folder))
            return false;
        for (const char* suffix : {".json", ".zip"}) {
            QFile file(folder + id + QLatin1String(suffix));
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.flush())
                return false;
            if (modified.isValid() && !file.setFileTime(modified, QFileDevice::FileModificationTime))
                return false;
        }
        return true;
    }

    bool fetched(const QString& id) const
    {
        return QFileInfo::exists(work.filePath(QStringLiteral("model/%1/%1.3DS").arg(id)));
    }

    QTemporaryDir work;
    QString savedDir;
    LocalCatalogue service;
    QWidget window;
    std::unique_ptr<CatalogueDownloads> roads;
    RecordingPrompter prompter;
    PrompterScope prompterScope{&prompter};
};

} // namespace

TEST_F(CatalogueDownloadsTest, TheMissingModelsAreFetchedInTurnAndTheAbsentListedInOneBox)
{
    struct Case
    {
        const char* what;
        QStringList ids;
        QStringList absent;
    };
    const Case cases[] = {
        {"all on the service", {QStringLiteral("2100001"), QStringLiteral("2200001")}, {}},
        {"the middle one absent", {QStringLiteral("2000001"), QStringLiteral("9999991"), QStringLiteral("2000002")},
         {QStringLiteral("9999991")}},
        {"none asked for", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompter.boxes.clear();
        QStringList labels;
        DialogShows shows([&](QDownloadProgressDialog* dialog) { labels << dialog->stateLabel->text(); });
        EXPECT_TRUE(roads->downloadMissing(c.ids));
        EXPECT_EQ(roads->failedProductIds(), c.absent);
        for (const QString& id : c.ids)
            EXPECT_EQ(fetched(id), !c.absent.contains(id)) << id.toStdString();
        if (c.ids.isEmpty()) {
            EXPECT_TRUE(labels.isEmpty()) << "no window for nothing to fetch";
        } else {
            ASSERT_EQ(labels.size(), 1);
            EXPECT_EQ(labels.first(), QStringLiteral("当前下载%1,还剩余%2个模型待下载").arg(c.ids.first()).arg(c.ids.size() - 1));
        }
        if (c.absent.isEmpty()) {
            EXPECT_TRUE(prompter.boxes.empty());
        } else {
            ASSERT_EQ(prompter.boxes.size(), 1);
            EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("网络模型文件不存在"));
            EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("产品目录中没有以下产品的模型，这些物体未放入户型："));
            EXPECT_EQ(prompter.boxes[0].informativeText, c.absent.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(roads->progressDialog(), nullptr);
    }
}

TEST_F(CatalogueDownloadsTest, AServiceThatGivesNoAnswerIsNotCalledACatalogueWithoutTheModels)
{
    CatalogueService::Faults failing;
    failing.headStatus = 503;
    service->setFaults(failing);
    const QStringList ids{QStringLiteral("2000001"), QStringLiteral("2100001")};
    EXPECT_TRUE(roads->downloadMissing(ids));
    EXPECT_EQ(roads->failedProductIds(), ids);
    EXPECT_FALSE(fetched(QStringLiteral("2000001")));
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("无法连接产品目录服务"));
    EXPECT_TRUE(prompter.boxes[0].text.startsWith(QStringLiteral("无法连接产品目录服务"))) << prompter.boxes[0].text.toStdString();
    EXPECT_EQ(prompter.boxes[0].informativeText, ids.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

TEST_F(CatalogueDownloadsTest, AProductThatCouldNotBeFetchedWholeIsListedWithItsReason)
{
    // The service has 2000001 but breaks off every download; it has no 9999991.
    CatalogueService::Faults breaking;
    breaking.dropBodies = true;
    service->setFaults(breaking);
    const QStringList ids{QStringLiteral("2000001"), QStringLiteral("9999991")};
    EXPECT_TRUE(roads->downloadMissing(ids));
    EXPECT_EQ(roads->failedProductIds(), ids);
    EXPECT_FALSE(fetched(QStringLiteral("2000001")));
    ASSERT_EQ(prompter.boxes.size(), 1);
    const PromptBox& box = prompter.boxes[0];
    EXPECT_EQ(box.title, QStringLiteral("模型下载失败"));
    EXPECT_EQ(box.text, QStringLiteral("以下产品的模型未能下载，这些物体未放入户型："));
    const QStringList lines = box.informativeText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << box.informativeText.toStdString();
    // The broken one with what went wrong, not as a product the catalogue lacks.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("2000001：")) && lines[0].contains(QStringLiteral("下载失败")))
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("9999991：产品目录中没有这个产品的模型"));
}

TEST_F(CatalogueDownloadsTest, APackageWithNothingUsableIsAFailedDownloadNamedWithItsReason)
{
    // A catalogue whose one product's package holds a single entry that leads outside its folder.
    QTemporaryDir catalogue;
    ASSERT_TRUE(catalogue.isValid());
    const QString id = QStringLiteral("2900001");
    const QString product = catalogue.filePath(QStringLiteral("products/%1/").arg(id));
    ASSERT_TRUE(QDir().mkpath(product));
    QFile description(product + id + QStringLiteral(".json"));
    ASSERT_TRUE(description.open(QIODevice::WriteOnly));
    description.write(QStringLiteral("{\"name\":\"椅子\",\"categoryname\":\"家具\"}").toUtf8());
    description.close();
    ZipWriter package;
    ASSERT_TRUE(package.open(product + id + QStringLiteral(".zip")));
    ASSERT_TRUE(package.addFile(QStringLiteral("../../x"), "escape", QDateTime(QDate(2012, 5, 15), QTime(10, 30))));
    ASSERT_TRUE(package.close());
    ASSERT_TRUE(service.start(catalogue.path()));

    EXPECT_TRUE(roads->downloadMissing({id}));
    EXPECT_EQ(roads->failedProductIds(), QStringList{id});
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("模型下载失败"));
    EXPECT_EQ(prompter.boxes[0].informativeText, id + QStringLiteral("：文件包中没有可用的文件，已拒绝\n"));
    // Nothing of it in the model folder, and nothing written where its entry pointed.
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("model/") + id)));
    EXPECT_EQ(QDir(work.filePath(QStringLiteral("model"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{});
    EXPECT_FALSE(QFileInfo::exists(work.filePath(QStringLiteral("x"))));
}

TEST_F(CatalogueDownloadsTest, ClosingTheProgressWindowStopsTheRoadWithoutABox)
{
    // The service holds every answer: the download is under way when the user closes the window.
    CatalogueService::Faults held;
    held.getDelayMs = 600000;
    service->setFaults(held);
    bool shown = false;
    DialogShows shows([&](QDownloadProgressDialog* dialog) {
        shown = true;
        QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
    });
    EXPECT_TRUE(roads->downloadMissing({QStringLiteral("2100001"), QStringLiteral("2200001")}));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_FALSE(fetched(QStringLiteral("2100001")));
    EXPECT_FALSE(fetched(QStringLiteral("2200001")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(roads->progressDialog(), nullptr);
}

TEST_F(CatalogueDownloadsTest, AnUpdateThatGetsNoAnswerSaysSoRatherThanThatNothingIsStale)
{
    // One product, its files fresher than the service's: current when the service answers.
    ASSERT_TRUE(placeProduct(QStringLiteral("2000001"), "{}"));
    struct Case
    {
        const char* what;
        int headStatus;
        QString says;
    };
    const Case cases[] = {
        {"the service answers", 0, QStringLiteral("没有需要更新的模型")},
        {"the service fails", 503, QStringLiteral("无法连接产品目录服务（服务器出错，HTTP 503），请检查网络后再试。")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CatalogueService::Faults faults;
        faults.headStatus = c.headStatus;
        service->setFaults(faults);
        prompter.boxes.clear();
        roads->updateModelFolder();
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("模型更新"));
        EXPECT_EQ(prompter.boxes[0].text, c.says);
        EXPECT_FALSE(roads->updateRunning());
        EXPECT_TRUE(g_modelUpdateMap.isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CatalogueDownloadsTest, AnUpdateThatCouldNotBeCompletedIsNotCalledDone)
{
    // 2000001 is stale (its files older than the service's date) and every download breaks off.
    ASSERT_TRUE(placeProduct(QStringLiteral("2000001"), "old", QDateTime(QDate(2012, 4, 15), QTime(10, 30))));
    CatalogueService::Faults faults;
    faults.lastModified = QStringLiteral("2012/05/15 10:30:00");
    faults.dropBodies = true;
    service->setFaults(faults);

    // The person closes the progress window once it offers its button.
    QString lastLabel;
    QTimer closer;
    DialogShows shows([&](QDownloadProgressDialog* dialog) {
        QObject::connect(&closer, &QTimer::timeout, dialog, [&, dialog] {
            if (!dialog->okButton->isVisible())
                return;
            lastLabel = dialog->stateLabel->text();
            closer.stop();
            dialog->okButton->click();
        });
        closer.start(20);
    });
    roads->updateModelFolder();

    EXPECT_EQ(lastLabel, QStringLiteral("模型更新结束，有1个模型未能更新"));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("模型更新"));
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("以下模型未能更新，原来的文件保留不变："));
    EXPECT_TRUE(prompter.boxes[0].informativeText.startsWith(QStringLiteral("2000001：")))
        << prompter.boxes[0].informativeText.toStdString();
    EXPECT_TRUE(prompter.boxes[0].informativeText.contains(QStringLiteral("下载失败")))
        << prompter.boxes[0].informativeText.toStdString();
    // The old files are kept.
    QFile zip(work.filePath(QStringLiteral("model/2000001/2000001.zip")));
    ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
    EXPECT_EQ(zip.readAll(), QByteArray("old"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(CatalogueDownloadsTest, AnUpdateWithNothingStaleSaysSoAndLeavesNoWorker)
{
    // The model folder is there and empty (without one the scan never reports).
    ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("model")));
    roads->updateModelFolder();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("模型更新"));
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("没有需要更新的模型"));
    EXPECT_FALSE(roads->updateRunning());
    EXPECT_EQ(roads->progressDialog(), nullptr);
}
