// The sample catalogue assembled into the working folder: every product and template
// is complete, unpacks, and is served.
#include "CatalogueService.h"
#include "SampleCatalogue.h"

#include "catalogue/ReplyWait.h"
#include "catalogue/ZipExtract.h"
#include "models/C3DSLoader.h"
#include "platform/WarningBox.h"
#include "mesh/t3DObject.h"
#include "mesh/tModel.h"
#include "support/ChildProcess.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tinyxml2.h>

namespace {

// Only builds the path and creates nothing; the first test asserts that the folder exists before
// it reads any product.
QString catalogueDir()
{
    return testpaths::workDir() + QStringLiteral("/catalogue");
}

// A file that cannot be opened gives an empty array, just like an empty file, so callers notice a
// missing one through the next check: the JSON is then no object, or the first two bytes do not
// match.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What `assimp info` makes of a model: its mesh count and the pictures it names;
// meshes -1 when assimp cannot read the file.
struct AssimpInfo
{
    // Also stays -1 when the run succeeds but prints no "Meshes:" line, so the test's check for
    // more than 0 rejects an unreadable model and a model without meshes alike.
    int meshes = -1;
    QStringList textures;
};

AssimpInfo assimpInfo(const QString& assimp, const QString& file)
{
    ChildProcess process;
    AssimpInfo info;
    // A failed start, a wait that runs out, a crash and a non-zero exit code all return the
    // untouched defaults: -1 meshes and no textures.
    if (!process.start(assimp, {QStringLiteral("info"), file}) || !process.waitForFinished(30000)
        || process.exitStatus() != ChildProcess::NormalExit || process.exitCode() != 0)
        return info;
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QRegularExpressionMatch meshes = QRegularExpression(QStringLiteral("Meshes:\\s+(\\d+)")).match(out);
    if (meshes.hasMatch())
        info.meshes = meshes.captured(1).toInt();
    const int refs = out.indexOf(QStringLiteral("Texture Refs:"));
    // Element 0 is the rest of the heading line itself, so reading starts at 1. Each picture
    // stands indented in single quotes, and the first line of another form ends the list. A line
    // holding 'wood.jpg' after some spaces yields wood.jpg.
    if (refs >= 0) {
        const QStringList lines = out.mid(refs).split(QLatin1Char('\n'));
        for (int i = 1; i < lines.size(); ++i) {
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\A\\s+'(.+)'\\s*\\z")).match(lines[i]);
            if (!m.hasMatch())
                break;
            info.textures.append(m.captured(1));
        }
    }
    return info;
}

// Maps a category name to an index from 0 to 5, which the product test uses both to count kinds
// and to choose what a package must contain. The tests are by substring, so their order matters.
int kindOf(const QString& category)
{
    // The program's category test, in its order.
    if (category.contains(QStringLiteral("家具")))
        return 0;
    // A name with both characters, such as 门窗, is passed over here and becomes kind 2.
    if (category.contains(QStringLiteral("门")) && !category.contains(QStringLiteral("窗")))
        return 1;
    if (category.contains(QStringLiteral("窗")))
        return 2;
    if (category.contains(QStringLiteral("地板")))
        return 3;
    if (category.contains(QStringLiteral("墙地砖")))
        return 4;
    if (category.contains(QStringLiteral("墙纸")))
        return 5;
    // An unrecognised category shares index 0 with furniture, so it shows up as a wrong furniture
    // count at the end of the product test.
    return 0;
}

} // namespace

