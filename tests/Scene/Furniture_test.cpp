/*
 * Takes a CFurniture piece through construction, placement, copying, shadow data and loading from
 * a binary record. Many checks compare doubles exactly, because the expected numbers come from the
 * same simple arithmetic; results of a rotation get a tolerance where they should be near 0 or -1.
 * Model use counts live in the global g_modelUseCounts, which setModelPath and copying raise and
 * readRecord leaves alone. The record tests build raw bytes with record(), pass them through a
 * temporary file in readFrom() and inspect the piece afterwards.
 */
#include "Scene/Furniture.h"

#include "Scene/ObjectType.h"
#include "platform/WorkingFolder.h"
#include "mesh/tModel.h"

#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

class FurnitureTest : public ::testing::Test
{
protected:
    // The counts outlive a piece, so entries left by one test would upset exact expectations in
    // the next, such as the total of 2 for chair.3ds.
    void SetUp() override { g_modelUseCounts.clear(); }
    void TearDown() override { g_modelUseCounts.clear(); }

    // A 20 x 50 x 10 box of two triangles' worth of positions, x 10..30, y 0..50, z -5..5.
    static void giveMesh(CFurniture& piece)
    {
        // Three corners are enough to span the box. The low x is 10 rather than 0, so a size taken
        // from the maximum alone would give 30 instead of 20.
        piece.vertices = {10, 0, -5, 30, 50, 5, 10, 50, 5};
        piece.normals = {0, 1, 0, 0, 1, 0, 0, 1, 0};
    }
};

TEST_F(FurnitureTest, ConstructionGivesFurnitureIdentityAndDefinedPlacement)
{
    CFurniture piece;
    EXPECT_EQ(piece.getCategory(), 11114);
    EXPECT_EQ(piece.getKind(), 19);
    EXPECT_TRUE(piece.getModelPath().isEmpty());
    EXPECT_EQ(piece.drawModel, nullptr);
    EXPECT_EQ(piece.room, nullptr);
    EXPECT_FALSE(piece.shadowsEnabled);
    // Placement fields start at 0.
    for (double v : {piece.x, piece.y, piece.z, piece.angle, piece.elevation, piece.depth, piece.width, piece.height})
        EXPECT_EQ(v, 0.0);
    EXPECT_EQ(piece.planX, 0);
    EXPECT_EQ(piece.planZ, 0);
    // The cache starts as the rotation by 0 degrees: cosines at indices 0 and 3, a negated sine at
    // index 1.
    EXPECT_EQ(piece.rotationCache[0], 1.0);
    EXPECT_EQ(piece.rotationCache[1], 0.0);
    EXPECT_EQ(piece.rotationCache[3], 1.0);
    // Misses even at the piece's own plan position.
    EXPECT_FALSE(piece.hitTest(0, 0));
}

TEST_F(FurnitureTest, ModelPathIsTakenOnceAndEveryCallCountsAUse)
{
    CFurniture a;
    a.setModelPath(QStringLiteral("./model/1/chair.3ds"));
    // The second path is not stored, yet its counter still goes up, so the counts record calls and
    // not the paths that pieces hold.
    a.setModelPath(QStringLiteral("./model/2/table.3ds"));
    EXPECT_EQ(a.getModelPath(), QStringLiteral("./model/1/chair.3ds"));
    EXPECT_EQ(g_modelUseCounts.value(QStringLiteral("./model/2/table.3ds")), 1);

    CFurniture b;
    b.setModelPath(QStringLiteral("./model/1/chair.3ds"));
    // The number after the tab belongs to the path, not the piece: one call on a and one on b make
    // both lines show 2.
    EXPECT_EQ(a.usageLine(), QStringLiteral("Furniture:./model/1/chair.3ds\t2"));
    EXPECT_EQ(b.usageLine(), QStringLiteral("Furniture:./model/1/chair.3ds\t2"));
    CFurniture none;
    EXPECT_EQ(none.usageLine(), QStringLiteral("Furniture:\t0"));
}

