// A design with laid materials saved to a real house file and opened again through the
// readers and the view's material receivers: tiled and pattern floors, a wallpapered run
// with running offsets, skirting and cornice bands, and the surface bill all come back.
#include "Scene/DrawnWalls.h"
#include "ViewHouseFixture.h"

#include "RenderSystem/TextureFBO.h"
#include "Scene/DocumentLock.h"
#include "Scene/Floor.h"
#include "Scene/Room.h"
#include "Scene/SceneMan.h"
#include "Scene/SurfaceMaterials.h"
#include "Scene/Utils.h"
#include "housefile/HouseXml.h"
#include "housefile/RoomXMLStrategy.h"
#include "housefile/WallXMLStrategy.h"
#include "records/ModelInfoList.h"
#include "texture/Texture.h"
#include "view/GLWidget.h"
#include "view/GroundSlabView.h"
#include "view/StoredMaterials.h"
#include "support/RequestedFrames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <tinyxml2.h>

#include <map>
#include <memory>

namespace {

// What a reopened design must show again of one wall face.
struct FaceState
{
    // Empty when the face's material has no texture; the same holds for the skirting and cornice
    // texts.
    QString texture;
    double texWidth, texHeight, offset, angle;
    int spliceType, tileCount;
    QString skirting, cornice;
    int skirtingHeight, corniceHeight;
    double skirtingWidth, corniceWidth;
    bool faceTextured, skirtingTextured, corniceTextured;
    // Product ids and their counts run in parallel: counts[i] belongs to products[i].
    QStringList products;
    QList<int> counts;
};

struct FloorState
{
    // The three lists run in parallel and are filled only for a floor that is shown.
    QStringList products;
    QList<int> counts;
    QList<double> areas;
    double texWidth, texHeight, angle;
    int spliceType;
    bool shown, textured;
};

struct BillLine
{
    int count;
    double area;
    // qFuzzyCompare is relative, so a tiny area never matches zero. Adding 1 to both sides cures
    // that: 0 against 1e-13 fails as it stands, but 1 against 1 + 1e-13 passes.
    bool operator==(const BillLine& o) const { return count == o.count && qFuzzyCompare(area + 1, o.area + 1); }
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of BillLine. A failed
// bill comparison then prints counts and areas instead of raw bytes.
void PrintTo(const BillLine& b, std::ostream* os)
{
    *os << "{count " << b.count << ", area " << b.area << "}";
}

class MaterialRoundTrip : public viewtest::HouseFixture
{
protected:
    void SetUp() override
    {
        // The order matters: the base fixture comes first, the view must have painted before its
        // context is made current, and the failure list is drained last so that a test sees only
        // the failures it causes itself. A fatal failure here skips the test body, but TearDown
        // still runs.
        HouseFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        view = std::make_unique<GLWidget>();
        view->resize(400, 300);
        view->show();
        ASSERT_TRUE(requestedframes::paint(*view, 2)) << "the view did not paint";
        view->makeCurrent();
        StoredMaterials::takeFailures();
    }
    void TearDown() override
    {
        // The view goes before the fixture's own teardown. Objects released with deleteLater are
        // then flushed explicitly, because no event loop runs here to delete them. The ground slab
        // choice, the lights and the model list are shared beyond this test and are reset so that
        // the next one starts from the same state.
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        GroundSlabView::switchTo(0);
        g_sceneMan->getLights().clear();
        g_modelInfoList.clear();
        HouseFixture::TearDown();
    }