// Follows each product from its folder through the description and preview to the unpacked
// package. Steps that later ones depend on use ASSERT, which ends the whole test at the first
// broken product, while independent properties use EXPECT, so several can be reported together.
TEST(SampleCatalogue, EveryProductIsDescribedPackedAndUnpacks)
{
    ASSERT_TRUE(QDir(catalogueDir()).exists()) << "the build assembles <work>/catalogue";
    const QString assimp = QStandardPaths::findExecutable(QStringLiteral("assimp"));
    const char* keys[] = {"customcode", "name", "categoryname", "brandname", "stylename", "color", "price",
                          "spec", "width", "height", "length", "picphylen", "picphywid", "position"};

    // Both tallies run across all products and are compared after the loop, which catches a
    // missing or doubled kind that no single product could reveal.
    int kinds[6] = {0, 0, 0, 0, 0, 0};
    int tilesByEquality = 0;
    for (const SampleCatalogue::Product& product : SampleCatalogue::products()) {
        SCOPED_TRACE(qPrintable(product.id));
        const QString& id = product.id;
        // Product ids have at least seven characters, while the template test holds its id to six
        // at most, so the length alone tells the two apart.
        EXPECT_GE(id.size(), 7);
        bool ok = false;
        // toInt gives 0 and clears ok on overflow or stray characters, so 2147483647 is the
        // largest id that passes.
        EXPECT_GT(id.toInt(&ok), 0);
        EXPECT_TRUE(ok) << "product folders are read as 32-bit numbers";

        const QString dir = catalogueDir() + QStringLiteral("/products/") + id;
        const QJsonDocument doc = QJsonDocument::fromJson(read(dir + QLatin1Char('/') + id + QStringLiteral(".json")));
        ASSERT_TRUE(doc.isObject());
        for (const char* key : keys)
            EXPECT_TRUE(doc.object().contains(QLatin1String(key))) << key;
        const QString category = doc.object().value(QStringLiteral("categoryname")).toString();
        const int kind = kindOf(category);
        ++kinds[kind];
        // Compares the whole name where kindOf only looks for a substring: a category with extra
        // text around 墙地砖 would still be kind 4 but would not be counted here.
        if (category == QStringLiteral("墙地砖"))
            ++tilesByEquality;
        EXPECT_FALSE(QImage(dir + QStringLiteral("/preview.jpg")).isNull());

        // Declared inside the loop, so each package unpacks into a fresh folder and files from one
        // product cannot stand in for those missing from another.
        QTemporaryDir out;
        const ZipUnpackResult result = unpackPackage(dir + QLatin1Char('/') + id + QStringLiteral(".zip"), out.path());
        ASSERT_TRUE(result.ok) << qPrintable(result.error);
        EXPECT_TRUE(result.skipped.isEmpty());
        // Kinds 0 to 2 (furniture, doors, windows) carry a 3DS model named after the id; kinds 3
        // to 5 (floors, tiles, wallpaper) carry only a picture named the same way.
        if (kind <= 2) {
            const QString model = out.filePath(id + QStringLiteral(".3DS"));
            ASSERT_TRUE(QFileInfo::exists(model));
            // A 3DS file opens with the main chunk id 0x4D4D. Both bytes are equal, so the
            // comparison does not depend on byte order.
            EXPECT_EQ(read(model).left(2), QByteArray("\x4d\x4d"));
            // The program's own reader takes every sample model, with its faces and materials.
            QStringList boxes;
            // Collects the warning texts raised while loading, so that a complaint from the loader
            // becomes a test failure that quotes it. The list is declared first because the
            // recorder refers to it.
            WarningPresenterFunction recorder([&boxes](const QString&, const QString& text) { boxes << text; });
            C3DSLoader loader;
            {
                const WarningPresenter::Scope installed(&recorder);
                // The encoded name is a temporary that lives until the end of this full
                // expression, so its pointer stays valid for the whole load call.
                EXPECT_NO_THROW(loader.load(QFile::encodeName(model).constData()));
            }
            EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(QLatin1Char('\n')));
            ASSERT_TRUE(loader.model);
            int faces = 0;
            for (const t3DObject& object : loader.model->objects)
                faces += object.faceCount;
            EXPECT_GT(loader.model->objectCount, 0);
            EXPECT_GT(faces, 0);
            EXPECT_GT(loader.model->materialCount, 0);
            // A second opinion from an independent reader, taken only where assimp is installed.
            // The texture list must not be empty, since the loop below would otherwise check
            // nothing; each name is then opened beside the model, which shows that the package
            // carries its own pictures.
            if (!assimp.isEmpty()) {
                const AssimpInfo info = assimpInfo(assimp, model);
                EXPECT_GT(info.meshes, 0);
                EXPECT_FALSE(info.textures.isEmpty());
                for (const QString& texture : info.textures)
                    EXPECT_FALSE(QImage(out.filePath(texture)).isNull()) << qPrintable(texture);
            }
        } else {
            EXPECT_FALSE(QImage(out.filePath(id + QStringLiteral(".jpg"))).isNull());
        }
    }
    // Five of kind 0 and one each of kinds 1 to 5 make ten products, the same ten that the file
    // count in GenerationIsRepeatable multiplies by three.
    EXPECT_EQ(kinds[0], 5);   // sofa, table, chair, bed, cabinet
    for (int k = 1; k < 6; ++k)
        EXPECT_EQ(kinds[k], 1) << "kind " << k;
    EXPECT_EQ(tilesByEquality, 1);
    // Comes last, so that every check not needing assimp has already run by the time the test is
    // marked as skipped.
    if (assimp.isEmpty())
        GTEST_SKIP() << "assimp is not installed; the models were checked for their main chunk only";
}

