// Catalogue drops on the live 3D view against the local catalogue service: the product is
// fetched (its package in ten ranged parts) while the progress dialog runs, then placed.
#include "view/CatalogueDrop.h"

#include "CatalogueViewFixture.h"
#include "EditorScreenPoint.h"
#include "SampleCatalogue.h"
#include "ZipWriter.h"
#include "camera/Camera.h"
#include "Scene/Floor.h"
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "Scene/ObjectType.h"
#include "Scene/SceneMan.h"
#include "Scene/Wall.h"
#include "Scene/WallOpening.h"
#include "catalogue/DownloadControl.h"
#include "catalogue/HouseTmplDownload.h"
#include "document/DocumentSession.h"
#include "math/CVector3.h"
#include "platform/Prompter.h"
#include "platform/WarningBox.h"
#include "support/LargeModels3DS.h"
#include "view/DoorWindowFloatUI.h"
#include "view/DownloadProgressDialog.h"
#include "view/OpeningCopy.h"
#include "view/ViewFloatPanels.h"
#include "view/WALLFloatUi.h"
#include "view/GLWidget.h"
#include "view/GLWidgetBindings.h"
#include "view/GroundSlabView.h"
#include "FramesDue.h"
#include "support/RequestedFrames.h"

#include <GL/glu.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// What the progress dialog showed while it ran.
struct DialogWatch
{
    bool seenVisible = false;
    bool seenModal = false;
    QString title;
    int packageMaximum = 0;
};

// Calls back with each download dialog as it shows, while it lives.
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
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDownloadProgressDialog*>(watched))
                m_shown(dialog);
        }
        return false;
    }

private:
    std::function<void(QDownloadProgressDialog*)> m_shown;
};

class CatalogueDropTest : public viewtest::CatalogueViewFixture
{
protected:

