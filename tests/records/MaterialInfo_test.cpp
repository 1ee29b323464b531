/*
 * Checks the helpers and the value type that describe one product: the category tests, the path of
 * the description file that belongs to a model, and the starting values and copying of
 * MaterialInfo. The tests are independent of each other and touch no files, since the path
 * function is only checked on text.
 */
#include "records/MaterialInfo.h"

#include <gtest/gtest.h>

#include <new>

TEST(MaterialInfo, CategoryTestsCompareWholeWords)
{
    struct Case {
        const char* category;
        bool material, window, door, furniture;
    };
    // A category belongs to one group at most, and some belong to none, such as 木板. The later rows
    // hold a group's word with a blank beside it, cut short or with more characters after it, and
    // must match nothing.
    const Case cases[] = {
        {"地板", true, false, false, false},
        {"墙地砖", true, false, false, false},
        {"墙纸", true, false, false, false},
        {"窗", false, true, false, false},
        {"门", false, false, true, false},
        {"家具", false, false, false, true},
        {"木板", false, false, false, false},
        {"踢脚线", false, false, false, false},
        {" 地板", false, false, false, false},
        {"墙纸 ", false, false, false, false},
        {"地", false, false, false, false},
        {"地板砖", false, false, false, false},
        {"窗户", false, false, false, false},
        {"", false, false, false, false},
    };
    for (const Case& c : cases) {
        const QString category = QString::fromUtf8(c.category);
        SCOPED_TRACE(c.category);
        EXPECT_EQ(isMaterialCategory(category), c.material);
        EXPECT_EQ(isWindowCategory(category), c.window);
        EXPECT_EQ(isDoorCategory(category), c.door);
        EXPECT_EQ(isFurnitureCategory(category), c.furniture);
    }
}

TEST(MaterialInfo, DescriptionPathBesideTheModel)
{
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"./model/1234567/Chair.3DS", "./model/1234567/chair.json"},
        {".\\model\\1234567\\Tile.JPG", "./model/1234567/tile.json"},
        {"chair.3ds", "chair.3ds/chair.json"},
        {"./model/9/a.png", "./model/9/a.png"},
        {"./Model/ABC/Pic.jpg", "./Model/ABC/pic.json"},  // the folder keeps its case
        {"/abs/x.3ds.jpg", "/abs/x.json.json"},            // every occurrence is replaced
        {"./model/9/", "./model/9/"},
        {"", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(jsonPathFromModelPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected));
    }
}

TEST(MaterialInfo, NumbersStartAtZero)
{
    alignas(MaterialInfo) unsigned char storage[sizeof(MaterialInfo)];
    // Filling the storage with a non-zero pattern makes a number that the constructor leaves unset
    // show up, where fresh memory might happen to hold zero.
    std::fill(storage, storage + sizeof storage, 0x5A);
    // Written without parentheses, this default-initialises the object, so the zeros have to come
    // from the class itself.
    auto* info = new (storage) MaterialInfo;
    EXPECT_EQ(info->area, 0.0);
    EXPECT_EQ(info->count, 0);
    EXPECT_EQ(info->width, 0.0);
    EXPECT_EQ(info->height, 0.0);
    EXPECT_EQ(info->length, 0.0);
    EXPECT_EQ(info->position, 0);
    EXPECT_EQ(info->picphylen, 0.0);
    EXPECT_EQ(info->picphywid, 0.0);
    EXPECT_EQ(info->spliceType, 0);
    EXPECT_TRUE(info->id.isEmpty());
    EXPECT_TRUE(info->productUnit.isEmpty());
    // An object built by placement new is not destroyed automatically, so its strings are released
    // by hand; the storage itself belongs to the stack.
    info->~MaterialInfo();
}

TEST(MaterialInfo, CopiesAreIndependentAndComplete)
{
    MaterialInfo a;
    const QString texts[14] = {"1", "c", "n", "cat", "f", "b", "s", "m", "st", "col", "9.5", "8", "u", "pu"};
    QString* fields[14] = {&a.id, &a.customcode, &a.name, &a.categoryname, &a.filePath,
                           &a.brandname, &a.spec, &a.material, &a.stylename, &a.color,
                           &a.price, &a.memberPrice, &a.unit, &a.productUnit};
    for (int i = 0; i < 14; ++i)
        *fields[i] = texts[i];
    a.area = 1.5;
    a.count = 3;
    a.width = 600;
    a.height = 10;
    a.length = 300;
    a.position = 4;
    a.picphylen = 800;
    a.picphywid = 400;
    a.spliceType = -1;

    // One copy is made by assignment and one by the copy constructor, and both go through the same
    // checks.
    MaterialInfo b;
    b = a;
    MaterialInfo c(a);
    for (const MaterialInfo* copy : {&b, &c}) {
        EXPECT_EQ(copy->id, "1");
        EXPECT_EQ(copy->customcode, "c");
        EXPECT_EQ(copy->filePath, "f");
        EXPECT_EQ(copy->memberPrice, "8");
        EXPECT_EQ(copy->productUnit, "pu");
        EXPECT_EQ(copy->area, 1.5);
        EXPECT_EQ(copy->count, 3);
        EXPECT_EQ(copy->width, 600);
        EXPECT_EQ(copy->height, 10);
        EXPECT_EQ(copy->length, 300);
        EXPECT_EQ(copy->position, 4);
        EXPECT_EQ(copy->picphylen, 800);
        EXPECT_EQ(copy->picphywid, 400);
        EXPECT_EQ(copy->spliceType, -1);
    }
    b.count = 10;
    b.name = "changed";
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(a.name, "n");
}