// Unpacks the house template and checks its XML at three levels: the document head, the children
// each wall must have, and the geometry of the walls taken together.
TEST(SampleCatalogue, HouseTemplateIsAClosedRoomWithItsOpenings)
{
    const QString id = SampleCatalogue::templateId();
    EXPECT_LE(id.size(), 6);
    QTemporaryDir out;
    const ZipUnpackResult result = unpackPackage(
        catalogueDir() + QStringLiteral("/templates/") + id + QLatin1Char('/') + id + QStringLiteral(".zip"), out.path(),
        QStringLiteral(".xml"));
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    ASSERT_EQ(result.foundName, SampleCatalogue::templateFileName());

    const QByteArray xml = read(out.filePath(result.foundName));
    // Checked on the raw bytes, because the parser would also accept a declaration that is spelled
    // differently.
    EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" ?>"));
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(xml.constData(), size_t(xml.size())), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* root = doc.RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Name(), "TessalyProject");
    // EXPECT_STREQ accepts a null pointer, so a missing attribute is reported as a mismatch and
    // does not crash the test.
    EXPECT_STREQ(root->Attribute("xsi:noNamespaceSchemaLocation"), "index1.xsd");

    // Filled in step, one entry per wall in document order, so the same index means the same wall
    // in both lists.
    QList<QPoint> starts, ends;
    int openings = 0;
    for (const tinyxml2::XMLElement* wall = root->FirstChildElement("Wall"); wall;
         wall = wall->NextSiblingElement("Wall")) {
        // These assertions must come before the reads below, which dereference startPoint,
        // endPoint and doorOrWindowInWall without testing them again.
        for (const char* child : {"startPoint", "endPoint", "thickness", "length", "sideSlope", "height", "normal",
                                  "isMainWall", "doorOrWindowInWall"})
            ASSERT_NE(wall->FirstChildElement(child), nullptr) << child;
        ASSERT_NE(wall->FirstChildElement("sideSlope")->FirstChildElement("side1"), nullptr);
        ASSERT_NE(wall->FirstChildElement("sideSlope")->FirstChildElement("side2"), nullptr);
        starts.append(QPoint(wall->FirstChildElement("startPoint")->IntAttribute("x"),
                             wall->FirstChildElement("startPoint")->IntAttribute("y")));
        ends.append(QPoint(wall->FirstChildElement("endPoint")->IntAttribute("x"),
                           wall->FirstChildElement("endPoint")->IntAttribute("y")));
        QList<QPoint> corners;
        for (const tinyxml2::XMLElement* c = wall->FirstChildElement("cornerPoint"); c;
             c = c->NextSiblingElement("cornerPoint"))
            corners.append(QPoint(c->IntAttribute("x"), c->IntAttribute("y")));
        // Four corners of the wall's outline plus the first one repeated, which closes the
        // polygon.
        ASSERT_EQ(corners.size(), 5);
        EXPECT_EQ(corners.first(), corners.last());

        int wallOpenings = 0;
        for (const char* kind : {"WallDoor", "WallWindow"}) {
            for (const tinyxml2::XMLElement* o = wall->FirstChildElement(kind); o; o = o->NextSiblingElement(kind)) {
                ++wallOpenings;
                const QString path = QString::fromUtf8(o->FirstChildElement("filePath")->GetText());
                // The pattern is anchored at both ends, so nothing may surround the path. For
                // ./model/1234567/1234567.3DS the first capture is 1234567, the product folder
                // looked up next.
                const QRegularExpressionMatch m =
                    QRegularExpression(QStringLiteral("\\A\\./model/(\\d+)/(\\d+)\\.3DS\\z")).match(path);
                ASSERT_TRUE(m.hasMatch()) << qPrintable(path);
                EXPECT_TRUE(QFileInfo::exists(catalogueDir() + QStringLiteral("/products/") + m.captured(1)))
                    << "the template's models are in the catalogue";
            }
        }
        // Two entries belong to the wall and two more to each opening: a plain wall has 2, a wall
        // with one door has 4. Empty parts are dropped, so doubled spaces do not change the count.
        const QStringList points = QString::fromUtf8(wall->FirstChildElement("doorOrWindowInWall")->Attribute("points"))
                                       .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        EXPECT_EQ(points.size(), 2 * wallOpenings + 2);
        openings += wallOpenings;
    }
    ASSERT_EQ(starts.size(), 4);
    // Each wall must end exactly where the next begins; for i = 3 the index wraps to 0, which
    // closes the room. The size assertion above keeps the indexing in range.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ends[i], starts[(i + 1) % 4]);
    EXPECT_EQ(openings, 2);
    EXPECT_NE(root->FirstChildElement("ViewCenter"), nullptr);
}

