/*
 * Exercises CHomeObject without any GL context: identity codes, transform values, the lazily made
 * bounding box, plan corners, scaling and copying, and then the shared texture id table.
 * MeshObject and blockVertices supply small meshes whose results can be worked out by hand. Making
 * a box for furniture also moves its mesh to be centred on the origin, so the order of box queries
 * and vertex reads matters. Copies own their streams and model but share one texture table, whose
 * share count tells how many handles are left.
 */
#include "MeshFixtures.h"
#include "Scene/AxisAlignedBox.h"

#include <gtest/gtest.h>

#include <cmath>

using fixtures::blockVertices;
using fixtures::MeshObject;

namespace {

// The value both shadow cache fields hold while nothing is cached, in a new object and again after
// clearShadowCache.
const VECTOR3D noCache(-1.1f, -1.1f, -1.1f);

// The expected list sets how many values are read, so actual must point to at least that many
// floats.
void expectCorners(const float* actual, std::vector<float> expected)
{
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "value " << i;
}

// A wall or slab that reports its own corner points.
class CornerObject : public MeshObject
{
public:
    using MeshObject::MeshObject;

protected:
    bool planCornerPoints(float out[8]) const override
    {
        // A 300 by 24 rectangle, quite unlike the small block used as the mesh, so the result
        // shows which source the corners came from.
        const float corners[8] = {0, 0, 300, 0, 300, 24, 0, 24};
        std::copy(corners, corners + 8, out);
        return true;
    }
};

} // namespace

TEST(Object, NewObject)
{
    CHomeObject object;
    EXPECT_EQ(object.position(), VECTOR3D(0, 0, 0));
    EXPECT_EQ(object.rotation(), VECTOR3D(0, 0, 0));
    // The scale vector starts at zero while modelScale, checked below, starts at 1; the two are
    // separate values.
    EXPECT_EQ(object.scale(), VECTOR3D(0, 0, 0));
    EXPECT_EQ(object.shadowCachePosition, noCache);
    EXPECT_EQ(object.shadowCacheRotation, noCache);
    EXPECT_EQ(object.box, nullptr);
    EXPECT_EQ(object.model, nullptr);
    EXPECT_EQ(object.modelReader, nullptr);
    EXPECT_TRUE(object.vertices.empty() && object.normals.empty() && object.texCoords.empty());
    EXPECT_TRUE(object.indexLists.empty());
    EXPECT_TRUE(object.textureIds.isNull());
    EXPECT_EQ(object.textureCount, 0);
    EXPECT_EQ(object.copyCount, 0);
    EXPECT_FALSE(object.materialApplied);
    EXPECT_FALSE(object.buffersBuilt);
    EXPECT_EQ(object.modelScale, 1.0f);
}

TEST(Object, IdentityCodes)
{
    MeshObject floor(CategoryBuildingElement, KindFloor);
    MeshObject chair(CategoryFurniture, KindFurniture);
    CHomeObject copy;
    // setType always makes furniture.
    copy.setType(ObjectTypePair{CategoryBuildingElement, 19});
    EXPECT_EQ(copy.getCategory(), CategoryFurniture);
    EXPECT_EQ(copy.getKind(), 19);
    // The two kinds share one number, so a kind identifies an object only together with its
    // category.
    EXPECT_EQ(floor.getKind(), chair.getKind());
    EXPECT_NE(floor.getCategory(), chair.getCategory());
    EXPECT_EQ(chair.getType()->category, CategoryFurniture);

    CHomeObject typed(ObjectTypePair{CategoryBuildingElement, KindDoor});
    // The constructor follows the same rule as setType: it takes the kind from the pair and
    // ignores the building element category.
    EXPECT_EQ(typed.getCategory(), CategoryFurniture);
    EXPECT_EQ(typed.getKind(), KindDoor);
}

TEST(Object, TransformAccessors)
{
    CHomeObject object;
    object.setPosition(1, 2, 3);
    object.setPositionY(5);
    EXPECT_EQ(object.position(), VECTOR3D(1, 5, 3));
    // The returned pointer leads to the stored rotation itself, so writing through it turns the
    // object.
    VECTOR3D* stored = object.setRotation(VECTOR3D(0, 45, 0));
    stored->y = 90;
    EXPECT_EQ(object.rotationY(), 90.0f);
}