    // Drops the text at pos as a drag from another program does; returns when the drop's
    // modal dialog has closed. `whileModal` runs once on the dialog while it shows, inside
    // its loop. The dialog is seen when it shows (an event filter, not a polling watch), so a
    // download that ends between two frames does not escape the test.
    void dropText(const QString& text, QPoint pos, std::function<void(QDownloadProgressDialog*)> whileModal = {})
    {
        bool ran = false;
        DialogShows shows([&](QDownloadProgressDialog* dialog) {
            dialogWatch.seenVisible = true;
            dialogWatch.seenModal = dialog->isModal();
            dialogWatch.title = dialog->windowTitle();
            QProgressBar* bar = dialog->progressBar;
            dialogWatch.packageMaximum = std::max(dialogWatch.packageMaximum, bar->maximum());
            // The bar's own changes give its range as it is set.
            QObject::connect(bar, &QProgressBar::valueChanged, bar, [this, bar] {
                dialogWatch.packageMaximum = std::max(dialogWatch.packageMaximum, bar->maximum());
            });
            if (whileModal && !ran) {
                ran = true;
                QTimer::singleShot(0, dialog, [&whileModal, dialog] { whileModal(dialog); });
            }
        });
        QMimeData mime;
        mime.setText(text);
        // As a drag delivers it: entering the view makes it the drag's target, then the drop.
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(pos, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDragMoveEvent move(pos, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &move);
        QDropEvent drop(QPointF(pos), actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &drop);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Where the sight line through a widget point meets the plane y = height.
    CVector3 sightOnPlane(QPoint pos, double height) const
    {
        const MATRIX44 mv = view->editorView()->modelViewMatrix(), pr = view->editorView()->projectionMatrix();
        GLdouble mvd[16], prd[16];
        for (int i = 0; i < 16; ++i) {
            mvd[i] = mv.entries[i];
            prd[i] = pr.entries[i];
        }
        GLint vp[4] = {0, 0, view->width(), view->height()};
        GLdouble a[3], b[3];
        const double wy = view->height() - pos.y();
        gluUnProject(pos.x(), wy, 0.0, mvd, prd, vp, &a[0], &a[1], &a[2]);
        gluUnProject(pos.x(), wy, 1.0, mvd, prd, vp, &b[0], &b[1], &b[2]);
        const double t = (height - a[1]) / (b[1] - a[1]);
        return CVector3(float(a[0] + t * (b[0] - a[0])), float(height), float(a[2] + t * (b[2] - a[2])));
    }

    QPoint toWidget(double x, double y, double z) const
    {
        QPoint at;
        editorScreenPoint(*view, x, y, z, &at);
        return at;
    }

    // A room of 600 x 400 with walls 30 thick: the inner faces at x = +-285 and z = +-185. The
    // first wall is the far one (z = -200), seen from the usual cameras at positive z.
    void room600x400()
    {
        const CPlanPoint corners[4] = {CPlanPoint(-300, -200), CPlanPoint(300, -200), CPlanPoint(300, 200),
                                       CPlanPoint(-300, 200)};
        for (int i = 0; i < 4; ++i) {
            auto* wall = new CWall();
            const CPlanPoint ends[2] = {corners[i], corners[(i + 1) % 4]};
            wall->setEndPoints(ends, 2);
            wall->buildMesh(0, 10000.0, 1000.0);
            house->walls.append(wall);
            g_sceneMan->addObject(wall);
        }
    }

    // A wall along plan x through the origin, facing the start camera with its face 2.
    CWall* frontWall(bool loadBearing)
    {
        auto* wall = new CWall();
        const CPlanPoint ends[2] = {CPlanPoint(-300, 0), CPlanPoint(300, 0)};
        wall->setEndPoints(ends, 2);
        wall->setMainWall(loadBearing);
        wall->buildMesh(0, 10000.0, 1000.0);
        house->walls.append(wall);
        g_sceneMan->addObject(wall);
        EXPECT_TRUE(requestedframes::paint(*view, 3)) << "the view stopped painting";
        return wall;
    }

    int billCount(const QString& id) const
    {
        for (const MaterialInfo& record : house->modelBill.items())
            if (record.id == id)
                return record.count;
        return 0;
    }

    // The ranged GETs of a product's package and their answers.
    int rangedPackageParts(const QString& id, int* answered206) const
    {
        int parts = 0;
        *answered206 = 0;
        for (const CatalogueService::Request& r : service->requests()) {
            if (r.method != "GET" || !r.path.contains(QLatin1String("downloadmodelfile")) ||
                !r.query.contains(id) || r.range.isEmpty())
                continue;
            ++parts;
            if (r.status == 206)
                ++*answered206;
        }
        return parts;
    }

    DialogWatch dialogWatch;
};

} // namespace

TEST_F(CatalogueDropTest, AProductDroppedOnTheFloorIsFetchedInTenPartsAndStandsWhereItWasDropped)
{
    ASSERT_EQ(g_sceneMan->getViewMode(), 1) << "the orbit view over the ground slab";
    // Each GET answers a little late, as a distant server does.
    CatalogueService::Faults paced;
    paced.getDelayMs = 60;
    service->setFaults(paced);
    const QPoint at(430, 330);
    dropText(QStringLiteral("2000001"), at);

    // The dialog ran modally while the download went on, and is gone.
    EXPECT_TRUE(dialogWatch.seenVisible);
    EXPECT_TRUE(dialogWatch.seenModal);
    EXPECT_EQ(dialogWatch.title, QStringLiteral("模型下载"));
    EXPECT_GT(dialogWatch.packageMaximum, 100) << "the package bar got the package's size";
    EXPECT_EQ(view->catalogueDrop().progressDialog(), nullptr);
    EXPECT_TRUE(view->findChildren<QDownloadProgressDialog*>().isEmpty());
    EXPECT_FALSE(view->catalogueDrop().hasWorker());
    EXPECT_TRUE(prompter.texts.isEmpty()) << prompter.texts.join(QLatin1Char('\n')).toStdString();

    int partial = 0;
    EXPECT_EQ(rangedPackageParts(QStringLiteral("2000001"), &partial), 10);
    EXPECT_EQ(partial, 10);
    EXPECT_TRUE(QFileInfo(modelDir + QStringLiteral("2000001/2000001.3DS")).isFile());
    EXPECT_TRUE(QFileInfo(modelDir + QStringLiteral("2000001/2000001.json")).isFile());

    ASSERT_EQ(house->furniture.size(), 1);
    CFurniture* sofa = house->furniture.first();
    EXPECT_EQ(view->catalogueDrop().lastPlaced(), sofa);
    EXPECT_TRUE(g_sceneMan->objectListRef().end() !=
                std::find(g_sceneMan->objectListRef().begin(), g_sceneMan->objectListRef().end(), sofa));
    EXPECT_EQ(billCount(QStringLiteral("2000001")), 1);
    ASSERT_EQ(sofa->usageItems.size(), 1);
    EXPECT_EQ(sofa->usageItems.first().categoryname, QStringLiteral("家具"));
    // 2100 x 900 x 850 mm: the largest size gives the scale, the sizes come from the record.
    EXPECT_EQ(sofa->width, 2100.0);
    EXPECT_EQ(sofa->depth, 900.0);
    EXPECT_EQ(sofa->height, 850.0);

    // Where the sight line through the drop point meets the floor plane, standing on it.
    const CVector3 ground = sightOnPlane(at, -1.0);
    EXPECT_NEAR(sofa->x, ground.x, 2.0);
    EXPECT_NEAR(sofa->z, ground.z, 2.0);
    const VECTOR3D centre = sofa->boxCenter();
    const double bottom = sofa->y + centre.y - sofa->boxHeight() / 2;
    EXPECT_NEAR(bottom, -0.5, 0.5) << "the piece's bottom lies on the floor plane";
    EXPECT_GT(sofa->boxHeight(), 10.0f);

    // A second drop of the same product takes what is in the model folder.
    service->clearRequests();
    dropText(QStringLiteral("2000001"), QPoint(380, 320));
    EXPECT_EQ(house->furniture.size(), 2);
    EXPECT_EQ(billCount(QStringLiteral("2000001")), 2);
    EXPECT_EQ(rangedPackageParts(QStringLiteral("2000001"), &partial), 0);
}

// A product whose model is beyond the model bounds is refused when it is dropped: the box names
// the file and the bound, no piece joins the house and nothing is booked.
TEST_F(CatalogueDropTest, AProductWhoseModelIsTooLargeIsRefusedAndNothingIsBooked)
{
    // The product's description as the catalogue serves it, and a model of 1,048,560 faces in
    // its folder (holes of a sparse file), as a download would have left them.
    const QString folder = modelDir + QStringLiteral("2000001");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(service->folder() + QStringLiteral("/products/2000001/2000001.json"),
                            folder + QStringLiteral("/2000001.json")));
    const QString model = folder + QStringLiteral("/2000001.3DS");
    ASSERT_TRUE(largemodels::writeModel(QFile::encodeName(model).toStdString(), 16, 1, 65535));