// Writes the catalogue into two folders, the second one twice, and compares them byte for byte, so
// anything that varies between runs, such as a time stamp inside a file, would fail here.
TEST(SampleCatalogue, GenerationIsRepeatable)
{
    QTemporaryDir first, second;
    QString error;
    ASSERT_TRUE(SampleCatalogue::write(first.path(), &error)) << qPrintable(error);
    ASSERT_TRUE(SampleCatalogue::write(second.path(), &error)) << qPrintable(error);
    // A second run over an earlier catalogue replaces it.
    ASSERT_TRUE(SampleCatalogue::write(second.path(), &error)) << qPrintable(error);
    QDirIterator it(first.path(), QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(first.path()).relativeFilePath(path);
        EXPECT_EQ(read(path), read(second.filePath(relative))) << qPrintable(relative);
        ++files;
    }
    // Ten products with a description, a preview and a package each, plus five further files, give
    // 35. The count also keeps the loop from passing on an empty folder.
    EXPECT_EQ(files, 10 * 3 + 3 + 2);
}

TEST(SampleCatalogue, ServiceOffersTheWholeCatalogue)
{
    CatalogueService service(catalogueDir());
    // Port 0 asks the system for any free port, so the test does not collide with another server;
    // the address used comes from baseUrl().
    ASSERT_NE(service.listen(0), 0);
    QNetworkAccessManager manager;
    // Sends one request, waits for it and returns the announced length together with the body. A
    // HEAD reply has no body, so those callers use the first value; the page request uses the
    // second.
    auto send = [&](const QString& path, bool head) {
        QNetworkRequest request{QUrl(service.baseUrl() + path)};
        request.setTransferTimeout(5000);
        QNetworkReply* reply = head ? manager.head(request) : manager.get(request);
        waitForReply(reply);
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        const QByteArray body = reply->readAll();
        // Length and body are copied out beforehand, so the reply can be freed here and does not
        // pile up on the manager.
        delete reply;
        return qMakePair(length, body);
    };

    // Fetched once and searched for every product id and the template id below.
    const QString page = QString::fromUtf8(send(QStringLiteral("/tessaly/"), false).second);
    for (const SampleCatalogue::Product& product : SampleCatalogue::products()) {
        SCOPED_TRACE(qPrintable(product.id));
        const QString dir = catalogueDir() + QStringLiteral("/products/") + product.id + QLatin1Char('/') + product.id;
        // A product without a model is a flat material, whose package is requested as jpg.
        const QString ext = product.model.isEmpty() ? QStringLiteral("&ext=jpg") : QStringLiteral("&ext=3ds");
        // Comparing the announced length with the file on disk shows that the right file would be
        // sent, without transferring it.
        EXPECT_EQ(send(QStringLiteral("/ProductDetail.aspx?id=") + product.id, true).first,
                  QFileInfo(dir + QStringLiteral(".json")).size());
        EXPECT_EQ(send(QStringLiteral("/download/downloadmodelfile.aspx?id=") + product.id + ext, true).first,
                  QFileInfo(dir + QStringLiteral(".zip")).size());
        EXPECT_TRUE(page.contains(QStringLiteral("setData('text/plain','%1')").arg(product.id)));
    }
    EXPECT_TRUE(page.contains(QStringLiteral("setData('text/plain','%1')").arg(SampleCatalogue::templateId())));
    EXPECT_GT(send(QStringLiteral("/download/downloadroommodelfile.aspx?id=") + SampleCatalogue::templateId()
                       + QStringLiteral("&ext=xml"),
                   true)
                  .first,
              0);
}