TEST(Object, BoxIsMadeOnFirstUse)
{
    MeshObject chair(CategoryFurniture, KindFurniture);
    // The block is off centre in each direction: its middle is (20, 25, 0).
    chair.vertices = blockVertices(10, 30, 0, 50, -5, 5);
    EXPECT_FLOAT_EQ(chair.boxWidth(), 20);
    CAxisAlignedBox* first = chair.box.get();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(chair.boxHeight(), 50);
    EXPECT_FLOAT_EQ(chair.boxDepth(), 10);
    EXPECT_EQ(chair.boxCenter(), VECTOR3D(0, 0, 0));
    // The later queries reuse the first box instead of making a new one.
    EXPECT_EQ(chair.box.get(), first);
    // The first computation moved the mesh.
    EXPECT_FLOAT_EQ(chair.vertices[0], -10);

    EXPECT_NE(chair.rebuildBoundingBox(), nullptr);
    // Rebuilding from the mesh that is already centred gives the same size.
    EXPECT_FLOAT_EQ(chair.boxWidth(), 20);
}

TEST(Object, FootprintOfTurnedFurniture)
{
    MeshObject chair(CategoryFurniture, KindFurniture);
    chair.vertices = blockVertices(-20, 20, 0, 10, -10, 10);
    chair.setRotation(0, 90, 0);
    chair.setPosition(100, 0, 50);

    float box[8];
    chair.boxFootprint(box);
    // The footprint lists x, z pairs from the box alone, without rotation or position, starting at
    // low x and high z and going round by way of high x.
    expectCorners(box, {-20, 10, 20, 10, 20, -10, -20, -10});
    float out[8];
    chair.footprintCorners(out);
    // A quarter turn about y takes (x, z) to (z, -x), and then the position is added: (-20, 10)
    // becomes (10, 20) and then (110, 70).
    expectCorners(out, {110, 70, 110, 30, 90, 30, 90, 70});
}

TEST(Object, WallsAndSlabsGiveTheirOwnCorners)
{
    struct Case {
        int category;
        int kind;
        bool own;
    };
    // An object's own corners count only for building elements that are walls or floors. A room
    // floor is a building element too but uses its box, and the furniture row has the same kind
    // number as the floor, so the category has to be tested as well.
    const Case cases[] = {
        {CategoryBuildingElement, KindWall, true},
        {CategoryBuildingElement, KindFloor, true},
        {CategoryFurniture, KindFurniture, false},
        {CategoryBuildingElement, KindRoomFloor, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.kind);
        CornerObject object(c.category, c.kind);
        object.vertices = blockVertices(-1, 1, -1, 1, -2, 2);
        float out[8];
        object.footprintCorners(out);
        if (c.own)
            expectCorners(out, {0, 0, 300, 0, 300, 24, 0, 24});
        else
            expectCorners(out, {-1, 2, 1, 2, 1, -2, -1, -2});
    }
}

