/*
 * Generates a sample catalogue on disk: product folders with a description, a zip and a preview,
 * one house template, and the shop's account and price lists. write() drives it all, walking
 * products() and choosing for each entry either a generated 3D model or a generated picture. The
 * template XML and its plan preview both start from templateWalls(), so the two show the same
 * room. Product ids tie the parts together: they name folders and zip entries, and the template's
 * model paths repeat them. Sizes are millimetres in the product descriptions and centimetres in
 * the template.
 */
#include "SampleCatalogue.h"

#include "SampleModels.h"
#include "SamplePictures.h"
#include "ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineF>
#include <QSaveFile>
#include <QVector2D>
#include <tinyxml2.h>

namespace {

// Builds the JSON fields that the products share. The sizes are QJsonValue so that a product can
// give them as numbers or as strings. The zeros set here for picphylen and picphywid are defaults,
// which a caller replaces by inserting the same key again.
QJsonObject describe(const QString& id, const QString& code, const QString& name, const QString& category,
                     const QString& style, const QString& colour, const QString& price, const QString& unit,
                     const QString& spec, const QJsonValue& length, const QJsonValue& width, const QJsonValue& height)
{
    QJsonObject d;
    d.insert(QStringLiteral("id"), id);
    d.insert(QStringLiteral("customcode"), code);
    d.insert(QStringLiteral("name"), name);
    d.insert(QStringLiteral("categoryname"), category);
    d.insert(QStringLiteral("brandname"), QStringLiteral("泰斯利家居"));
    d.insert(QStringLiteral("stylename"), style);
    d.insert(QStringLiteral("color"), colour);
    d.insert(QStringLiteral("price"), price);
    d.insert(QStringLiteral("unit"), unit);
    d.insert(QStringLiteral("spec"), spec);
    d.insert(QStringLiteral("length"), length);
    d.insert(QStringLiteral("width"), width);
    d.insert(QStringLiteral("height"), height);
    d.insert(QStringLiteral("picphylen"), 0);
    d.insert(QStringLiteral("picphywid"), 0);
    d.insert(QStringLiteral("position"), 0);
    d.insert(QStringLiteral("madein"), QStringLiteral("中国"));
    return d;
}

// QSaveFile writes to a temporary file and renames it in commit(), so a failed open or a short
// write leaves an existing file at the path as it was. The error pointer is dereferenced without a
// check; write() makes sure that it is not null.
bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

// QJsonObject keeps its keys sorted, so the order of the insert() calls does not affect the text.
// The result is UTF-8.
QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// Maps the model name of a product to its generator. A name that matches no branch gets the
// window, so a new model needs its own branch here as well as its entry in products().
SampleModels::Model buildModel(const QString& name)
{
    if (name == QLatin1String("sofa"))
        return SampleModels::sofa();
    if (name == QLatin1String("table"))
        return SampleModels::table();
    if (name == QLatin1String("chair"))
        return SampleModels::chair();
    if (name == QLatin1String("bed"))
        return SampleModels::bed();
    if (name == QLatin1String("cabinet"))
        return SampleModels::cabinet();
    if (name == QLatin1String("door"))
        return SampleModels::door();
    return SampleModels::window();
}

// The counterpart of buildModel() for products without a model, chosen by id. Any id other than
// the two tested gets the wallpaper.
QImage productPicture(const QString& id)
{
    if (id == QLatin1String("3000001"))
        return SamplePictures::floorBoards(101);
    if (id == QLatin1String("3100001"))
        return SamplePictures::floorTile(111);
    return SamplePictures::wallpaper(121);
}

// The walls of the template, plan centimetres: a 400 x 300 room drawn clockwise on screen.
QList<QLineF> templateWalls()
{
    // Each line starts where the one before it ends, and the last returns to (0, 0).
    // houseTemplateXml() relies on the order, placing the door in entry 0 and the window in entry
    // 2, and on the direction, which decides the side that counts as outside.
    return {QLineF(0, 0, 400, 0), QLineF(400, 0, 400, 300), QLineF(400, 300, 0, 300), QLineF(0, 300, 0, 0)};
}

QString number(double value)
{
    // Six significant digits with a decimal point whatever the locale: 400 gives "400" and
    // 0.70710678 gives "0.707107".
    return QString::number(value, 'g', 6);
}

void point(tinyxml2::XMLElement* parent, const char* name, const QPointF& p)
{
    tinyxml2::XMLElement* e = parent->InsertNewChildElement(name);
    // The conversion drops any fraction towards zero. The walls of the template have whole
    // coordinates, and so do their corners, so nothing is lost for them.
    e->SetAttribute("x", int(p.x()));
    e->SetAttribute("y", int(p.y()));
}

void textChild(tinyxml2::XMLElement* parent, const char* name, const QString& value)
{
    // tinyxml2 copies the text, so the temporary UTF-8 buffer only has to last for this call.
    parent->InsertNewChildElement(name)->SetText(value.toUtf8().constData());
}

} // namespace