    dropText(QStringLiteral("2000001"), QPoint(430, 330));
    EXPECT_FALSE(view->catalogueDrop().hasWorker());
    ASSERT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("模型过大："))) << warnings.first().toStdString();
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("2000001/2000001.3DS"))) << warnings.first().toStdString();
    EXPECT_TRUE(warnings.first().endsWith(QStringLiteral(" 有 1048560 个面，最多可有 1000000 个。")));
    EXPECT_TRUE(house->furniture.isEmpty());
    EXPECT_EQ(view->catalogueDrop().lastPlaced(), nullptr);
    EXPECT_EQ(billCount(QStringLiteral("2000001")), 0);
    EXPECT_TRUE(house->modelBill.items().isEmpty());
    // Nothing was fetched: the folder held the product already.
    int partial = 0;
    EXPECT_EQ(rangedPackageParts(QStringLiteral("2000001"), &partial), 0);
}

TEST_F(CatalogueDropTest, AWindowDroppedOnAWallIsSetIntoItAndBooked)
{
    CWall* wall = frontWall(false);
    const QPoint onWall = toWidget(0.0, 150.0, 15.0);
    dropText(QStringLiteral("2200001"), onWall);
    EXPECT_TRUE(dialogWatch.seenVisible);
    ASSERT_EQ(wall->openingCount(), 1) << prompter.texts.join(QLatin1Char('\n')).toStdString();
    CHomeObject* window = wall->openingAt(0);
    EXPECT_EQ(window->getKind(), KindWindow);
    EXPECT_EQ(view->catalogueDrop().lastPlaced(), window);
    const CWallOpening* opening = CWallOpening::from(window);
    EXPECT_EQ(opening->getFilePath(), modelDir + QStringLiteral("2200001/2200001.3DS"));
    // Set where the user pointed: the middle of the wall.
    EXPECT_NEAR(opening->getPosition(), 300.0, 15.0);
    EXPECT_EQ(billCount(QStringLiteral("2200001")), 1);
    ASSERT_EQ(window->usageItems.size(), 1);
    EXPECT_EQ(window->usageItems.first().id, QStringLiteral("2200001"));
    EXPECT_TRUE(house->furniture.isEmpty());
}

// A product named "落地窗" gives the house's French-window size (its length and height in mm
// become centimetres) whatever its category: a door so named too.
TEST_F(CatalogueDropTest, AProductNamedAsAFrenchWindowSetsTheSizeWhateverItsCategory)
{
    // The sample door and window, renamed and resized, served from a catalogue of the test's own.
    QTemporaryDir shop;
    ASSERT_TRUE(shop.isValid());
    struct Case
    {
        const char* what;
        QString id;
        QString name;
        int length;
        int height;
        double x;   // along the front wall, where it is dropped
        int kind;
    };
    const Case cases[] = {
        {"a door", QStringLiteral("2100001"), QStringLiteral("玻璃落地窗门"), 1600, 2300, -150.0, KindDoor},
        {"a window", QStringLiteral("2200001"), QStringLiteral("铝合金落地窗"), 1800, 2200, 150.0, KindWindow},
    };
    for (const Case& c : cases) {
        const QString from = LocalCatalogue::sampleFolder() + QStringLiteral("/products/") + c.id + QLatin1Char('/');
        const QString to = shop.filePath(QStringLiteral("products/") + c.id + QLatin1Char('/'));
        ASSERT_TRUE(QDir().mkpath(to));
        ASSERT_TRUE(QFile::copy(from + c.id + QStringLiteral(".zip"), to + c.id + QStringLiteral(".zip")));
        QFile source(from + c.id + QStringLiteral(".json"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QJsonObject description = QJsonDocument::fromJson(source.readAll()).object();
        description.insert(QStringLiteral("name"), c.name);
        description.insert(QStringLiteral("length"), c.length);
        description.insert(QStringLiteral("height"), c.height);
        QFile renamed(to + c.id + QStringLiteral(".json"));
        ASSERT_TRUE(renamed.open(QIODevice::WriteOnly));
        renamed.write(QJsonDocument(description).toJson());
    }
    ASSERT_TRUE(service.start(shop.path()));

    CWall* wall = frontWall(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        house->frenchWindowWidth = 0.0;
        house->frenchWindowHeight = 0.0;
        const int before = wall->openingCount();
        dropText(c.id, toWidget(c.x, 150.0, 15.0));
        EXPECT_EQ(view->catalogueDrop().droppedItem().name, c.name);
        ASSERT_EQ(wall->openingCount(), before + 1) << warnings.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(view->catalogueDrop().lastPlaced()->getKind(), c.kind);
        EXPECT_DOUBLE_EQ(house->frenchWindowWidth, c.length / 10.0);
        EXPECT_DOUBLE_EQ(house->frenchWindowHeight, c.height / 10.0);
    }
}

TEST_F(CatalogueDropTest, ADoorDroppedOnALoadBearingWallIsRefusedWithTheBox)
{
    CWall* wall = frontWall(true);
    dropText(QStringLiteral("2100001"), toWidget(0.0, 150.0, 15.0));
    EXPECT_EQ(wall->openingCount(), 0);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("承重墙不能放置门窗")});
    EXPECT_EQ(billCount(QStringLiteral("2100001")), 0);
}