    // A downloaded product: its picture and the description beside it.
    QString product(const QString& id, const char* category, QColor colour, const QString& extra = QString())
    {
        // Picture and description share the id as their name: 3300001 gives
        // model/3300001/3300001.jpg with 3300001.json beside it. The returned picture path is the
        // handle the tests use for the product.
        const QString dir = files.filePath("model/" + id);
        EXPECT_TRUE(QDir().mkpath(dir));
        QImage picture(32, 32, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = dir + "/" + id + ".jpg";
        EXPECT_TRUE(picture.save(path));
        // The file is a local object, so it is closed and its text written out when the function
        // returns, before a caller can read the product.
        QFile json(dir + "/" + id + ".json");
        EXPECT_TRUE(json.open(QIODevice::WriteOnly));
        // The extra text is pasted in straight after the price, so it must begin with a comma:
        // ,"spec":"600*600" ends the object as "price":"12.00","spec":"600*600"}. The three values
        // go in with a single arg call, so a percent sign inside one of them is not taken for a
        // placeholder.
        json.write(QStringLiteral("{\"name\":\"产品%1\",\"categoryname\":\"%2\",\"price\":\"12.00\"%3}")
                       .arg(id, QString::fromUtf8(category), extra)
                       .toUtf8());
        return path;
    }

    // One product dropped from the catalogue: its record and its picture's texture, as the
    // drop road makes them.
    QList<MaterialInfo> dropped(const QString& path, SurfaceTexture* texture)
    {
        MaterialInfo record;
        StoredMaterials::readProduct(record, path);
        record.count = 1;
        house->setGroundTexture(path, &record);
        EXPECT_NE(house->workTexture, nullptr);
        // The EXPECT above does not stop the function, so the pointer is tested again before use.
        // Without a work texture the caller's id and size keep their earlier values, and only the
        // path is renewed.
        if (house->workTexture) {
            texture->id = house->workTexture->getTextureId();
            house->workTexture->getTileSize(&texture->width, &texture->height);
        }
        texture->path = path;
        return {record};
    }

    void box(int x0, int y0, int x1, int y1)
    {
        // Each wall starts where the last one ended and the fourth returns to (x0, y0), which
        // closes the outline. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(fixtures::drawWall(*house, {x0, y0}, {x1, y0}), nullptr);
        ASSERT_NE(fixtures::drawWall(*house, {x1, y0}, {x1, y1}), nullptr);
        ASSERT_NE(fixtures::drawWall(*house, {x1, y1}, {x0, y1}), nullptr);
        ASSERT_NE(fixtures::drawWall(*house, {x0, y1}, {x0, y0}), nullptr);
    }

    // Returns the index of the first room that has a floor and contains the point but not the
    // excluded point, or -1. The exclusion separates nested rooms: (600, 500) lies within the
    // outlines of both the large and the small room, while (100, 100) lies only in the large one,
    // so excluding it leaves the small room. The default excluded point is far outside the drawn
    // plan and rejects nothing.
    int roomAt(int x, int y, int notX = -100000, int notY = -100000)
    {
        for (int i = 0; i < house->rooms.size(); ++i) {
            const CRgn& region = house->rooms[i]->innerRegion;
            if (house->rooms[i]->floor && region.ptInRegion(x, y) && !region.ptInRegion(notX, notY))
                return i;
        }
        return -1;
    }

    // Matches the two end points exactly and in either direction, and gives null when no wall
    // fits.
    CWall* wallFrom(CPlanPoint a, CPlanPoint b) const
    {
        for (CWall* w : house->walls)
            if ((w->startPoint == a && w->endPoint == b) || (w->startPoint == b && w->endPoint == a))
                return w;
        return nullptr;
    }

    // The flag decides, not the text: whatever the texture field holds is ignored when hasTexture
    // is off.
    static QString texName(const MATERIAL3D& m) { return m.hasTexture ? QString::fromUtf8(m.texture) : QString(); }

    // Each wall face by the wall's end points (the wall order may change on reading).
    std::map<std::string, FaceState> faces() const
    {
        std::map<std::string, FaceState> out;
        for (const CWall* w : house->walls) {
            for (int f = 0; f < 2; ++f) {
                // The texture ids are laid out in pairs: 0 and 1 for the faces, 2 and 3 for
                // skirting, 4 and 5 for cornices. The list may be shorter, and a missing slot
                // counts as untextured. Only whether an id is non-zero is kept, because the ids
                // themselves may differ after reopening.
                FaceState s{texName(w->faceMaterial[f]),
                            w->texWidth[f],
                            w->texHeight[f],
                            w->texOffset[f],
                            w->textureAngle[f],
                            w->spliceType[f],
                            w->tileCount[f],
                            texName(w->skirtingMaterial[f]),
                            texName(w->corniceMaterial[f]),
                            w->skirtingHeight[f],
                            w->corniceHeight[f],
                            w->skirtingTexWidth[f],
                            w->corniceTexWidth[f],
                            w->textureIds.size() > f && w->textureIds[f] != 0,
                            w->textureIds.size() > 2 + f && w->textureIds[2 + f] != 0,
                            w->textureIds.size() > 4 + f && w->textureIds[4 + f] != 0,
                            {},
                            {}};
                for (const MaterialInfo& m : w->faceProducts[f]) {
                    s.products << m.id;
                    s.counts << m.count;
                }
                // Face 0 of the wall from (0, 1600) to (300, 1600) gets the key
                // "0,1600-300,1600/1". The key keeps the wall's direction, so a wall read back
                // with its ends swapped would not be found.
                out[QStringLiteral("%1,%2-%3,%4/%5")
                        .arg(w->startPoint.x)
                        .arg(w->startPoint.y)
                        .arg(w->endPoint.x)
                        .arg(w->endPoint.y)
                        .arg(f + 1)
                        .toStdString()] = s;
            }
        }
        return out;
    }

    // Each room's floor by a point of the room (its ids may change).
    FloorState floorAt(int x, int y, int notX = -100000, int notY = -100000)
    {
        const int i = roomAt(x, y, notX, notY);
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and an empty state is returned below.
        EXPECT_GE(i, 0);
        if (i < 0)
            return {};
        const CRoom* room = house->rooms[i];
        const CFloor* floor = room->floor;
        // The const_cast only lets the pointer be looked up in shownFloors; the floor is not
        // changed.
        FloorState s{{}, {}, {}, floor->tileWidth, floor->tileHeight, floor->tileAngle(), floor->spliceType,
                     house->shownFloors.contains(const_cast<CFloor*>(floor)),
                     floor->textureIds.size() > 0 && floor->textureIds[0] != 0};
        // A covered floor leaves with empty lists, so for it the comparison before and after rests
        // on the shown flag.
        if (!s.shown)
            return s;
        for (const MaterialInfo& m : floor->products) {
            s.products << m.id;
            s.counts << m.count;
            s.areas << m.area;
        }
        return s;
    }

    std::map<std::string, BillLine> bill() const
    {
        std::map<std::string, BillLine> out;
        for (const MaterialInfo& m : house->surfaceBill.items()) {
            // A first lookup creates the line with zero count and area, so several bill items of
            // one product add up to a single line.
            BillLine& line = out[m.id.toStdString()];
            line.count += m.count;
            line.area += m.area;
        }
        return out;
    }

    QString save(const QString& name)
    {
        tinyxml2::XMLDocument doc;
        // Only walls and rooms are written, in the same order in which reopen reads them.
        tinyxml2::XMLElement* root = initHouseDocument(&doc);
        WallXMLStrategy().write(root);
        RoomXMLStrategy().write(root);
        const QString path = files.filePath(name);
        EXPECT_TRUE(HouseXml::saveDocument(doc, path));
        return path;
    }

    // The house emptied and the file read into it as the loaders do; the view's receivers
    // restore the materials.
    void reopen(const QString& path)
    {
        {
            // The lock covers only the clearing and is released before the file is read. Wall,
            // room and floor pointers taken earlier must not be used after this point, which is
            // why the tests compare copied states.
            DocumentLock lock;
            house->clear();
        }
        g_modelInfoList.clear();
        tinyxml2::XMLDocument doc;
        QString error;
        ASSERT_TRUE(HouseXml::loadDocument(path, doc, &error)) << error.toStdString();
        // The strategy is a named object so that its error text can still be asked for when
        // reading fails.
        WallXMLStrategy walls;
        ASSERT_TRUE(walls.read(doc.RootElement())) << walls.errorString().toStdString();
        RoomXMLStrategy rooms;
        ASSERT_TRUE(rooms.read(doc.RootElement())) << rooms.errorString().toStdString();
        // Restoring materials creates textures, which needs the view's context to be current. The
        // event rounds then let queued work run; there are several so that work queued by one
        // round is reached by a later one.
        view->makeCurrent();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // Declared before the view and so destroyed after it. The directory and its products are
    // removed only then, so the picture paths hold through a whole test, reopening included.
    QTemporaryDir files;
    std::unique_ptr<GLWidget> view;
};

}  // namespace

TEST_F(MaterialRoundTrip, ADecoratedDesignReopensWithItsMaterialsBandsOffsetsAndBill)
{
    const QString tile = product("3300001", "墙地砖", Qt::darkRed, ",\"spec\":\"600*600\"");
    const QString light = product("3300002", "墙地砖", Qt::white, ",\"spec\":\"600*600\"");
    const QString dark = product("3300003", "墙地砖", Qt::black, ",\"spec\":\"300*300\"");
    const QString paper = product("3300004", "墙纸", Qt::yellow);
    // The fraction is there on purpose: the band height is a whole number, and 80.6 is expected
    // below as 80, not 81.
    const QString skirting = product("3300005", "踢脚线", Qt::darkGray, ",\"height\":\"80.6\"");
    const QString cornice = product("3300006", "石膏线", Qt::lightGray, ",\"height\":\"12\"");
    const QString inner = product("3300007", "墙地砖", Qt::green, ",\"spec\":\"400*400\"");

    // Two rooms side by side, a smaller room inside the first, and a run of three walls.
    box(0, 0, 1200, 1000);
    // Lies wholly within the first box, so a point in it needs the excluding form of roomAt.
    box(400, 300, 800, 700);
    box(1400, 0, 2000, 600);
    // The three walls join end to end with lengths 300, 200 and 400, so each has a different
    // running offset.
    ASSERT_NE(fixtures::drawWall(*house, {0, 1600}, {300, 1600}), nullptr);
    ASSERT_NE(fixtures::drawWall(*house, {300, 1600}, {500, 1600}), nullptr);
    ASSERT_NE(fixtures::drawWall(*house, {500, 1600}, {900, 1600}), nullptr);
    ASSERT_NE(fixtures::drawWall(*house, {0, 2200}, {400, 2200}), nullptr);
    const int innerRoom = roomAt(600, 500, 100, 100);
    ASSERT_GE(innerRoom, 0);

    // The inner room's floor first; then the outer room's takes it out of the scene and bill.
    SurfaceTexture texture;
    // The SurfaceTexture is refilled by each call to dropped, so one variable serves the materials
    // in turn, as long as each is applied before the next is dropped.
    QList<MaterialInfo> innerTiles = dropped(inner, &texture);
    ASSERT_EQ(SurfaceMaterials::applyToFloor(*house, innerRoom, innerTiles, texture, 0.0).outcome,
              SurfaceMaterials::Outcome::Applied);
    QList<MaterialInfo> tiles = dropped(tile, &texture);
    ASSERT_EQ(SurfaceMaterials::applyToFloor(*house, roomAt(100, 100), tiles, texture, 0.3).outcome,
              SurfaceMaterials::Outcome::Applied);
    // Laying the outer floor has taken the inner one out of shownFloors, although the inner room
    // still exists. This is the covered state that must survive saving.
    ASSERT_FALSE(house->shownFloors.contains(house->rooms[innerRoom]->floor));

    // A pattern of two tiles on the second room, rendered in the view's context.
    {
        house->spliceShape.setShape(2);
        QList<MaterialInfo> pair;
        for (const QString& path : {light, dark}) {
            MaterialInfo m;
            StoredMaterials::readProduct(m, path);
            // Each product of a pattern carries the number of its pieces in one repeat, taken from
            // the same shape number 2 that spliceShape was given.
            m.count = SurfaceMaterials::piecesPerTile(2);
            m.spliceType = 2;
            pair << m;
        }
        house->spliceShape.setPicturesFromProducts(pair);
        // Rendering the pattern needs a current GL context, which SetUp left current for the view.
        auto renderer = std::make_unique<TextureFBO>(nullptr, &house->spliceShape);
        ASSERT_TRUE(renderer->isValid()) << renderer->errorText().toStdString();
        // Id and size are read out before the renderer is moved into the house; afterwards this
        // pointer is null. The house then owns the texture that the floor refers to.
        SurfaceTexture pattern{renderer->texture(), double(renderer->texWidth / 10),
                               double(renderer->texHeight / 10), light};
        house->adoptPatternTexture(std::move(renderer));
        ASSERT_EQ(SurfaceMaterials::applyToFloor(*house, roomAt(1700, 300), pair, pattern, 0.0).outcome,
                  SurfaceMaterials::Outcome::Applied);
    }

    // Wallpaper on both sides of the run, skirting on side 1, a cornice on side 2.
    const QVector<CWall*> run{wallFrom({0, 1600}, {300, 1600}), wallFrom({300, 1600}, {500, 1600}),
                              wallFrom({500, 1600}, {900, 1600})};
    // The walls are dereferenced further down, so a null must end the test here.
    for (CWall* w : run)
        ASSERT_NE(w, nullptr);
    for (int side : {1, 0}) {
        QList<MaterialInfo> papers = dropped(paper, &texture);
        // One side is given per wall, so the side list is as long as the run.
        ASSERT_EQ(SurfaceMaterials::applyToWallRun(*house, run, {side, side, side}, papers, texture, 0.0).outcome,
                  SurfaceMaterials::Outcome::Applied);
    }
    QList<MaterialInfo> skirtings = dropped(skirting, &texture);
    // The side argument is not the array index: 1 means face 1, stored at index 0, and 0 means
    // face 2, stored at index 1. Hence the skirting is checked at skirtingHeight[0] and the
    // cornice at corniceHeight[1].
    SurfaceMaterials::applyToWallRun(*house, run, {1, 1, 1}, skirtings, texture, 0.0);
    QList<MaterialInfo> cornices = dropped(cornice, &texture);
    SurfaceMaterials::applyToWallRun(*house, run, {0, 0, 0}, cornices, texture, 0.0);
    // A lone wall papered on side 2 keeps the paper in the bill.
    QList<MaterialInfo> lone = dropped(paper, &texture);
    SurfaceMaterials::applyToWallRun(*house, {wallFrom({0, 2200}, {400, 2200})}, {0}, lone, texture, 0.0);

    // The state laid, as the catalogue roads left it.
    EXPECT_DOUBLE_EQ(run[0]->texOffset[0], 0.0);
    // Each wall continues the paper where the one before stopped: 0 for the first, 300 after it,
    // then 300 + 200 = 500. The last wall's 400 enters no offset here.
    EXPECT_DOUBLE_EQ(run[1]->texOffset[0], 300.0);
    EXPECT_DOUBLE_EQ(run[2]->texOffset[0], 500.0);
    EXPECT_EQ(run[1]->skirtingHeight[0], 80);
    EXPECT_EQ(run[1]->corniceHeight[1], 12);
    // These are copies of values, not pointers into the house, so they outlast the clearing in
    // reopen.
    const auto facesBefore = faces();
    const FloorState tiledBefore = floorAt(100, 100);
    const FloorState innerBefore = floorAt(600, 500, 100, 100);
    const FloorState patternBefore = floorAt(1700, 300);
    const auto billBefore = bill();
    ASSERT_EQ(billBefore.count("3300001"), 1u);
    ASSERT_EQ(billBefore.count("3300002"), 1u);
    ASSERT_EQ(billBefore.count("3300005"), 1u);
    ASSERT_EQ(billBefore.count("3300006"), 1u);
    ASSERT_EQ(billBefore.count("3300004"), 1u);
    // The inner room's tile is covered by the outer floor, so it must not be billed.
    EXPECT_EQ(billBefore.count("3300007"), 0u);

    const QString path = save("decorated.xml");
    // Saved again after opening: the same bytes (nothing drifts from one save to the next).
    QFile first(path);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = first.readAll();

    reopen(path);
    // Every picture was written by this test, so nothing may fail to load. The call also empties
    // the list.
    EXPECT_TRUE(StoredMaterials::takeFailures().isEmpty());

    const auto facesAfter = faces();
    // Equal sizes together with every old key being found mean that both maps hold the same faces.
    // The ASSERT on the key also keeps the lookup with at from throwing.
    ASSERT_EQ(facesAfter.size(), facesBefore.size());
    for (const auto& [key, before] : facesBefore) {
        SCOPED_TRACE(key);
        ASSERT_EQ(facesAfter.count(key), 1u);
        const FaceState& after = facesAfter.at(key);
        // The stored text can be a comma-separated list, so only its first path is compared:
        // "a.jpg,b.jpg" and "a.jpg," both count as "a.jpg".
        EXPECT_EQ(after.texture.section(',', 0, 0), before.texture.section(',', 0, 0));
        EXPECT_EQ(after.faceTextured, before.faceTextured);
        EXPECT_DOUBLE_EQ(after.texWidth, before.texWidth);
        EXPECT_DOUBLE_EQ(after.texHeight, before.texHeight);
        EXPECT_DOUBLE_EQ(after.offset, before.offset);
        EXPECT_DOUBLE_EQ(after.angle, before.angle);
        EXPECT_EQ(after.spliceType, before.spliceType);
        EXPECT_EQ(after.tileCount, before.tileCount);
        EXPECT_EQ(after.skirting, before.skirting);
        EXPECT_EQ(after.cornice, before.cornice);
        EXPECT_EQ(after.skirtingHeight, before.skirtingHeight);
        EXPECT_EQ(after.corniceHeight, before.corniceHeight);
        EXPECT_DOUBLE_EQ(after.skirtingWidth, before.skirtingWidth);
        EXPECT_DOUBLE_EQ(after.corniceWidth, before.corniceWidth);
        EXPECT_EQ(after.skirtingTextured, before.skirtingTextured);
        EXPECT_EQ(after.corniceTextured, before.corniceTextured);
        EXPECT_EQ(after.products, before.products);
        EXPECT_EQ(after.counts, before.counts);
    }
    // The old states are held by pointer and the new ones are read here, after reopening. Rooms
    // are found again by point, since their indexes and ids need not be the same.
    const std::pair<const FloorState*, FloorState> floors[] = {
        {&tiledBefore, floorAt(100, 100)},
        {&innerBefore, floorAt(600, 500, 100, 100)},
        {&patternBefore, floorAt(1700, 300)},
    };
    for (const auto& [before, after] : floors) {
        SCOPED_TRACE(before->products.join(' ').toStdString());
        EXPECT_EQ(after.shown, before->shown);
        EXPECT_EQ(after.products, before->products);
        EXPECT_EQ(after.counts, before->counts);
        EXPECT_EQ(after.areas, before->areas);
        // A covered floor is settled by the checks above; the tiling values below are compared
        // only for floors in the scene.
        if (!before->shown)
            continue;
        EXPECT_TRUE(after.textured);
        EXPECT_DOUBLE_EQ(after.texWidth, before->texWidth);
        EXPECT_DOUBLE_EQ(after.texHeight, before->texHeight);
        EXPECT_DOUBLE_EQ(after.angle, before->angle);
        EXPECT_EQ(after.spliceType, before->spliceType);
    }
    EXPECT_EQ(bill(), billBefore);

    // The reopened design saves to the same file.
    const QString again = save("again.xml");
    QFile second(again);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(second.readAll()).toStdString(), QString::fromUtf8(firstBytes).toStdString());
}

TEST_F(MaterialRoundTrip, AnOlderFileWithoutBandsOpensAsBeforeAndFailuresAreListed)
{
    const QString paper = product("3300011", "墙纸", Qt::yellow);
    const QString skirting = product("3300012", "踢脚线", Qt::darkGray, ",\"height\":\"80\"");
    const QString tile = product("3300013", "墙地砖", Qt::darkRed, ",\"spec\":\"600*600\"");
    // This product is never created, so neither picture nor description exists at the path.
    const QString missing = files.filePath("model/3300019/3300019.jpg");
    // A product whose picture is not a picture.
    const QString broken = product("3300014", "墙纸", Qt::blue);
    {
        // Truncating replaces the valid picture while the description beside it stays, so only the
        // picture of this product is unreadable.
        QFile garbage(broken);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
        garbage.write("not a picture");
    }
    // An older file: no offsets, no bands. A skirting line stored as a face's list is that
    // face's own material; a missing picture leaves its face bare and is listed.
    const QByteArray text =
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<TessalyProject>\n"
        "<Wall><startPoint x=\"0\" y=\"0\"/><endPoint x=\"400\" y=\"0\"/>"
        "<WallMaterial Face=\"1;2\" Type=\"0;0\" matPath=\"" +
        skirting.toUtf8() + ",;" + paper.toUtf8() +
        ",\" texWidth=\"40;50\" texHeight=\"8;60\" angle=\"0;0\"/></Wall>\n"
        "<Wall><startPoint x=\"0\" y=\"500\"/><endPoint x=\"400\" y=\"500\"/>"
        "<WallMaterial Face=\"1;2\" Type=\"0;2\" matPath=\"" +
        missing.toUtf8() + ",;" + tile.toUtf8() + "," + missing.toUtf8() +
        ",\" texWidth=\"40;50\" texHeight=\"8;60\" angle=\"0;0\"/></Wall>\n"
        "<Wall><startPoint x=\"0\" y=\"900\"/><endPoint x=\"400\" y=\"900\"/>"
        "<WallMaterial Face=\"1;2\" Type=\"0;0\" matPath=\"" +
        broken.toUtf8() + ",;\" texWidth=\"40;50\" texHeight=\"8;60\" angle=\"0;0\"/></Wall>\n"
        "</TessalyProject>\n";
    // In the text above, semicolons separate the two faces and commas the products of one face.
    // The second wall's matPath therefore gives face 1 the missing picture, and face 2 the tile
    // followed by the missing picture, with Type 0 and 2.
    const QString path = files.filePath("old.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closed before reopening, so that the whole text is on disk when it is read by path.
    file.close();

    reopen(path);
    // Walls are taken by index from here on, in the order of the file, so the count must be right
    // first.
    ASSERT_EQ(house->walls.size(), 3);
    const CWall* first = house->walls[0];
    EXPECT_EQ(texName(first->faceMaterial[0]).section(',', 0, 0), skirting);
    // The skirting product came in as the face's list, so it covers the face and gives no band
    // height.
    EXPECT_EQ(first->skirtingHeight[0], 0);
    EXPECT_DOUBLE_EQ(first->texOffset[0], 0.0);
    // The list "40;50" is split by face: 40 for index 0 and 50 for index 1.
    EXPECT_DOUBLE_EQ(first->texWidth[0], 40.0);
    EXPECT_DOUBLE_EQ(first->texWidth[1], 50.0);
    const CWall* second = house->walls[1];
    EXPECT_FALSE(second->faceMaterial[0].hasTexture);
    // The pattern side keeps its one readable product.
    ASSERT_EQ(second->faceProducts[1].size(), 1);
    EXPECT_EQ(second->faceProducts[1].first().id, QStringLiteral("3300013"));

    // The broken picture's face is bare and its product stays out of the bill.
    EXPECT_FALSE(house->walls[2]->faceMaterial[0].hasTexture);
    EXPECT_TRUE(house->walls[2]->faceProducts[0].isEmpty());
    for (const MaterialInfo& m : house->surfaceBill.items())
        EXPECT_NE(m.id, QStringLiteral("3300014"));

    const QStringList failures = StoredMaterials::takeFailures();
    // One entry per unreadable picture, in wall and face order: the missing one on both faces of
    // the second wall, then the broken one. The empty face 2 of the third wall adds nothing. Walls
    // and faces are counted from 1 in the messages, so walls[1] is reported as 墙 2.
    ASSERT_EQ(failures.size(), 3) << failures.join('\n').toStdString();
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("墙 2 第 1 面"))) << failures[0].toStdString();
    EXPECT_TRUE(failures[0].contains(missing));
    EXPECT_TRUE(failures[1].startsWith(QStringLiteral("墙 2 第 2 面"))) << failures[1].toStdString();
    EXPECT_TRUE(failures[2].startsWith(QStringLiteral("墙 3 第 1 面"))) << failures[2].toStdString();
    EXPECT_TRUE(failures[2].contains(broken));
    // Taking the failures hands them over and empties the list, so a second call finds none.
    EXPECT_TRUE(StoredMaterials::takeFailures().isEmpty());
}