// The id is given twice per entry, as the product's own id, which names folders and files, and
// inside the description, so both must be changed together. The last field names the model for
// buildModel(); a product without one is packed as a picture. The customcode must be unique,
// because write() uses it as the key in the price list.
QList<SampleCatalogue::Product> SampleCatalogue::products()
{
    QList<Product> list;
    list.append({QStringLiteral("2000001"),
                 describe(QStringLiteral("2000001"), QStringLiteral("TSL-SF-2101"), QStringLiteral("三人布艺沙发"),
                          QStringLiteral("家具-沙发"), QStringLiteral("现代简约"), QStringLiteral("米灰"),
                          QStringLiteral("3999.00"), QStringLiteral("件"), QStringLiteral("2100*900*850"), 2100, 900, 850),
                 QStringLiteral("sofa")});
    list.append({QStringLiteral("2000002"),
                 describe(QStringLiteral("2000002"), QStringLiteral("TSL-ZZ-1408"), QStringLiteral("橡木餐桌"),
                          QStringLiteral("家具-餐桌"), QStringLiteral("北欧"), QStringLiteral("原木色"),
                          QStringLiteral("2680.00"), QStringLiteral("张"), QStringLiteral("1400*800*750"), 1400, 800, 750),
                 QStringLiteral("table")});
    list.append({QStringLiteral("2000003"),
                 describe(QStringLiteral("2000003"), QStringLiteral("TSL-YZ-0450"), QStringLiteral("橡木餐椅"),
                          QStringLiteral("家具-餐椅"), QStringLiteral("北欧"), QStringLiteral("原木色/蓝灰"),
                          QStringLiteral("560.00"), QStringLiteral("把"), QStringLiteral("450*500*900"), 450, 500, 900),
                 QStringLiteral("chair")});
    list.append({QStringLiteral("2000004"),
                 describe(QStringLiteral("2000004"), QStringLiteral("TSL-CH-1820"), QStringLiteral("胡桃木双人床"),
                          QStringLiteral("家具-床"), QStringLiteral("新中式"), QStringLiteral("胡桃色"),
                          QStringLiteral("6580.00"), QStringLiteral("张"), QStringLiteral("2100*1800*1000"), 2100, 1800,
                          1000),
                 QStringLiteral("bed")});
    list.append({QStringLiteral("2000005"),
                 describe(QStringLiteral("2000005"), QStringLiteral("TSL-YG-1620"), QStringLiteral("胡桃木两门衣柜"),
                          QStringLiteral("家具-衣柜"), QStringLiteral("新中式"), QStringLiteral("胡桃色"),
                          QStringLiteral("4200.00"), QStringLiteral("件"), QStringLiteral("1600*600*2000"), 1600, 600, 2000),
                 QStringLiteral("cabinet")});
    list.append({QStringLiteral("2100001"),
                 describe(QStringLiteral("2100001"), QStringLiteral("TSL-SM-0921"), QStringLiteral("实木室内门"),
                          QStringLiteral("室内门"), QStringLiteral("现代简约"), QStringLiteral("柚木色"),
                          QStringLiteral("1850.00"), QStringLiteral("樘"), QStringLiteral("900*50*2100"), 900, 50, 2100),
                 QStringLiteral("door")});
    list.append({QStringLiteral("2200001"),
                 describe(QStringLiteral("2200001"), QStringLiteral("TSL-TC-1512"), QStringLiteral("铝合金推拉窗"),
                          QStringLiteral("门窗-推拉窗"), QStringLiteral("现代简约"), QStringLiteral("银灰"),
                          QStringLiteral("980.00"), QStringLiteral("樘"), QStringLiteral("1500*80*1200"), 1500, 80, 1200),
                 QStringLiteral("window")});

    Product boards{QStringLiteral("3000001"),
                   describe(QStringLiteral("3000001"), QStringLiteral("TSL-DB-0910"), QStringLiteral("橡木实木地板"),
                            QStringLiteral("实木地板"), QStringLiteral("自然"), QStringLiteral("浅橡色"),
                            QStringLiteral("328.00"), QStringLiteral("平方米"), QStringLiteral("910*125*18"), 910, 125, 18),
                   QString()};
    // Replaces the zeros from describe(). The values are whole multiples of one board: 1820 is
    // twice its length of 910, and 500 is four times its width of 125.
    boards.description.insert(QStringLiteral("picphylen"), 1820);
    boards.description.insert(QStringLiteral("picphywid"), 500);
    list.append(boards);

    // The sizes are strings here and numbers in the other entries, so a reader of the descriptions
    // has to accept both forms. picphylen and picphywid stay at 0.
    Product tile{QStringLiteral("3100001"),
                 describe(QStringLiteral("3100001"), QStringLiteral("TSL-CZ-6060"), QStringLiteral("米白大理石纹抛光砖"),
                          QStringLiteral("墙地砖"), QStringLiteral("现代简约"), QStringLiteral("米白"),
                          QStringLiteral("168.00"), QStringLiteral("平方米"), QStringLiteral("600*600"),
                          QStringLiteral("600"), QStringLiteral("600"), QStringLiteral("10")),
                 QString()};
    list.append(tile);

    Product paper{QStringLiteral("3200001"),
                  describe(QStringLiteral("3200001"), QStringLiteral("TSL-QZ-0530"), QStringLiteral("浅灰条纹墙纸"),
                           QStringLiteral("墙纸"), QStringLiteral("北欧"), QStringLiteral("浅灰"),
                           QStringLiteral("265.00"), QStringLiteral("卷"), QStringLiteral("530*10000"), 530, 530, 0),
                  QString()};
    paper.description.insert(QStringLiteral("picphylen"), 530);
    paper.description.insert(QStringLiteral("picphywid"), 530);
    list.append(paper);
    return list;
}