TEST_F(CatalogueDropTest, ADoorThatFindsNoPlaceIsToldOfAndNothingIsBooked)
{
    CWall* wall = frontWall(false);
    const QPoint onWall = toWidget(0.0, 150.0, 15.0);
    dropText(QStringLiteral("2100001"), onWall);
    ASSERT_EQ(wall->openingCount(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    const CHomeObject* first = wall->openingAt(0);

    struct Case
    {
        const char* what;
        QPoint at;
        QString says;
    };
    const Case cases[] = {
        {"beside the wall, on the floor", QPoint(20, 590), QStringLiteral("门窗只能放在墙体上")},
        {"on the door already there", onWall, QStringLiteral("这里放不下门窗")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        warnings.clear();
        dropText(QStringLiteral("2100001"), c.at);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings.first().startsWith(c.says)) << warnings.first().toStdString();
        EXPECT_EQ(wall->openingCount(), 1);
        EXPECT_EQ(wall->openingAt(0), first);
        EXPECT_EQ(billCount(QStringLiteral("2100001")), 1);
        EXPECT_TRUE(house->furniture.isEmpty());
    }
}

TEST_F(CatalogueDropTest, CancellingASlowDownloadLeavesNoFolderAndNoThread)
{
    // The service holds every answer (for ten minutes): the download is under way until the
    // test closes the dialog, on a fast machine as on a slow one.
    CatalogueService::Faults held;
    held.getDelayMs = 600000;
    service->setFaults(held);
    QPointer<DownloadControl> worker;
    bool folderSeen = false;
    dropText(QStringLiteral("2000002"), QPoint(400, 300), [&](QDownloadProgressDialog* dialog) {
        worker = view->catalogueDrop().productWorker();
        // Cancelled in the middle of the transfer: the description's GET is on its way and
        // the product folder is there.
        const auto transferring = [&] {
            for (const CatalogueService::Request& r : service->requests())
                if (r.method == "GET" && r.path.contains(QLatin1String("ProductDetail")) && r.status == 0)
                    return true;
            return false;
        };
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                folderSeen = QFileInfo(modelDir + QStringLiteral("2000002")).isDir();
                return folderSeen && transferring();
            },
            60000));
        dialog->reject();   // the user closes the dialog
    });
    EXPECT_TRUE(folderSeen);
    EXPECT_FALSE(QFileInfo::exists(modelDir + QStringLiteral("2000002")));
    EXPECT_FALSE(view->catalogueDrop().hasWorker());
    EXPECT_TRUE(worker.isNull()) << "the worker was stopped and deleted";
    EXPECT_TRUE(house->furniture.isEmpty());
    EXPECT_TRUE(prompter.texts.isEmpty());
    EXPECT_TRUE(view->findChildren<QDownloadProgressDialog*>().isEmpty());
}

// A worker's reports are queued to the view; those it sent just before the user cancelled
// still arrive after the cancel, and must neither show a box nor open a template.
TEST_F(CatalogueDropTest, ReportsQueuedBeforeTheUserCancelsChangeNothing)
{
    CatalogueService::Faults held;
    held.getDelayMs = 600000;
    service->setFaults(held);
    QTemporaryDir templates;
    view->catalogueDrop().setTemplateDir(templates.path() + QStringLiteral("/HouseTmpl/"));
    QDir().mkpath(templates.path() + QStringLiteral("/HouseTmpl"));
    QSignalSpy opened(view.get(), &GLWidget::openHouseTmp);

    bool productSeen = false;
    dropText(QStringLiteral("2000002"), QPoint(400, 300), [&](QDownloadProgressDialog* dialog) {
        DownloadControl* worker = view->catalogueDrop().productWorker();
        productSeen = worker != nullptr;
        if (worker) {
            emit worker->UpdateProgressDialog(2, 5, 10);
            emit worker->ModelNotExist();
            emit worker->DownloadError(QStringLiteral("下载失败"));
        }
        dialog->reject();
    });
    bool templateSeen = false;
    dropText(SampleCatalogue::templateId(), QPoint(400, 300), [&](QDownloadProgressDialog* dialog) {
        HouseTmplDownload* worker = view->catalogueDrop().templateWorker();
        templateSeen = worker != nullptr;
        if (worker) {
            emit worker->DownloadSucceedHouseTmp(QStringLiteral("1/1.xml"));
            emit worker->HouseTmplNotExist();
            emit worker->DownloadError(QStringLiteral("下载失败"));
        }
        dialog->reject();
    });
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    EXPECT_TRUE(productSeen);
    EXPECT_TRUE(templateSeen);
    EXPECT_EQ(opened.count(), 0);
    EXPECT_TRUE(prompter.texts.isEmpty()) << prompter.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(view->catalogueDrop().hasWorker());
    EXPECT_TRUE(house->furniture.isEmpty());
}

