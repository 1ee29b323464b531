// A house loads on its two loader threads while a product download finishes on its worker and
// adds the product's record to the product list. Run under ThreadSanitizer (./test.sh --tsan),
// this shows that the loaders, the worker and the GUI thread making textures meanwhile share
// nothing without a lock (textures take their product from the caller that applies it).
#include "housefile/HouseFileFixtures.h"

#include "ZipWriter.h"
#include "CatalogueService.h"
#include "catalogue/DownloadControl.h"
#include "housefile/FurnitureLoaderThread.h"
#include "housefile/WALLLoaderThread.h"
#include "texture/Texture.h"
#include "texture/TextureMan.h"

#include <QDateTime>
#include <QTest>
#include <QTimer>

#include <atomic>

using namespace housefixtures;

namespace {

class ProductDownloadDuringHouseLoad : public HouseFileTest
{
protected:
    void SetUp() override
    {
        HouseFileTest::SetUp();
        ASSERT_TRUE(catalogue.isValid());
        service = std::make_unique<CatalogueService>(catalogue.path());
        ASSERT_NE(service->listen(0), 0);
        savedUrl = qgetenv("TESSALY_CATALOGUE_URL");
        qputenv("TESSALY_CATALOGUE_URL", service->baseUrl().toUtf8());
    }

    void TearDown() override
    {
        for (HouseLoaderThread* t : threads) {
            t->quit();
            t->wait();
            delete t;
        }
        threads.clear();
        if (savedUrl.isNull())
            qunsetenv("TESSALY_CATALOGUE_URL");
        else
            qputenv("TESSALY_CATALOGUE_URL", savedUrl);
        service.reset();
        HouseFileTest::TearDown();
    }

    // A wallpaper 530 mm wide (its textures would tile 53 x 53) with a package of one picture.
    void serveWallpaper(const QString& id)
    {
        const QString folder = catalogue.filePath(QStringLiteral("products/") + id);
        ASSERT_TRUE(QDir().mkpath(folder));
        write(folder + QLatin1Char('/') + id + QStringLiteral(".json"),
              QStringLiteral("{\"id\":\"%1\",\"name\":\"墙纸样品\",\"categoryname\":\"墙纸\",\"price\":\"30.00\","
                             "\"width\":\"530\",\"length\":\"10000\"}")
                  .arg(id)
                  .toUtf8());
        const QString package = folder + QLatin1Char('/') + id + QStringLiteral(".zip");
        ZipWriter zip;
        ASSERT_TRUE(zip.open(package));
        QFile picture(testpaths::testData(QStringLiteral("models/test.png")));
        ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
        ASSERT_TRUE(zip.addFile(id + QStringLiteral(".jpg"), picture.readAll(),
                                QDateTime(QDate(2012, 5, 15), QTime(10, 30, 0))));
        ASSERT_TRUE(zip.close());
    }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // `walls` walls in a row, each with a door and a window, and `pieces` pieces of textured
    // furniture.
    QString houseFile(int walls, int pieces)
    {
        const QString door = model(QStringLiteral("1100001"));
        const QString window = model(QStringLiteral("2200001"));
        const QString chair = model(QStringLiteral("3300001"), R"({"width":500,"height":900,"length":450})");
        QByteArray body;
        for (int i = 0; i < walls; ++i) {
            body += "<Wall><startPoint x=\"" + QByteArray::number(400 * i) + "\" y=\"0\"/><endPoint x=\"" +
                    QByteArray::number(400 * i + 400) + "\" y=\"0\"/><thickness>12</thickness>"
                    "<doorOrWindowInWall points=\"0 20 180 250 350 400 \"/>"
                    "<WallDoor><position>100</position><width>80</width><bottom>0</bottom>"
                    "<height>200</height><filePath>" + door.toUtf8() + "</filePath></WallDoor>"
                    "<WallWindow><position>300</position><width>50</width><top>200</top>"
                    "<bottom>90</bottom><filePath>" + window.toUtf8() + "</filePath></WallWindow></Wall>\n";
        }
        for (int i = 0; i < pieces; ++i)
            body += "<Furniture><center x=\"" + QByteArray::number(50 * i) + "\" y=\"40\" z=\"60\"/>"
                    "<yAngle>90</yAngle><filePath>" + chair.toUtf8() + "</filePath></Furniture>\n";
        return writeFile(QStringLiteral("house.xml"),
                         "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TessalyProject>\n"
                         "<ViewCenter viewCenterX=\"400\" viewCenterY=\"0\"/>\n" + body + "</TessalyProject>\n");
    }