TEST_F(FurnitureTest, CatalogueScaleComesFromTheAttributeOrIs100)
{
    struct Case {
        const char* value;  // null: attribute missing
        float scale;
    };
    // Only a positive number is taken as the scale; zero, negative, unreadable and missing values
    // fall back to 100.
    for (const Case& c : {Case{"150", 150.0f}, Case{"0", 100.0f}, Case{"-5", 100.0f}, Case{"abc", 100.0f},
                          Case{nullptr, 100.0f}}) {
        SCOPED_TRACE(c.value ? c.value : "(missing)");
        CFurniture piece;
        giveMesh(piece);
        QMap<QString, QString> attributes;
        attributes.insert(QStringLiteral("name"), QStringLiteral("椅子"));
        if (c.value)
            attributes.insert(QStringLiteral("99scale"), QString::fromLatin1(c.value));
        piece.setAttributes(attributes);
        piece.applyCatalogueScale();
        EXPECT_EQ(piece.modelScale, c.scale);
        // Index 3 is the x of the second corner, 30. The factor is applied as it stands, not as a
        // percentage: "150" gives 4500 and the fallback gives 3000.
        EXPECT_EQ(piece.vertices[3], 30.0f * c.scale);
        EXPECT_EQ(piece.attributes(), attributes);
    }
}

TEST_F(FurnitureTest, ElevationPlacesTheCentreAndTheTransformFollowsThePlacement)
{
    CFurniture piece;
    // The size and elevation setters return the previous value, here the initial 0.
    EXPECT_EQ(piece.setHeight(80.0), 0.0);
    EXPECT_EQ(piece.setElevation(30.0), 0.0);
    // The centre is the elevation plus half the height: 30 + 80 / 2 = 70.
    EXPECT_EQ(piece.y, 70.0);
    EXPECT_EQ(piece.setHeight(100.0), 80.0);
    // setHeight does not move the centre. It stays at 70, although 30 + 100 / 2 would be 80, until
    // setElevation runs again.
    EXPECT_EQ(piece.y, 70.0);
    EXPECT_EQ(piece.setWidth(40.0), 0.0);
    EXPECT_EQ(piece.setDepth(60.0), 0.0);
    EXPECT_EQ(piece.setElevation(5.0), 30.0);
    // Height goes first because setElevation reads it to work out y; the other order would leave y
    // based on the height of 100.
    piece.setHeight(80.0);
    piece.setElevation(30.0);
    piece.setPlanPosition(120.0, -40.0);
    piece.setAngle(30.0);

    piece.updateTransform();
    EXPECT_EQ(piece.positionX(), 120.0f);
    // The transform sits 2 above the piece's y of 70.
    EXPECT_EQ(piece.positionY(), 72.0f);
    EXPECT_EQ(piece.positionZ(), -40.0f);
    EXPECT_EQ(piece.rotationY(), 30.0f);
    EXPECT_EQ(piece.scale().x, 200.0f);
    EXPECT_EQ(piece.scale().y, 200.0f);
    EXPECT_EQ(piece.scale().z, 200.0f);

    // Spoiling y shows that syncFromTransform restores it from the transform, taking the 2 off
    // again: 72 - 2 = 70.
    piece.y = 0.0;
    piece.syncFromTransform();
    EXPECT_EQ(piece.y, 70.0);
    double p[3];
    piece.getPosition(p);
    EXPECT_EQ(p[0], 120.0);
    EXPECT_EQ(p[1], 70.0);
    EXPECT_EQ(p[2], -40.0);
}

TEST_F(FurnitureTest, PlanPositionsTruncateTowardZero)
{
    CFurniture piece;
    piece.setPlanPosition(-10.7, 20.9);
    // Rounding down would give -11 here.
    EXPECT_EQ(piece.planX, -10);
    EXPECT_EQ(piece.planZ, 20);
    int out[2];
    piece.planPoint(out);
    EXPECT_EQ(out[0], -10);
    EXPECT_EQ(out[1], 20);
    // Values no int holds stay defined.
    piece.setPlanPosition(1e300, std::nan(""));
    // Too large a value is clamped to the largest int, and NaN becomes 0.
    EXPECT_EQ(piece.planX, 2147483647);
    EXPECT_EQ(piece.planZ, 0);
}