TEST_F(CatalogueDropTest, AnUnknownNumberGivesTheBoxAndFreesTheWorker)
{
    dropText(QStringLiteral("9999999"), QPoint(400, 300));
    EXPECT_EQ(prompter.texts, QStringList{QStringLiteral("网络文件不存在")});
    EXPECT_FALSE(view->catalogueDrop().hasWorker());
    EXPECT_FALSE(QFileInfo::exists(modelDir + QStringLiteral("9999999")));
}

TEST_F(CatalogueDropTest, ACatalogueServiceThatGivesNoAnswerIsToldApartFromAMissingProduct)
{
    // A failing service (as one that is down or silent): not "the file does not exist".
    CatalogueService::Faults failing;
    failing.headStatus = 503;
    service->setFaults(failing);
    for (const QString& id : {QStringLiteral("2000002"), SampleCatalogue::templateId()}) {
        SCOPED_TRACE(id.toStdString());
        prompter.texts.clear();
        dropText(id, QPoint(400, 300));
        ASSERT_EQ(prompter.texts.size(), 1);
        EXPECT_TRUE(prompter.texts.first().startsWith(id + QStringLiteral("：无法连接产品目录服务")))
            << prompter.texts.first().toStdString();
        EXPECT_FALSE(view->catalogueDrop().hasWorker());
    }
    EXPECT_FALSE(QFileInfo::exists(modelDir + QStringLiteral("2000002")));
    EXPECT_TRUE(house->furniture.isEmpty());
}

// A package the drop refuses is told with the number dropped, as the missing-model and update
// roads name their products: the reason alone does not say which product or template it was.
TEST_F(CatalogueDropTest, ARefusedPackageIsToldWithTheNumberDropped)
{
    // A catalogue whose product and template packages each hold one entry that leads outside.
    QTemporaryDir catalogue;
    ASSERT_TRUE(catalogue.isValid());
    const QString product = QStringLiteral("2900001");
    const QString houseTemplate = QStringLiteral("290001");
    const auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const auto writeRefusedPackage = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ZipWriter package;
        return package.open(path) &&
               package.addFile(QStringLiteral("../../x"), "escape", QDateTime(QDate(2012, 5, 15), QTime(10, 30))) &&
               package.close();
    };
    ASSERT_TRUE(writeFile(catalogue.filePath(QStringLiteral("products/%1/%1.json").arg(product)),
                          QStringLiteral("{\"name\":\"椅子\",\"categoryname\":\"家具\"}").toUtf8()));
    ASSERT_TRUE(writeRefusedPackage(catalogue.filePath(QStringLiteral("products/%1/%1.zip").arg(product))));
    ASSERT_TRUE(writeRefusedPackage(catalogue.filePath(QStringLiteral("templates/%1/%1.zip").arg(houseTemplate))));
    ASSERT_TRUE(service.start(catalogue.path()));
    QTemporaryDir templates;
    view->catalogueDrop().setTemplateDir(templates.path() + QStringLiteral("/HouseTmpl/"));
    QDir().mkpath(templates.path() + QStringLiteral("/HouseTmpl"));
    QSignalSpy opened(view.get(), &GLWidget::openHouseTmp);

    for (const QString& id : {product, houseTemplate}) {
        SCOPED_TRACE(id.toStdString());
        prompter.texts.clear();
        dropText(id, QPoint(400, 300));
        EXPECT_EQ(prompter.texts, QStringList{id + QStringLiteral("：文件包中没有可用的文件，已拒绝")});
        EXPECT_FALSE(view->catalogueDrop().hasWorker());
    }
    // Nothing of either was kept, placed or opened.
    EXPECT_FALSE(QFileInfo::exists(modelDir + product));
    EXPECT_EQ(QDir(templates.path() + QStringLiteral("/HouseTmpl")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList());
    EXPECT_EQ(opened.count(), 0);
    EXPECT_TRUE(house->furniture.isEmpty());
}

TEST_F(CatalogueDropTest, TextsThatAreNotNumbersStartNothing)
{
    for (const QString& text : {QStringLiteral("12a"), QString(), QStringLiteral("１２３４５６７")}) {
        service->clearRequests();
        dropText(text, QPoint(400, 300));
        EXPECT_FALSE(dialogWatch.seenVisible) << text.toStdString();
        EXPECT_TRUE(service->requests().isEmpty()) << text.toStdString();
        EXPECT_TRUE(view->catalogueDrop().dropId().isEmpty());
    }
    EXPECT_TRUE(house->furniture.isEmpty());
}