    template <typename Loader>
    Loader* loader(const QString& path)
    {
        auto* t = new Loader(path, 1);
        threads.push_back(t);
        return t;
    }

    QTemporaryDir catalogue;
    std::unique_ptr<CatalogueService> service;
    QByteArray savedUrl;
    std::vector<HouseLoaderThread*> threads;
};

TEST_F(ProductDownloadDuringHouseLoad, TheLoadersNeverReadTheProductTheDownloadWrites)
{
    const QString id = QStringLiteral("5000001");
    serveWallpaper(id);
    const int wallCount = 8;
    const int pieceCount = 12;
    const QString path = houseFile(wallCount, pieceCount);

    // What reaches the main window, delivered queued on this (GUI) thread.
    QObject receiver;
    int wallsDone = 0;
    int furnitureDone = 0;
    int downloadsFinished = 0;
    // The record lives in the worker; like the view, the test copies it once the worker has
    // ended.
    const MaterialInfo* handed = nullptr;
    QString downloadError;
    auto* walls = loader<WALLLoaderThread>(path);
    auto* furniture = loader<FurnitureLoaderThread>(path);
    QObject::connect(walls, &WALLLoaderThread::WallLoadSuccess, &receiver, [&] { ++wallsDone; });
    QObject::connect(furniture, &FurnitureLoaderThread::FurnitureLoadSuccess, &receiver, [&] { ++furnitureDone; });

    DownloadControl download;
    download.setModelDir(dir.filePath(QStringLiteral("model")) + QLatin1Char('/'));
    download.setProductId(id);
    QObject::connect(&download, &DownloadControl::FileDownloadFinished, &receiver,
                     [&](const QString&, const QString&, MaterialInfo* info) {
                         ++downloadsFinished;
                         handed = info;
                     });
    QObject::connect(&download, &DownloadControl::DownloadError, &receiver,
                     [&](const QString& message) { downloadError = message; });
    // QThread::wait synchronises inside Qt, where ThreadSanitizer cannot see it. The finished
    // signal, sent from the worker's own thread after its last work, hands over through an
    // atomic that it sees, before the worker object goes.
    std::atomic<bool> downloadEnded{false};
    QObject::connect(
        &download, &QThread::finished, &download, [&] { downloadEnded.store(true, std::memory_order_release); },
        Qt::DirectConnection);

    // The main window starts both loaders from the pre-pass; the download starts with them.
    QObject::connect(walls, &WALLLoaderThread::startLoadThread, &receiver, [&] {
        walls->start();
        furniture->start();
        download.start();
    });
    // Meanwhile the GUI thread makes textures for a picture applied without a product, as the
    // editor does: they keep the default tiles whatever the download has written.
    const QString picture = testpaths::testData(QStringLiteral("models/test.png"));
    int texturesMade = 0;
    QTimer editor;
    QObject::connect(&editor, &QTimer::timeout, [&] {
        if (CTexture* texture = g_textureMan->getTexture(picture, nullptr)) {
            EXPECT_EQ(texture->tileWidth(), 50);
            ++texturesMade;
            g_textureMan->releaseTexture(texture);
        }
    });
    editor.start(1);

    walls->loadViewCenter(path);
    // Until the editor has made a texture too (however quickly the rest ended); the loads are
    // not held, which would order the threads' work for the race detector.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return wallsDone == 1 && furnitureDone == 1 && (downloadsFinished > 0 || !downloadError.isEmpty()) &&
                   texturesMade > 0;
        },
        60000));
    editor.stop();
    EXPECT_GT(texturesMade, 0);
    download.quit();
    ASSERT_TRUE(download.wait(10000));
    ASSERT_TRUE(downloadEnded.load(std::memory_order_acquire));
    ASSERT_EQ(downloadsFinished, 1) << downloadError.toStdString();
    ASSERT_NE(handed, nullptr);
    const MaterialInfo downloaded = *handed;

    DocumentLock lock;
    EXPECT_EQ(house->walls.size(), wallCount);
    EXPECT_EQ(house->furniture.size(), pieceCount);
    // The download handed its product to the window...
    EXPECT_EQ(downloaded.id, id);
    EXPECT_EQ(downloaded.width, 530.0);
    // ...and its record to the list, beside the records of the house's models.
    EXPECT_FALSE(g_modelInfoList.appendIfNew(ObjectInfo(), id.toStdString()));
}

} // namespace