TEST_F(FurnitureTest, RotationCacheAndPlanPointTurns)
{
    CFurniture piece;
    piece.setPlanPosition(100.0, 100.0);
    EXPECT_EQ(piece.setRotationAngle(90.0), 0.0);
    // This is 90 degrees in radians at float precision, about 4.4e-8 above the double value of pi
    // / 2. That excess is why the cosine below is about -4.4e-8 and not nearly 0.
    const double r = 1.5707963705062866;
    EXPECT_EQ(piece.rotationCache[0], std::cos(r));
    EXPECT_EQ(piece.rotationCache[1], -std::sin(r));
    EXPECT_EQ(piece.rotationCache[2], std::sin(r));
    EXPECT_NEAR(piece.rotationCache[1], -1.0, 1e-12);
    EXPECT_NEAR(piece.rotationCache[3], -4.4e-8, 1e-9);
    double row[2];
    piece.rotationRow2(row);
    EXPECT_EQ(row[0], std::sin(r));
    int out[2];
    // The point lies 10 to the right of the piece's position 100, 100. The offset (10, 0) turns
    // into (0, -10), giving 100, 90.
    piece.rotatePlanPoint(out, 110, 100);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[1], 90);
    // setAngle leaves the cache alone.
    piece.setAngle(0.0);
    EXPECT_NEAR(piece.rotationCache[1], -1.0, 1e-12);
}

TEST_F(FurnitureTest, CopyStandsFiftyFurtherWithTheSourcesSizesAndOneMoreUse)
{
    CFurniture src;
    src.setModelPath(QStringLiteral("m.3ds"));
    giveMesh(src);
    src.setPosition(100.0f, 0.0f, 200.0f);
    // Written directly, so the source's own y is not updated; the copy has to work out its y from
    // this elevation and the box height.
    src.elevation = 12.0;
    src.angle = 45.0;
    src.usageItems.append(MaterialInfo());

    CFurniture copy;
    // Switched on first so that the false after copying shows that copyFrom overwrites the flag.
    copy.setShadowsEnabled(true);
    copy.copyFrom(src);
    EXPECT_EQ(copy.getModelPath(), QStringLiteral("m.3ds"));
    EXPECT_EQ(g_modelUseCounts.value(QStringLiteral("m.3ds")), 2);
    EXPECT_EQ(copy.x, 150.0);
    EXPECT_EQ(copy.z, 250.0);
    EXPECT_EQ(copy.planX, 150);
    EXPECT_EQ(copy.planZ, 250);
    // Height from the box's y size, width from its z size, depth from its x size.
    EXPECT_EQ(copy.height, 50.0);
    EXPECT_EQ(copy.width, 10.0);
    EXPECT_EQ(copy.depth, 20.0);
    EXPECT_EQ(copy.y, 12.0 + 25.0);
    EXPECT_EQ(copy.angle, 45.0);
    EXPECT_FALSE(copy.shadowsEnabled);
    // 37 plus the offset of 2, so copyFrom has already updated the transform without a separate
    // call.
    EXPECT_EQ(copy.positionY(), 39.0f);
    EXPECT_EQ(copy.usageItems.size(), 1);

    // The copy constructor makes the same piece but keeps its own (empty) bill items.
    CFurniture constructed(src);
    EXPECT_EQ(constructed.x, 150.0);
    EXPECT_EQ(constructed.height, 50.0);
    EXPECT_EQ(g_modelUseCounts.value(QStringLiteral("m.3ds")), 3);
    EXPECT_TRUE(constructed.usageItems.isEmpty());
}

TEST_F(FurnitureTest, APieceWithoutModelCacheModelDrawsNothing)
{
    CFurniture piece;
    piece.setHeight(80.0);
    // A height alone does not make a piece drawable while drawModel is still null.
    EXPECT_FALSE(piece.drawInRegion(0, nullptr));
    EXPECT_FALSE(piece.regionDrawn);
    // Nothing is compared here; the test only needs draw() to return.
    piece.draw();
}

TEST_F(FurnitureTest, ShadowSwitchStoresTheFlagAndComputesFaceData)
{
    CFurniture piece;
    tModel* model = piece.createModel();
    t3DObject mesh;
    mesh.setName("Seat");
    mesh.vertexCount = 4;
    mesh.vertices = t3DObject::newVectorArray(4);
    mesh.vertices[1] = CVector3(1, 0, 0);
    mesh.vertices[2] = CVector3(1, 0, 1);
    mesh.vertices[3] = CVector3(0, 0, 1);
    mesh.faceCount = 2;
    mesh.faces = t3DObject::newFaceArray(2);
    // The two triangles split a flat unit square along the diagonal from vertex 0 to vertex 2,
    // which is the edge they share.
    const int faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int f = 0; f < 2; ++f)
        std::memcpy(mesh.faces[f].vertexIndex, faces[f], sizeof faces[f]);
    model->objects.push_back(mesh);
    // The count is kept apart from the vector's size, so push_back alone does not raise it.
    model->objectCount = 1;

    piece.setShadowsEnabled(true);
    EXPECT_TRUE(piece.shadowsEnabled);
    // The square lies in the x-z plane, so its normal runs along y and this component cannot be 0
    // once the plane is computed.
    EXPECT_NE(model->objects[0].faces[0].plane[1], 0.0f);
    // The third edge of face 0 runs from vertex 2 back to 0. Neighbours are numbered from 1, so 2
    // means the face at index 1.
    EXPECT_EQ(model->objects[0].faces[0].neighbour[2], 2);
    piece.setShadowsEnabled(false);
    EXPECT_FALSE(piece.shadowsEnabled);
    EXPECT_EQ(piece.shadowCachePosition.x, CObject::noShadowCache);
}