// Names both the template's folder and its zip, giving templates/1001/1001.zip.
QString SampleCatalogue::templateId()
{
    return QStringLiteral("1001");
}

QString SampleCatalogue::templateFileName()
{
    return QStringLiteral("方形客厅.xml");
}

// A fixed time that write() passes with every zip entry, so that the entry dates do not follow the
// clock of the machine that builds the catalogue.
QDateTime SampleCatalogue::packageDate()
{
    return QDateTime(QDate(2012, 5, 15), QTime(10, 30, 0), Qt::LocalTime);
}

QString SampleCatalogue::shopUserName()
{
    return QStringLiteral("tessaly");
}

QString SampleCatalogue::shopPassword()
{
    return QStringLiteral("tessaly2012");
}

QByteArray SampleCatalogue::houseTemplateXml()
{
    using namespace tinyxml2;
    XMLDocument doc;
    // tinyxml2 puts only the <? and ?> around this text, so the version and encoding have to be
    // spelled out.
    doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"utf-8\" "));
    XMLElement* root = doc.NewElement("TessalyProject");
    root->SetAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    root->SetAttribute("xsi:noNamespaceSchemaLocation", "index1.xsd");
    doc.InsertEndChild(root);

    const int half = 15;
    const QList<QLineF> walls = templateWalls();
    for (int i = 0; i < walls.size(); ++i) {
        const QLineF& line = walls[i];
        const double length = line.length();
        // The unit direction of the wall from start to end. The division needs a wall of nonzero
        // length, which holds for all four template walls.
        const QVector2D d(float(line.dx() / length), float(line.dy() / length));
        const QVector2D n(d.y(), -d.x());   // towards face 1, outside the room
        const QPointF s = line.p1(), e = line.p2();
        auto at = [](const QPointF& p, const QVector2D& v) { return p + QPointF(v.x(), v.y()); };
        // The ends are cut at 45 degrees so that walls meeting at a right angle share their
        // corners. For the first wall, from (0, 0) to (400, 0), d is (1, 0) and n is (0, -1): c0
        // is (-15, -15), c1 is (15, 15), c2 is (385, 15) and c3 is (415, -15). The second wall has
        // its own c0 at (415, -15) too. This fits only right-angled turns in the clockwise order
        // of templateWalls().
        const QPointF c0 = at(s, half * (n - d)), c1 = at(s, half * (d - n));
        const QPointF c2 = at(e, -half * (n + d)), c3 = at(e, half * (n + d));
        // Unit vectors along the two cut ends, each pointing from the room side outwards. The
        // first wall gets about (-0.707, -0.707) at its start and (0.707, -0.707) at its end.
        const QVector2D s0 = (n - d).normalized(), s1 = (n + d).normalized();

        XMLElement* wall = root->InsertNewChildElement("Wall");
        point(wall, "startPoint", s);
        point(wall, "endPoint", e);
        textChild(wall, "thickness", QString::number(half));
        textChild(wall, "length", number(length));
        // c0 is repeated to close the outline, which gives five cornerPoint elements per wall.
        for (const QPointF& c : {c0, c1, c2, c3, c0})
            point(wall, "cornerPoint", c);
        XMLElement* slope = wall->InsertNewChildElement("sideSlope");
        XMLElement* side1 = slope->InsertNewChildElement("side1");
        side1->SetAttribute("x", number(s0.x()).toUtf8().constData());
        side1->SetAttribute("y", number(s0.y()).toUtf8().constData());
        XMLElement* side2 = slope->InsertNewChildElement("side2");
        side2->SetAttribute("x", number(s1.x()).toUtf8().constData());
        side2->SetAttribute("y", number(s1.y()).toUtf8().constData());
        textChild(wall, "height", QStringLiteral("300"));
        XMLElement* normal = wall->InsertNewChildElement("normal");
        // Holds the unit direction along the wall, (1, 0) for the first one.
        normal->SetAttribute("p1", number(d.x()).toUtf8().constData());
        normal->SetAttribute("p2", number(d.y()).toUtf8().constData());
        wall->InsertNewChildElement("isMainWall")->SetAttribute("flag", "0");

        // A door in the first wall, a window in the third.
        QString points = QStringLiteral("0 ");
        // The list runs from 0 to the wall's length, with the two edges of an opening in between.
        // The edges are position minus and plus width from the elements below: 120 - 70 = 50 and
        // 120 + 70 = 190 for the door, 200 - 60 = 140 and 200 + 60 = 260 for the window. The first
        // wall so gets "0 50 190 400 ", and a wall without an opening just "0 300 ". Change these
        // numbers together with position and width.
        if (i == 0)
            points += QStringLiteral("50 190 ");
        if (i == 2)
            points += QStringLiteral("140 260 ");
        points += number(length) + QLatin1Char(' ');
        wall->InsertNewChildElement("doorOrWindowInWall")->SetAttribute("points", points.toUtf8().constData());
        if (i == 0) {
            XMLElement* door = wall->InsertNewChildElement("WallDoor");
            textChild(door, "position", QStringLiteral("120"));
            textChild(door, "width", QStringLiteral("70"));
            textChild(door, "bottom", QStringLiteral("0"));
            textChild(door, "height", QStringLiteral("210"));
            // The file name is that of the mesh entry which write() puts in the zip of product
            // 2100001, so the id here has to stay in step with products().
            textChild(door, "filePath", QStringLiteral("./model/2100001/2100001.3DS"));
        }
        if (i == 2) {
            XMLElement* window = wall->InsertNewChildElement("WallWindow");
            textChild(window, "position", QStringLiteral("200"));
            textChild(window, "width", QStringLiteral("60"));
            textChild(window, "top", QStringLiteral("246"));
            textChild(window, "bottom", QStringLiteral("96"));
            textChild(window, "filePath", QStringLiteral("./model/2200001/2200001.3DS"));
        }
    }

    XMLElement* centre = root->InsertNewChildElement("ViewCenter");
    // The middle of the 400 x 300 plan.
    centre->SetAttribute("viewCenterX", "200");
    centre->SetAttribute("viewCenterY", "150");

    XMLElement* sofa = root->InsertNewChildElement("Furniture");
    XMLElement* centreOfSofa = sofa->InsertNewChildElement("center");
    // The sofa stands centred against the third wall, below the window. Its y of 42.5 is half the
    // height of 85, which puts the bottom at 0. Its z of 240 plus half the width of 90 reaches
    // 285, the inner face of that wall, whose centre line is at 300 and whose faces lie 15 to
    // either side.
    centreOfSofa->SetAttribute("x", "200");
    centreOfSofa->SetAttribute("y", "42.5");
    centreOfSofa->SetAttribute("z", "240");
    textChild(sofa, "yAngle", QStringLiteral("180"));
    textChild(sofa, "width", QStringLiteral("90"));
    textChild(sofa, "bottom", QStringLiteral("0"));
    textChild(sofa, "length", QStringLiteral("210"));
    textChild(sofa, "height", QStringLiteral("85"));
    textChild(sofa, "filePath", QStringLiteral("./model/2000001/2000001.3DS"));

    XMLPrinter printer;
    doc.Print(&printer);
    return QByteArray(printer.CStr());
}

