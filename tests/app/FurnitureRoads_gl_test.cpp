// One product, four roads into the design: dropped from the catalogue, copied, opened as a
// user's own model, read back from a house file. Whichever road brought it, the sofa has the
// same scale and size, is booked once in the bill and stands in the house and in the scene.
#include "app/MainWindow.h"

#include "CatalogueService.h"
#include "Scene/DocumentLock.h"
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"
#include "platform/Prompter.h"
#include "support/ChineseTexts.h"
#include "platform/WarningBox.h"
#include "records/ModelInfoList.h"
#include "view/CatalogueDrop.h"
#include "view/FurnitureCommands.h"
#include "view/GLWidget.h"
#include "view/MainViewWidget3.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>

namespace {

const QString kSofa = QStringLiteral("2000001");

// Answers file dialogs from a queue and every box with "放弃保存" when it offers it, else
// its first button.
class RoadPrompter : public Prompter
{
public:
    int ask(const PromptBox& box) override
    {
        EXPECT_EQ(chinese::missingIn(box), "") << box.text.toStdString();
        texts << box.text;
        for (int i = 0; i < box.buttons.size(); ++i)
            if (box.buttons[i].text == QStringLiteral("放弃保存"))
                return i;
        return 0;
    }
    QString askFile(const FileQuestion& question) override
    {
        EXPECT_EQ(chinese::missingIn(question), "");
        if (files.empty())
            return QString();
        const QString file = files.front();
        files.pop_front();
        return file;
    }
    std::deque<QString> files;
    QStringList texts;
};

// What the design holds of one piece, as the roads are compared.
struct Arrival
{
    QString road;
    float scale = 0.0f;
    float sizeX = 0.0f, sizeY = 0.0f, sizeZ = 0.0f;  // the box, centimetres
    int usageRecords = 0;
    QString usageId;
    int usageCount = 0;
    double usageLength = 0.0, usageWidth = 0.0, usageHeight = 0.0;
    int piecesOfProduct = 0;  // in the house
    int billCount = 0;        // the house's bill for the product
    bool inScene = false;
    bool listed = false;      // g_modelInfoList
};

Arrival measure(const QString& road, CFurniture* piece)
{
    Arrival a;
    a.road = road;
    DocumentLock lock;
    a.scale = piece->modelScale;
    a.sizeX = piece->boxWidth();
    a.sizeY = piece->boxHeight();
    a.sizeZ = piece->boxDepth();
    a.usageRecords = int(piece->usageItems.size());
    if (!piece->usageItems.isEmpty()) {
        const MaterialInfo& item = piece->usageItems.first();
        a.usageId = item.id;
        a.usageCount = item.count;
        a.usageLength = item.length;
        a.usageWidth = item.width;
        a.usageHeight = item.height;
    }
    for (CFurniture* other : g_house->furniture)
        if (other && ModelInfoList::productNumberFromFileName(other->getModelPath()) == kSofa)
            ++a.piecesOfProduct;
    for (const MaterialInfo& record : g_house->modelBill.items())
        if (record.id == kSofa)
            a.billCount += record.count;
    const auto& objects = g_sceneMan->objects();
    a.inScene = std::find(objects.begin(), objects.end(), piece) != objects.end();
    for (const ObjectInfo& info : g_modelInfoList.snapshot())
        if (const_cast<ObjectInfo&>(info).getValue("id") == kSofa.toStdString())
            a.listed = true;
    return a;
}

class FurnitureRoads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkdir(QStringLiteral("work"));
        savedDir = QDir::currentPath();
        QDir::setCurrent(root.filePath(QStringLiteral("work")));
        service = std::make_unique<CatalogueService>(QStringLiteral(TESSALY_WORK_DIR "/catalogue"));
        ASSERT_NE(service->listen(0), 0);
        qputenv("TESSALY_CATALOGUE_URL", service->baseUrl().toUtf8());
        window = std::make_unique<MainWindow>();
        window->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        view = window->mainViewWidget()->glWidget();
        ASSERT_NE(view, nullptr);
        view->catalogueDrop().setModelDir(work(QStringLiteral("model/")));
    }

    void TearDown() override
    {
        window.reset();
        service.reset();
        qunsetenv("TESSALY_CATALOGUE_URL");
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

    // Drops the product's number on the middle of the view's lower half, as a drag from the
    // catalogue page does; returns when the drop's download has ended.
    void drop(const QString& number)
    {
        const QPoint at(view->width() / 2, view->height() * 2 / 3);
        QMimeData mime;
        mime.setText(number);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QDropEvent event(QPointF(at), actions, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CFurniture* onlyPiece()
    {
        DocumentLock lock;
        return g_house->furniture.size() == 1 ? g_house->furniture.first() : nullptr;
    }

    QTemporaryDir root;
    QString savedDir;
    std::unique_ptr<CatalogueService> service;
    std::unique_ptr<MainWindow> window;
    GLWidget* view = nullptr;
    RoadPrompter prompter;
    PrompterScope prompterScope{&prompter};
    QStringList warnings;
    WarningPresenterFunction warningRecorder{[this](const QString&, const QString& text) { warnings << text; }};
    WarningPresenter::Scope warningScope{&warningRecorder};
};

} // namespace

TEST_F(FurnitureRoads, TheSofaIsTheSameSizeBookedOnceAndDrawnWhicheverRoadBroughtIt)
{
    std::vector<Arrival> arrivals;

    // 1. Dropped from the catalogue.
    drop(kSofa);
    CFurniture* dropped = onlyPiece();
    ASSERT_NE(dropped, nullptr) << prompter.texts.join('\n').toStdString();
    arrivals.push_back(measure(QStringLiteral("catalogue drop"), dropped));

    // 2. Copied with the furniture panel's command.
    g_sceneMan->setSelectedObject(dropped);
    CFurniture* copy = FurnitureCommands::copySelected();
    ASSERT_NE(copy, nullptr);
    arrivals.push_back(measure(QStringLiteral("copy"), copy));

    // 3. Saved, and read back from the house file.
    const QString saved = work(QStringLiteral("roads.xml"));
    prompter.files = {saved};
    trigger(QStringLiteral("&另存为"));
    ASSERT_TRUE(QFile::exists(saved));
    prompter.files = {saved};
    trigger(QStringLiteral("打开XML户型"));
    {
        DocumentLock lock;
        ASSERT_EQ(g_house->furniture.size(), 2);
    }
    arrivals.push_back(measure(QStringLiteral("house file"), g_house->furniture.first()));

    // 4. The downloaded model and its description opened as a user's own model.
    const QString userModels = root.filePath(QStringLiteral("UserModel/") + kSofa);
    ASSERT_TRUE(QDir().mkpath(userModels));
    const QDir downloaded(work(QStringLiteral("model/") + kSofa));
    for (const QString& name : downloaded.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(downloaded.filePath(name), userModels + QLatin1Char('/') + name)) << name.toStdString();
    prompter.files = {userModels + QLatin1Char('/') + kSofa + QStringLiteral(".3DS")};
    trigger(QStringLiteral("打开用户模型"));
    CFurniture* userModel = onlyPiece();
    ASSERT_NE(userModel, nullptr) << warnings.join('\n').toStdString();
    arrivals.push_back(measure(QStringLiteral("user model"), userModel));

    // The catalogue gives 2100 x 900 x 850 mm: scale 210, the model's largest extent 210 cm.
    const Arrival& first = arrivals.front();
    EXPECT_EQ(first.scale, 210.0f);
    EXPECT_NEAR(std::max({first.sizeX, first.sizeY, first.sizeZ}), 210.0f, 1.0f);
    for (const Arrival& a : arrivals) {
        SCOPED_TRACE(a.road.toStdString());
        EXPECT_EQ(a.scale, first.scale);
        EXPECT_NEAR(a.sizeX, first.sizeX, 0.01f);
        EXPECT_NEAR(a.sizeY, first.sizeY, 0.01f);
        EXPECT_NEAR(a.sizeZ, first.sizeZ, 0.01f);
        // One record of the product, one piece, with the catalogue's sizes.
        EXPECT_EQ(a.usageRecords, 1);
        EXPECT_EQ(a.usageId, kSofa);
        EXPECT_EQ(a.usageCount, 1);
        EXPECT_EQ(a.usageLength, 2100.0);
        EXPECT_EQ(a.usageWidth, 900.0);
        EXPECT_EQ(a.usageHeight, 850.0);
        // The bill counts every piece of the product in the house once.
        EXPECT_GE(a.piecesOfProduct, 1);
        EXPECT_EQ(a.billCount, a.piecesOfProduct);
        EXPECT_TRUE(a.inScene);
        EXPECT_TRUE(a.listed);
    }
}