// ---- Element records ----

std::string record(double x, double y, double z, double angle, std::int32_t length, const std::string& path)
{
    // Layout: eight doubles, a 32-bit path length at byte 64, then the path without a terminator.
    // The length is a separate argument so that a test can make it disagree with the path.
    std::string out;
    auto put = [&out](const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); };
    for (double v : {x, y, z, angle, 10.0, 20.0, 30.0, 40.0})
        put(&v, 8);
    put(&length, 4);
    out += path;
    return out;
}

bool readFrom(CFurniture& piece, const std::string& bytes)
{
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // A stream must be repositioned between writing and reading, and the record starts at byte 0.
    std::rewind(f);
    const bool ok = piece.readRecord(f);
    std::fclose(f);
    return ok;
}

TEST_F(FurnitureTest, RecordsReadPlacementAndPathUnderTheWorkingFolder)
{
    const QString saved = g_currentDir;
    g_currentDir = QStringLiteral("/work/folder");
    CFurniture piece;
    const std::string path = "/model/12/chair.3dm";
    ASSERT_TRUE(readFrom(piece, record(10.5, 20.0, -30.9, 90.0, std::int32_t(path.size()), path)));
    // The folder is put in front of the stored path, and the .3dm ending becomes .3ds.
    EXPECT_EQ(piece.getModelPath(), QStringLiteral("/work/folder/model/12/chair.3ds"));
    EXPECT_EQ(piece.x, 10.5);
    EXPECT_EQ(piece.planX, 10);
    EXPECT_EQ(piece.planZ, -30);
    EXPECT_EQ(piece.angle, 90.0);
    // Unlike setAngle, reading a record also refreshes the rotation cache.
    EXPECT_NEAR(piece.rotationCache[1], -1.0, 1e-12);
    EXPECT_EQ(piece.elevation, 10.0);
    EXPECT_EQ(piece.depth, 20.0);
    EXPECT_EQ(piece.width, 30.0);
    EXPECT_EQ(piece.height, 40.0);
    // Reading counts no use.
    EXPECT_TRUE(g_modelUseCounts.isEmpty());

    struct Bad {
        const char* what;
        std::string bytes;
    };
    const std::string long1024(1024, 'a');
    // Each record breaks one rule. Cutting at 30 bytes ends inside the fourth double, and the last
    // path has its correct length of 17, so its content alone causes the refusal.
    const std::vector<Bad> bad = {
        {"length that does not fit", record(1, 2, 3, 0, 1024, long1024)},
        {"negative length", record(1, 2, 3, 0, -1, "")},
        {"path shorter than its length", record(1, 2, 3, 0, 50, "/model/x.3ds")},
        {"record cut in the numbers", record(1, 2, 3, 0, 4, "/a/b").substr(0, 30)},
        {"path leaving the working folder", record(1, 2, 3, 0, 17, "/../../etc/passwd")},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        CFurniture other;
        // A marker value: a failed read must leave the piece untouched, even when the numbers
        // before the fault were readable.
        other.x = 99.0;
        EXPECT_FALSE(readFrom(other, b.bytes));
        EXPECT_EQ(other.x, 99.0);
        EXPECT_TRUE(other.getModelPath().isEmpty());
    }
    // 1023 characters is the longest accepted path, one less than the refused 1024.
    const std::string longest(1023, 'b');
    CFurniture fits;
    EXPECT_TRUE(readFrom(fits, record(1, 2, 3, 0, 1023, longest)));
    g_currentDir = saved;
}

} // namespace