TEST_F(CatalogueDropTest, SurfaceMaterialsAreLaidOnTheWallUnderTheDropAndBooked)
{
    // Over empty ground there is nothing to lay a material on.
    dropText(QStringLiteral("3000001"), QPoint(400, 300));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("选择区域不是房间地板或者墙壁")});
    EXPECT_TRUE(house->surfaceBill.items().isEmpty());
    EXPECT_TRUE(house->furniture.isEmpty());

    CWall* wall = frontWall(false);
    const QPoint onWall = toWidget(0.0, 150.0, 15.0);
    // Floor tiles are refused on a wall, and nothing changes.
    warnings.clear();
    dropText(QStringLiteral("3100001"), onWall);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("墙地砖不能铺设墙壁")});
    EXPECT_FALSE(wall->materialApplied);
    EXPECT_TRUE(house->surfaceBill.items().isEmpty());

    // Wallpaper goes onto the side the user sees (face 2) and into the bill.
    warnings.clear();
    dropText(QStringLiteral("3200001"), onWall);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(wall->materialApplied);
    ASSERT_EQ(wall->faceProducts[1].size(), 1);
    EXPECT_TRUE(wall->faceProducts[0].isEmpty());
    const MaterialInfo& laid = wall->faceProducts[1].first();
    EXPECT_EQ(laid.id, QStringLiteral("3200001"));
    EXPECT_GT(wall->tileCount[1], 0);
    EXPECT_EQ(laid.count, wall->tileCount[1]);
    EXPECT_NE(wall->textureIds.at(1), 0u);
    EXPECT_TRUE(QString::fromUtf8(wall->faceMaterial[1].texture).endsWith(QStringLiteral("3200001.jpg")))
        << wall->faceMaterial[1].texture;
    ASSERT_EQ(house->surfaceBill.items().size(), 1);
    EXPECT_EQ(house->surfaceBill.items().first().count, wall->tileCount[1]);
    EXPECT_DOUBLE_EQ(house->surfaceBill.items().first().area, wall->area);

    // The plan view shows a wall's top, which has no side to cover: said, and nothing changes.
    GroundSlabView::switchTo(0);
    ASSERT_TRUE(viewtest::showsChange(*view));
    warnings.clear();
    dropText(QStringLiteral("3200001"), toWidget(100.0, wall->getHeight(), 0.0));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("请在三维视图中把材质拖到墙面上")))
        << warnings.first().toStdString();
    EXPECT_TRUE(wall->faceProducts[0].isEmpty());
    EXPECT_EQ(wall->faceProducts[1].size(), 1);
    EXPECT_EQ(house->surfaceBill.items().size(), 1);
}

TEST_F(CatalogueDropTest, ATemplateDroppedIsFetchedAndHandedOnForOpening)
{
    QTemporaryDir templates;
    view->catalogueDrop().setTemplateDir(templates.path() + QStringLiteral("/HouseTmpl/"));
    QDir().mkpath(templates.path() + QStringLiteral("/HouseTmpl"));
    QSignalSpy opened(view.get(), &GLWidget::openHouseTmp);
    dropText(SampleCatalogue::templateId(), QPoint(400, 300));
    EXPECT_TRUE(dialogWatch.seenVisible);
    EXPECT_EQ(dialogWatch.title, QStringLiteral("户型下载"));
    ASSERT_EQ(opened.count(), 1) << prompter.texts.join(QLatin1Char('\n')).toStdString();
    const QString name = opened.at(0).at(0).toString();
    EXPECT_TRUE(name.startsWith(SampleCatalogue::templateId() + QLatin1Char('/'))) << name.toStdString();
    EXPECT_TRUE(QFileInfo(templates.path() + QStringLiteral("/HouseTmpl/") + name).isFile()) << name.toStdString();
    EXPECT_FALSE(view->catalogueDrop().hasWorker());
}

namespace {

// The door/window panel's buttons, left to right: copy, delete, close.
QList<QPushButton*> panelButtons(GLWidget* view)
{
    QList<QPushButton*> buttons = view->floatPanels().doorWindowPanel()->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    return buttons;
}

} // namespace