TEST(Object, BoxCorners)
{
    MeshObject table(CategoryFurniture, KindFurniture);
    table.vertices = blockVertices(-2, 2, 0, 6, -1, 1);
    // Added to the centred block, this gives x 8..12, y 17..23 and z 29..31. The four lower
    // corners come first, then the four upper ones in the same order.
    table.setPosition(10, 20, 30);
    float out[24];
    table.boxCorners(out);
    // Re-centred in y: the box spans -3..3.
    expectCorners(out, {8, 17, 31, 12, 17, 31, 12, 17, 29, 8, 17, 29,
                        8, 23, 31, 12, 23, 31, 12, 23, 29, 8, 23, 29});

    // A wall gives its first eight positions; a short stream is padded with zeros.
    MeshObject wall(CategoryBuildingElement, KindWall);
    wall.vertices = {1, 2, 3, 4, 5, 6};
    float wallOut[24];
    // Filled with 99 so that the zeros found afterwards must have been written by the call.
    std::fill(wallOut, wallOut + 24, 99.0f);
    wall.boxCorners(wallOut);
    EXPECT_EQ(std::vector<float>(wallOut, wallOut + 7), (std::vector<float>{1, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(wallOut[23], 0.0f);
    // The wall's corners come straight from its position stream, so no box is made on the way.
    EXPECT_EQ(wall.box, nullptr);
}

TEST(Object, SetScaleScalesStreamsAndModel)
{
    CHomeObject object;
    object.vertices = {1, 2, 3, -4, 5, 6};
    object.normals = {0, 1, 0, 0, 1, 0};
    tModel* model = object.createModel();
    // The object owns the new model; the returned pointer is only for filling it.
    ASSERT_EQ(model, object.model.get());
    fixtures::addMesh(*model, fixtures::makeMesh("seat", {{1, 1, 1}, {2, 3, 4}}, {}));

    // One factor scales the position stream and the model's vertices together. Normals are
    // directions and stay as they are, since scaling them would spoil their unit length.
    object.setScale(2);
    EXPECT_EQ(object.modelScale, 2.0f);
    EXPECT_EQ(object.vertices, (std::vector<float>{2, 4, 6, -8, 10, 12}));
    EXPECT_EQ(object.normals, (std::vector<float>{0, 1, 0, 0, 1, 0}));
    const t3DObject& mesh = object.model->objects[0];
    EXPECT_EQ(mesh.vertices[1].x, 4.0f);
    EXPECT_EQ(mesh.vertices[1].y, 6.0f);
    EXPECT_EQ(mesh.vertices[1].z, 8.0f);
}

TEST(Object, CopyGeometry)
{
    auto source = std::make_unique<MeshObject>(CategoryFurniture, KindFurniture);
    source->vertices = {1, 2, 3};
    source->normals = {0, 0, 1};
    source->texCoords = {0.5f, 0.5f};
    source->indexLists[MATERIAL3D()] = {0, 0, 0};
    source->textureIds = CTextureIdTable(4);
    source->textureIds[0] = 7;
    source->textureCount = 1;
    MaterialInfo item;
    item.id = "1001";
    source->usageItems.append(item);
    tModel* model = source->createModel();
    fixtures::addMesh(*model, fixtures::makeMesh("seat", {{1, 1, 1}}, {}));
    model->materials.push_back(std::make_shared<tMaterialInfo>());
    model->materialCount = 1;

    MeshObject first(CategoryFurniture, KindFurniture);
    // Old content of a different length, to show that copying replaces a stream and does not
    // append to it.
    first.vertices = {9, 9, 9, 9, 9, 9};
    first.copyGeometry(*source);
    MeshObject second(CategoryFurniture, KindFurniture);
    second.copyGeometry(*source);

    // The source counts the copies made from it, and each copy receives its own number, so first
    // has 1 and second has 2. Copying thus changes the source too.
    EXPECT_EQ(source->copyCount, 2);
    EXPECT_EQ(first.copyCount, 1);
    EXPECT_EQ(second.copyCount, 2);
    EXPECT_EQ(first.vertices, source->vertices);
    EXPECT_EQ(first.normals, source->normals);
    EXPECT_EQ(first.texCoords, source->texCoords);
    ASSERT_EQ(first.indexLists.size(), 1u);
    EXPECT_EQ(first.indexLists.begin()->second, (std::vector<unsigned int>{0, 0, 0}));
    ASSERT_EQ(first.usageItems.size(), 1);
    EXPECT_EQ(first.usageItems[0].id, "1001");

    // The texture table is shared, not duplicated.
    EXPECT_EQ(first.textureIds, source->textureIds);
    // Three handles share the table: the source and its two copies.
    EXPECT_EQ(first.textureIds.shareCount(), 3);
    EXPECT_EQ(first.textureCount, 1);

    // The model is a deep copy without material records.
    ASSERT_NE(first.model, nullptr);
    EXPECT_NE(first.model, source->model);
    ASSERT_EQ(first.model->objects.size(), 1u);
    // Each mesh has its own vertex array. With a shared one, scaling the copy below would also
    // scale the source.
    EXPECT_NE(first.model->objects[0].vertices, source->model->objects[0].vertices);
    EXPECT_EQ(first.model->objects[0].vertices[0].y, 1.0f);
    // The source has one material record, but the copy's count starts again at 0.
    EXPECT_EQ(first.model->materialCount, 0);

    // Streams are independent.
    first.setScale(3);
    EXPECT_EQ(source->vertices, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(source->model->objects[0].vertices[0].x, 1.0f);

    // The last sharers keep the table after the source has gone.
    source.reset();
    EXPECT_EQ(first.textureId(0), 7u);
    EXPECT_EQ(first.textureIds.shareCount(), 2);
    // The table has four entries, so 4 is just past the end; both it and -1 give 0 instead of
    // reading outside.
    EXPECT_EQ(first.textureId(4), 0u);
    EXPECT_EQ(first.textureId(-1), 0u);
}

TEST(Object, CopyOfAnObjectWithoutModel)
{
    MeshObject source(CategoryFurniture, KindFurniture);
    MeshObject copy(CategoryFurniture, KindFurniture);
    copy.copyGeometry(source);
    // The copy gets an empty model even though the source has none, so after a copy a non-null
    // model does not mean that there are meshes.
    ASSERT_NE(copy.model, nullptr);
    EXPECT_TRUE(copy.model->objects.empty());
    EXPECT_TRUE(copy.textureIds.isNull());
}

TEST(Object, NoGLCallsWithoutAContext)
{
    // No context and no GL entry points here: releasing must not touch GL.
    auto object = std::make_unique<CHomeObject>();
    object->buffersBuilt = true;
    // Made-up names that belong to no GL object: the fields merely look like those of an object
    // that has uploaded its streams.
    object->vertexBuffers[0] = 1;
    object->vertexBuffers[1] = 2;
    object->vertexBuffers[2] = 3;
    object->indexBuffers[MATERIAL3D()] = 4;
    object->textureIds = CTextureIdTable(2);
    object->textureIds[0] = 5;
    object->textureCount = 1;
    object->releaseBuffers();
    EXPECT_FALSE(object->buffersBuilt);
    // The object's own records are still cleared without a context, so it does not go on pointing
    // to old buffers.
    EXPECT_TRUE(object->indexBuffers.empty());
    EXPECT_EQ(object->vertexBuffers[0], 0u);
    // The destructor still finds a texture name in its table and must pass over that one as well.
    object.reset();
}

TEST(Object, ShadowCacheReset)
{
    CHomeObject object;
    object.shadowCachePosition = VECTOR3D(1, 2, 3);
    object.shadowCacheRotation = VECTOR3D(0, 90, 0);
    object.clearShadowCache();
    EXPECT_EQ(object.shadowCachePosition, noCache);
    EXPECT_EQ(object.shadowCacheRotation, noCache);
}

TEST(TextureIdTable, SharedStorage)
{
    CTextureIdTable none;
    // A table made without a size has no storage, yet reading it is allowed and gives 0.
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(none.size(), 0);
    EXPECT_EQ(none.at(0), 0u);
    EXPECT_EQ(none.shareCount(), 0);

    CTextureIdTable table(20);
    EXPECT_EQ(table.size(), 20);
    EXPECT_EQ(table.at(19), 0u);
    // Copying a handle shares the storage, so the 42 written through other is read through table.
    CTextureIdTable other = table;
    other[3] = 42;
    EXPECT_EQ(table[3], 42u);
    EXPECT_EQ(table.shareCount(), 2);
    // Gives up only this handle's share; the storage stays with the remaining one.
    other.reset();
    EXPECT_EQ(table.shareCount(), 1);
    // A negative size is taken as 0.
    EXPECT_EQ(CTextureIdTable(-5).size(), 0);
}

// Tables up to the size kept in place and beyond it: every entry starts at 0, keeps its own
// value, is seen through every handle, and at() stops at the end.
TEST(TextureIdTable, EveryEntryOfSmallAndLargeTables)
{
    for (int size : {1, 19, 20, 21, 100}) {
        SCOPED_TRACE(size);
        CTextureIdTable table(size);
        // Taken before anything is written, so the values it reads later prove that the storage is
        // shared and not copied.
        const CTextureIdTable handle = table;
        ASSERT_EQ(table.size(), size);
        for (int i = 0; i < size; ++i)
            EXPECT_EQ(table.at(i), 0u);
        for (int i = 0; i < size; ++i)
            table[i] = GLuint(1000 + i);
        for (int i = 0; i < size; ++i) {
            EXPECT_EQ(handle[i], GLuint(1000 + i));
            EXPECT_EQ(handle.data()[i], GLuint(1000 + i));
        }
        EXPECT_EQ(handle.at(size), 0u);
        EXPECT_EQ(handle.at(-1), 0u);
    }
}