// Stops at the first failure with false and a reason in error, which may be null. The old parts
// are removed before the new ones are made, so a failed run leaves the catalogue partly written;
// running it again starts those parts afresh.
bool SampleCatalogue::write(const QString& folder, QString* error)
{
    // Gives the code below, and writeFile(), a string to write to when the caller wants no reason.
    QString ignored;
    if (!error)
        error = &ignored;
    QDir root(folder);
    if (!root.mkpath(QStringLiteral("."))) {
        *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    // Only the parts this tool writes are replaced.
    for (const QString& part : {QStringLiteral("products"), QStringLiteral("templates"), QStringLiteral("shop")}) {
        QDir old(root.filePath(part));
        if (old.exists() && !old.removeRecursively()) {
            *error = QStringLiteral("cannot remove %1").arg(old.path());
            return false;
        }
    }

    const QDateTime date = packageDate();
    QJsonObject prices;
    // The price list is filled in the same pass as the folders and written at the very end, once
    // every product has succeeded.
    for (const Product& product : products()) {
        const QString dir = root.filePath(QStringLiteral("products/") + product.id);
        if (!QDir().mkpath(dir)) {
            *error = QStringLiteral("cannot create %1").arg(dir);
            return false;
        }
        if (!writeFile(dir + QLatin1Char('/') + product.id + QStringLiteral(".json"), json(product.description), error))
            return false;

        ZipWriter zip;
        const QString zipPath = dir + QLatin1Char('/') + product.id + QStringLiteral(".zip");
        if (!zip.open(zipPath)) {
            *error = QStringLiteral("cannot create %1").arg(zipPath);
            return false;
        }
        QImage preview;
        bool ok = true;
        if (!product.model.isEmpty()) {
            const SampleModels::Model model = buildModel(product.model);
            const QByteArray bytes = model.mesh.toBytes();
            // An empty mesh counts as a failure. From here on ok carries the result: after one
            // failed entry the && below skips the remaining pictures, and the check after close()
            // reports it.
            ok = !bytes.isEmpty() && zip.addFile(product.id + QStringLiteral(".3DS"), bytes, date);
            for (const auto& picture : model.pictures)
                ok = ok && zip.addFile(picture.first, SamplePictures::jpeg(picture.second), date);
            preview = SamplePictures::modelPreview(model.mesh);
        } else {
            const QImage picture = productPicture(product.id);
            ok = zip.addFile(product.id + QStringLiteral(".jpg"), SamplePictures::jpeg(picture), date);
            preview = SamplePictures::picturePreview(picture);
        }
        // close() stands first so that it runs even when an entry has failed; with the operands
        // swapped, a false ok would skip it.
        if (!zip.close() || !ok) {
            *error = QStringLiteral("cannot write %1").arg(zipPath);
            return false;
        }
        if (!writeFile(dir + QStringLiteral("/preview.jpg"), SamplePictures::jpeg(preview), error))
            return false;

        // Member prices: 15 % off, but none for the window.
        const double price = product.description.value(QStringLiteral("price")).toString().toDouble();
        QJsonObject entry;
        entry.insert(QStringLiteral("marketPrice"), product.description.value(QStringLiteral("price")));
        entry.insert(QStringLiteral("memberPrice"), product.id == QLatin1String("2200001")
                                                        ? QStringLiteral("-1")
                                                        : QString::number(price * 0.85, 'f', 2));
        entry.insert(QStringLiteral("productUnit"), product.description.value(QStringLiteral("unit")));
        // Keyed by customcode, unlike the folders, which go by id. Two products with the same code
        // would leave only the later price.
        prices.insert(product.description.value(QStringLiteral("customcode")).toString(), entry);
    }

    const QString templateDir = root.filePath(QStringLiteral("templates/") + templateId());
    if (!QDir().mkpath(templateDir)) {
        *error = QStringLiteral("cannot create %1").arg(templateDir);
        return false;
    }
    {
        ZipWriter zip;
        const QString zipPath = templateDir + QLatin1Char('/') + templateId() + QStringLiteral(".zip");
        // The steps run in this order and the first failure skips the rest. The archive holds the
        // house XML as its single entry.
        if (!zip.open(zipPath) || !zip.addFile(templateFileName(), houseTemplateXml(), date) || !zip.close()) {
            *error = QStringLiteral("cannot write %1").arg(zipPath);
            return false;
        }
    }
    QJsonObject info;
    // The size in the name repeats the 400 x 300 cm of templateWalls() by hand, so it has to be
    // changed along with the walls.
    info.insert(QStringLiteral("name"), QStringLiteral("方形客厅 4×3米"));
    if (!writeFile(templateDir + QStringLiteral("/info.json"), json(info), error)
        || !writeFile(templateDir + QStringLiteral("/preview.jpg"),
                      SamplePictures::jpeg(SamplePictures::planPreview(templateWalls())), error))
        return false;

    if (!root.mkpath(QStringLiteral("shop"))) {
        *error = QStringLiteral("cannot create the shop folder");
        return false;
    }
    QJsonObject account;
    account.insert(QStringLiteral("userName"), shopUserName());
    account.insert(QStringLiteral("password"), shopPassword());
    QJsonObject accounts;
    // The single account is wrapped in an array, so the file has room for more without a change of
    // layout.
    accounts.insert(QStringLiteral("accounts"), QJsonArray{account});
    return writeFile(root.filePath(QStringLiteral("shop/accounts.json")), json(accounts), error)
        && writeFile(root.filePath(QStringLiteral("shop/prices.json")), json(prices), error);
}