TEST_F(CatalogueDropTest, TheDoorWindowPanelCopiesOntoTheNextWallPressedAndDeletes)
{
    CWall* wall = frontWall(false);
    dropText(QStringLiteral("2100001"), toWidget(-150.0, 100.0, 15.0));
    ASSERT_EQ(wall->openingCount(), 1) << prompter.texts.join(QLatin1Char('\n')).toStdString();
    CHomeObject* door = wall->openingAt(0);
    ASSERT_EQ(billCount(QStringLiteral("2100001")), 1);
    ASSERT_TRUE(requestedframes::paint(*view, 2)) << "the view stopped painting";

    // Select the door as a click does; its panel shows on the release.
    const QPoint onDoor = toWidget(-150.0, 100.0, 15.0);
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, onDoor);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, onDoor);
    ASSERT_EQ(house->selection, door);
    DoorWindowFloatUI* panel = view->floatPanels().doorWindowPanel();
    ASSERT_TRUE(panel->isVisible());
    const QList<QPushButton*> buttons = panelButtons(view.get());
    ASSERT_EQ(buttons.size(), 3);

    // Copy: the panel goes, and the next press on a load-bearing wall is refused with the
    // box while the copy stays pending.
    buttons[0]->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(view->openingCopy().isPending());
    wall->setMainWall(true);
    const QPoint right = toWidget(150.0, 100.0, 15.0);
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, right);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, right);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("承重墙不能放置门窗")});
    EXPECT_EQ(wall->openingCount(), 1);
    EXPECT_TRUE(view->openingCopy().isPending());
    EXPECT_FALSE(view->floatPanels().wallPanel()->isVisible()) << "no wall panel while a copy is pending";

    // Between the door and the wall's end there is no room for another: said, and the copy
    // stays pending.
    wall->setMainWall(false);
    warnings.clear();
    const QPoint tooNear = toWidget(-270.0, 100.0, 15.0);
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, tooNear);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, tooNear);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("这里放不下门窗"))) << warnings.first().toStdString();
    EXPECT_EQ(wall->openingCount(), 1);
    EXPECT_TRUE(view->openingCopy().isPending());
    EXPECT_EQ(billCount(QStringLiteral("2100001")), 1);

    // On an ordinary wall the copy is set in, same model, booked once more.
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, right);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, right);
    ASSERT_EQ(wall->openingCount(), 2);
    EXPECT_FALSE(view->openingCopy().isPending());
    CHomeObject* copy = wall->openingAt(0) == door ? wall->openingAt(1) : wall->openingAt(0);
    EXPECT_EQ(copy->getKind(), KindDoor);
    EXPECT_EQ(CWallOpening::from(copy)->getFilePath(), CWallOpening::from(door)->getFilePath());
    EXPECT_GT(CWallOpening::from(copy)->getPosition(), 300.0);
    EXPECT_EQ(billCount(QStringLiteral("2100001")), 2);

    // Delete through the panel: the selected door goes with its bill entry.
    ASSERT_TRUE(requestedframes::paint(*view, 2)) << "the view stopped painting";
    QTest::mousePress(view.get(), Qt::LeftButton, Qt::NoModifier, onDoor);
    QTest::mouseRelease(view.get(), Qt::LeftButton, Qt::NoModifier, onDoor);
    ASSERT_EQ(house->selection, door);
    panelButtons(view.get())[1]->click();
    EXPECT_EQ(wall->openingCount(), 1);
    EXPECT_EQ(wall->openingAt(0), copy);
    EXPECT_EQ(house->selection, nullptr);
    EXPECT_EQ(billCount(QStringLiteral("2100001")), 1);

    // A copy armed from an opening that is then deleted is dropped, not placed.
    house->selection = copy;
    view->onDoorWindowCopyClicked();
    ASSERT_TRUE(view->openingCopy().isPending());
    view->onDoorWindowDelClicked();
    EXPECT_FALSE(view->openingCopy().isPending());
}

// Furniture dropped in the 3D views lands where the cursor shows something to stand on: on
// the floor or the ground under the cursor, against a wall face at its foot on the room's
// side, and nowhere (with a box, nothing booked) where the cursor shows only the sky.
TEST_F(CatalogueDropTest, FurnitureLandsOnTheFloorOrGroundUnderTheCursorOrAgainstTheWallFaceShown)
{
    room600x400();
    const double inner = 185.0, innerX = 285.0;

    enum class Lands { At, AgainstFarWall, AgainstLeftWall, AgainstNearWallOutside, Refused };
    struct Case
    {
        const char* what;
        int mode;           // 1 orbit, 2 walk-through
        VECTOR3D eye, target;
        CVector3 shown;     // the scene point under the cursor
        QPoint offView;     // used instead of `shown` when not null: a widget point
        Lands lands;
    };
    // High enough to see over the near wall into the room.
    const VECTOR3D above(0.0f, 1500.0f, 700.0f), middle(0.0f, 0.0f, 0.0f);
    const VECTOR3D low(0.0f, 160.0f, 1500.0f), ahead(0.0f, 160.0f, 0.0f);
    const VECTOR3D inside(0.0f, 160.0f, 150.0f), farWall(0.0f, 0.0f, -200.0f);
    const Case cases[] = {
        {"orbit: the floor in the room", 1, above, middle, CVector3(50.0f, 0.0f, -50.0f), {}, Lands::At},
        {"orbit: the near wall's outer face", 1, low, ahead, CVector3(-80.0f, 120.0f, 215.0f), {}, Lands::AgainstNearWallOutside},
        {"orbit: the ground beside the house", 1, above, middle, CVector3(520.0f, 0.0f, 380.0f), {}, Lands::At},
        {"orbit: the far wall's inner face", 1, above, middle, CVector3(100.0f, 150.0f, -inner), {},
         Lands::AgainstFarWall},
        {"orbit: the left wall's inner face", 1, above, middle, CVector3(-innerX, 260.0f, -100.0f), {},
         Lands::AgainstLeftWall},
        {"orbit: the sky over the horizon", 1, low, ahead, CVector3(), QPoint(400, 40), Lands::Refused},
        {"walk-through: the floor ahead", 2, inside, farWall, CVector3(-60.0f, 0.0f, -80.0f), {}, Lands::At},
        {"walk-through: the far wall's face", 2, inside, farWall, CVector3(60.0f, 100.0f, -inner), {},
         Lands::AgainstFarWall},
        {"walk-through: the open sky over the room", 2, inside, VECTOR3D(0.0f, 900.0f, 0.0f), CVector3(), QPoint(400, 60),
         Lands::Refused},
    };
    int booked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GroundSlabView::switchTo(c.mode);
        g_sceneMan->getCurrentCamera()->setLookAt(c.eye, c.target);
        ASSERT_TRUE(requestedframes::paint(*view, 3)) << "the view stopped painting";
        const QPoint at = c.offView.isNull() ? toWidget(c.shown.x, c.shown.y, c.shown.z) : c.offView;
        ASSERT_TRUE(view->rect().contains(at)) << at.x() << "," << at.y();
        const int before = house->furniture.size();
        warnings.clear();
        dropText(QStringLiteral("2000001"), at);
        if (c.lands == Lands::Refused) {
            EXPECT_EQ(house->furniture.size(), before);
            EXPECT_EQ(billCount(QStringLiteral("2000001")), booked);
            ASSERT_EQ(warnings.size(), 1);
            EXPECT_TRUE(warnings.first().contains(QStringLiteral("无法放置"))) << warnings.first().toStdString();
            continue;
        }
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
        ASSERT_EQ(house->furniture.size(), before + 1);
        EXPECT_EQ(billCount(QStringLiteral("2000001")), ++booked);
        CFurniture* piece = house->furniture.last();
        const VECTOR3D centre = piece->boxCenter();
        const double cx = piece->positionX() + centre.x, cz = piece->positionZ() + centre.z;
        const double halfX = piece->boxWidth() / 2.0, halfZ = piece->boxDepth() / 2.0;
        // Standing on the drop plane, whatever it was dropped on.
        EXPECT_NEAR(piece->y + centre.y - piece->boxHeight() / 2, -0.5, 0.5);
        switch (c.lands) {
        case Lands::At: {
            const CVector3 ground = sightOnPlane(at, -1.0);
            EXPECT_NEAR(piece->x, ground.x, 2.0);
            EXPECT_NEAR(piece->z, ground.z, 2.0);
            break;
        }
        case Lands::AgainstFarWall:
            // Inside the room, its back a centimetre off the face, below the cursor's x.
            EXPECT_NEAR(cz - halfZ, -inner, 3.0);
            EXPECT_NEAR(cx, c.shown.x, 5.0);
            break;
        case Lands::AgainstLeftWall:
            EXPECT_NEAR(cx - halfX, -innerX, 3.0);
            EXPECT_NEAR(cz, c.shown.z, 8.0);
            break;
        case Lands::AgainstNearWallOutside:
            // The face looks out of the house: the piece stands outside, against it.
            EXPECT_NEAR(cz - halfZ, 215.0, 3.0);
            EXPECT_NEAR(cx, c.shown.x, 5.0);
            break;
        case Lands::Refused:
            break;
        }
        // Never outside the house when an inner face of the room was shown.
        if (c.lands == Lands::AgainstFarWall || c.lands == Lands::AgainstLeftWall) {
            EXPECT_LT(std::fabs(cx), innerX);
            EXPECT_LT(std::fabs(cz), inner);
        }
    }
}

TEST_F(CatalogueDropTest, AMaterialDroppedOnADoorIsToldOfAndLaidNowhere)
{
    room600x400();
    GroundSlabView::switchTo(1);
    g_sceneMan->getCurrentCamera()->setLookAt(VECTOR3D(0.0f, 1500.0f, 700.0f), VECTOR3D(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(viewtest::showsChange(*view));
    const QPoint onFarWall = toWidget(0.0, 100.0, -185.0);
    dropText(QStringLiteral("2100001"), onFarWall);
    // The pick draws the door itself, with the camera of the frame shown above: the door
    // need not have been painted for the next drop to meet it.
    ASSERT_EQ(house->walls[0]->openingCount(), 1) << warnings.join(QLatin1Char('\n')).toStdString();

    // Not through the door to what lies behind it.
    warnings.clear();
    dropText(QStringLiteral("3200001"), onFarWall);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("门窗上不能铺设材质"))) << warnings.first().toStdString();
    for (const CWall* wall : house->walls) {
        EXPECT_TRUE(wall->faceProducts[0].isEmpty());
        EXPECT_TRUE(wall->faceProducts[1].isEmpty());
    }
    EXPECT_TRUE(house->surfaceBill.items().isEmpty());
}

TEST_F(CatalogueDropTest, FurnitureDroppedOnADoorStandsInTheRoomAgainstTheDoorsWall)
{
    room600x400();
    const double inner = 185.0;
    GroundSlabView::switchTo(1);
    g_sceneMan->getCurrentCamera()->setLookAt(VECTOR3D(0.0f, 1500.0f, 700.0f), VECTOR3D(0.0f, 0.0f, 0.0f));
    ASSERT_TRUE(viewtest::showsChange(*view));
    const QPoint onFarWall = toWidget(0.0, 100.0, -inner);
    dropText(QStringLiteral("2100001"), onFarWall);
    ASSERT_EQ(house->walls[0]->openingCount(), 1) << warnings.join(QLatin1Char('\n')).toStdString();

    // The door fills the hole: the sofa does not go through it to the ground behind the house.
    warnings.clear();
    dropText(QStringLiteral("2000001"), onFarWall);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(house->furniture.size(), 1);
    CFurniture* piece = house->furniture.first();
    const VECTOR3D centre = piece->boxCenter();
    const double cz = piece->positionZ() + centre.z;
    EXPECT_NEAR(cz - piece->boxDepth() / 2.0, -inner, 3.0);
    EXPECT_LT(std::fabs(piece->positionX() + centre.x), 285.0);
}
