/*
 * Checks the parts of textures that need no GL: loading a picture, sizing its tile for a product,
 * counting uses and keeping the registry. No test here makes a context current, so textures keep
 * kNoId as their name throughout. A texture from the manager starts with one use, the registry's;
 * a holder adds its own with addRef() and gives it back with release(), and the last release
 * destroys the texture. The tests read a texture after the registry lets go only where they hold a
 * use themselves.
 */
#include "texture/ContextManager.h"
#include "texture/Texture.h"
#include "texture/TextureMan.h"
#include "support/TestPictures.h"
#include "records/MaterialInfo.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

// The manager is declared last, so it is destroyed before the folder. The 16 x 8 picture has
// unequal sides, which would show a swap of width and height.
class TextureManTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_picture = testpictures::writeTwoTone(m_dir.filePath("tile.png"), 16, 8, Qt::red, Qt::blue);
    }

    QTemporaryDir m_dir;
    QString m_picture;
    CTextureMan m_man;
};

// Sizes are in millimetres. The picture size defaults to 0 because only some categories look at
// it.
MaterialInfo product(const QString& category, double length, double width, double picLength = 0,
                     double picWidth = 0)
{
    MaterialInfo p;
    p.categoryname = category;
    p.length = length;
    p.width = width;
    p.picphylen = picLength;
    p.picphywid = picWidth;
    return p;
}

} // namespace

// Tiles take length and width, wallpaper takes its width for both sides, and boards take the
// picture's physical size. A category matches when it contains the known word, and the rest get 50
// x 50.
TEST_F(TextureManTest, TileSizeFollowsTheProductCategory)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        MaterialInfo product;
        int w, h;
    };
    // Millimetres are divided by ten and truncated: 809 gives 80 and 605 gives 60. A tile width of
    // 9 would give 0, so both sides fall back to 50. Wallpaper ignores its length of 10000 in the
    // result, yet a length of 0 still brings the fallback. Boards have no fallback, so 0 stays 0.
    const Case cases[] = {
        {"tiles", product("墙地砖", 800, 600), 80, 60},
        {"tiles truncated", product("墙地砖", 809, 605), 80, 60},
        {"tiles length 0", product("墙地砖", 0, 600), 50, 50},
        {"tiles width below 10 mm", product("墙地砖", 800, 9), 50, 50},
        {"tiles negative", product("墙地砖", -800, 600), 50, 50},
        {"tiles NaN", product("墙地砖", nan, 600), 50, 50},
        {"category containing tiles", product("仿古墙地砖", 300, 300), 30, 30},
        {"wallpaper width for both", product("墙纸", 10000, 530), 53, 53},
        {"wallpaper length 0", product("墙纸", 0, 530), 50, 50},
        {"wallpaper width 0", product("墙纸", 10000, 0), 50, 50},
        {"boards from picture size", product("地板", 900, 100, 1200, 900), 120, 90},
        {"boards without fallback", product("地板", 900, 100, 0, 0), 0, 0},
        {"other category", product("家具", 800, 600, 1200, 900), 50, 50},
        {"empty category", product("", 800, 600, 1200, 900), 50, 50},
    };
    for (const Case& c : cases) {
        CTexture texture;
        ASSERT_EQ(texture.load(m_picture, &c.product), 0) << c.what;
        // No expected size is negative, so a getTileSize() that left its outputs unwritten would
        // fail here.
        double w = -1, h = -1;
        texture.getTileSize(&w, &h);
        EXPECT_EQ(w, c.w) << c.what;
        EXPECT_EQ(h, c.h) << c.what;
    }
}

// The product belongs to one request alone. Wallpaper 530 wide gives 53 x 53, and the next request
// without a product must be back at 50 x 50.
TEST_F(TextureManTest, ARequestIsTiledForTheProductItIsGiven)
{
    CTexture before;
    ASSERT_EQ(before.load(m_picture), 0);
    EXPECT_EQ(before.tileWidth(), 50);
    EXPECT_EQ(before.tileHeight(), 50);

    const MaterialInfo wallpaper = product("墙纸", 10000, 530);
    CTexture* texture = m_man.getTexture(m_picture, &wallpaper);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->tileWidth(), 53);
    EXPECT_EQ(texture->tileHeight(), 53);

    // A request without a product is tiled by default, whatever came before.
    CTexture* plain = m_man.getTexture(m_picture, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->tileWidth(), 50);
    EXPECT_EQ(plain->tileHeight(), 50);
}

// GL takes the bottom row first while QImage stores the top row first, so loading has to flip the
// picture. The bytes of a pixel are red, green, blue, alpha in that order.
TEST_F(TextureManTest, PictureIsKeptInGLLayout)
{
    CTexture texture;
    ASSERT_EQ(texture.load(m_picture), 0);
    const QImage& image = texture.glImage();
    ASSERT_EQ(image.format(), QImage::Format_RGBA8888);
    ASSERT_EQ(image.size(), QSize(16, 8));
    // Bottom row first: the first scan line is the picture's blue bottom.
    const uchar* first = image.constScanLine(0);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[2], 255);
    EXPECT_EQ(first[3], 255);
    const uchar* last = image.constScanLine(7);
    EXPECT_EQ(last[0], 255);
    EXPECT_EQ(last[2], 0);
    EXPECT_EQ(texture.getTextureId(), CTexture::kNoId);
}

// The path is no key for sharing: two requests register two entries, each with a single use.
TEST_F(TextureManTest, EveryRequestMakesANewTexture)
{
    CTexture* a = m_man.getTexture(m_picture);
    CTexture* b = m_man.getTexture(m_picture);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(m_man.textureCount(), 2);
    EXPECT_TRUE(m_man.isRegistered(a));
    EXPECT_TRUE(m_man.isRegistered(b));
    EXPECT_EQ(m_man.pathOf(b), m_picture);
    EXPECT_EQ(a->useCount(), 1);
    EXPECT_EQ(a->path(), m_picture);
    // Without a current context nothing is uploaded.
    EXPECT_EQ(a->getTextureId(), CTexture::kNoId);
}

TEST_F(TextureManTest, UnusablePathsGiveNoTexture)
{
    QFile broken(m_dir.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The content starts with the PNG signature, so the file looks like a picture by its first
    // bytes and fails only on decoding.
    broken.write("\x89PNG\r\n\x1a\n this is not a picture");
    broken.close();
    // An empty path, a missing file, a damaged picture and a folder: getTexture() answers each
    // with nullptr and load() with -1.
    const QString paths[] = {QString(), m_dir.filePath("missing.png"), broken.fileName(), m_dir.path()};
    for (const QString& path : paths) {
        EXPECT_EQ(m_man.getTexture(path), nullptr) << path.toStdString();
        CTexture texture;
        EXPECT_EQ(texture.load(path), -1) << path.toStdString();
    }
    EXPECT_EQ(m_man.textureCount(), 0);
}

// Only the texture with an extra use may be read after releaseAll(); the other one is gone by
// then.
TEST_F(TextureManTest, ReleaseAllDropsOnlyTheRegistryUse)
{
    m_man.releaseAll(); // empty registry: nothing happens
    CTexture* held = m_man.getTexture(m_picture);
    ASSERT_NE(held, nullptr);
    m_man.getTexture(m_picture); // held by the registry alone: destroyed by releaseAll
    EXPECT_EQ(held->addRef(), 2);
    m_man.releaseAll();
    EXPECT_EQ(m_man.textureCount(), 0);
    EXPECT_FALSE(m_man.isRegistered(held));
    EXPECT_EQ(held->useCount(), 1);
    EXPECT_EQ(held->path(), m_picture); // still alive for its holder
    EXPECT_EQ(held->release(), 0);      // the last use destroys it
}

// addRef() and release() both return the count after the change, so a caller can tell a last
// release by the 0.
TEST_F(TextureManTest, UseCountsAddAndRelease)
{
    CTexture* t = m_man.getTexture(m_picture);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->addRef(), 2);
    EXPECT_EQ(t->addRef(), 3);
    EXPECT_EQ(t->release(), 2);
    EXPECT_EQ(t->release(), 1);
    // The registry's use goes last, through the manager.
    m_man.releaseTexture(t);
    EXPECT_EQ(m_man.textureCount(), 0);
}

// The registry gives back only a use of its own. Without that check a second releaseTexture()
// would take the holder's use and destroy the texture under it.
TEST_F(TextureManTest, ReleaseTextureTouchesOnlyRegisteredTextures)
{
    CTexture* registered = m_man.getTexture(m_picture);
    ASSERT_NE(registered, nullptr);
    registered->addRef();

    // A texture made directly starts with no use, so addRef() brings it to 1 and the release() at
    // the end destroys it.
    auto* outsider = new CTexture;
    outsider->addRef();
    m_man.releaseTexture(nullptr);
    m_man.releaseTexture(outsider);
    EXPECT_EQ(outsider->useCount(), 1);
    EXPECT_EQ(m_man.textureCount(), 1);

    m_man.releaseTexture(registered);
    EXPECT_EQ(m_man.textureCount(), 0);
    EXPECT_EQ(registered->useCount(), 1);
    m_man.releaseTexture(registered); // no longer registered: nothing
    EXPECT_EQ(registered->useCount(), 1);

    outsider->release();
    registered->release();
}

// Of two textures with the same path only the earlier leaves the registry. An empty or unknown
// path changes nothing.
TEST_F(TextureManTest, RemoveByPathForgetsTheFirstWithoutReleasing)
{
    const QString other = testpictures::writePlain(m_dir.filePath("other.png"));
    CTexture* first = m_man.getTexture(m_picture);
    CTexture* second = m_man.getTexture(m_picture);
    CTexture* third = m_man.getTexture(other);
    m_man.removeByPath(QString());
    m_man.removeByPath(m_dir.filePath("unknown.png"));
    EXPECT_EQ(m_man.textureCount(), 3);

    m_man.removeByPath(m_picture);
    EXPECT_FALSE(m_man.isRegistered(first));
    EXPECT_TRUE(m_man.isRegistered(second));
    EXPECT_TRUE(m_man.isRegistered(third));
    EXPECT_EQ(first->useCount(), 1);
    // removeByPath() leaves the registry's use in place, so whoever removes the entry has to
    // release it or the texture leaks.
    first->release();
}

// Four threads make 20 requests each, so 80 separate textures must end up registered without one
// being lost or counted wrongly.
TEST_F(TextureManTest, LoaderThreadsRequestTogether)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 20;
    // Sized before the threads start, and each thread appends only to its own list, so the lists
    // need no lock.
    std::vector<std::vector<CTexture*>> got(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // i is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, i] {
            for (int n = 0; n < kEach; ++n) {
                CTexture* t = m_man.getTexture(m_picture);
                t->addRef();
                got[i].push_back(t);
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    // The textures are all still alive here, so equal addresses would mean that one texture was
    // handed out twice.
    QSet<CTexture*> distinct;
    for (const auto& list : got) {
        for (CTexture* t : list) {
            distinct.insert(t);
            // One use is the registry's and the other the requesting thread's.
            EXPECT_EQ(t->useCount(), 2);
        }
    }
    EXPECT_EQ(distinct.size(), kThreads * kEach);
    EXPECT_EQ(m_man.textureCount(), kThreads * kEach);
    // Holders and the registry let go from several threads at once.
    threads.clear();
    // These releases race with releaseAll() below. Whichever side comes last destroys a texture,
    // so nothing may read one from here on.
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            for (CTexture* t : got[i])
                t->release();
        });
    }
    m_man.releaseAll();
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(m_man.textureCount(), 0);
}

// The number given to adjust() picks the step: 1 grows the tile by 5, 2 shrinks it by 5, 3 shifts
// the picture and 4 turns it by a quarter.
TEST_F(TextureManTest, AdjustWithoutContextChangesTheTiling)
{
    const QString big = testpictures::writePlain(m_dir.filePath("big.png"), 64, 60);
    CTexture t;
    ASSERT_EQ(t.load(big), 0); // 50 x 50
    t.adjust(1);
    EXPECT_EQ(t.tileWidth(), 55);
    EXPECT_EQ(t.tileHeight(), 55);
    t.adjust(1);
    EXPECT_EQ(t.tileWidth(), 60);
    EXPECT_EQ(t.tileHeight(), 60);
    t.adjust(1); // 65 would exceed the 64 x 60 picture
    EXPECT_EQ(t.tileWidth(), 60);
    EXPECT_EQ(t.tileHeight(), 60);

    t.setTileWidth(20);
    t.setTileHeight(15);
    // Each side is judged alone: the width goes from 20 to 15, while the height stays at 15.
    t.adjust(2); // 15 > 12.5 shrinks to 15; 10 would not
    EXPECT_EQ(t.tileWidth(), 15);
    EXPECT_EQ(t.tileHeight(), 15);

    t.setTileWidth(50);
    t.setTileHeight(20);
    // A shift moves by 5 over the tile size: 5 / 50 = 0.1 for u and 5 / 20 = 0.25 for v. Five
    // shifts bring u to 0.5, and v, passing 1, starts again at -1.
    for (int i = 0; i < 5; ++i)
        t.adjust(3);
    double u = 0, v = 0;
    t.getOffset(&u, &v);
    // 0.1 has no exact binary form, so the sum is compared with a tolerance; 0.25 is exact and v
    // needs none.
    EXPECT_NEAR(u, 0.5, 1e-12);
    EXPECT_EQ(v, -1.0); // 1.25 at the fifth shift wraps
    for (int i = 0; i < 5; ++i)
        t.adjust(4);
    // Turns count modulo four, so the fifth equals the first.
    EXPECT_EQ(t.quarterTurns(), 1);
    t.adjust(5); // nothing uploaded, no context: nothing to delete
    t.adjust(99);
    EXPECT_EQ(t.getTextureId(), CTexture::kNoId);
}

// Uses no fixture, because the fixture's own manager would already be the live instance and the
// first check would fail.
TEST(TextureManagers, InstanceIsTheLiveManager)
{
    EXPECT_EQ(CTextureMan::instance(), nullptr);
    EXPECT_EQ(CContextManager::instance(), nullptr);
    {
        CTextureMan textures;
        CContextManager contexts;
        EXPECT_EQ(CTextureMan::instance(), &textures);
        EXPECT_EQ(CContextManager::instance(), &contexts);
        // A null context is turned away by both calls with 0 and is not listed.
        EXPECT_EQ(contexts.removeContext(nullptr, 0), 0);
        EXPECT_EQ(contexts.addContext(nullptr, 0), 0);
        EXPECT_TRUE(contexts.contexts().isEmpty());
    }
    // The managers must withdraw themselves on destruction, or instance() would return a dangling
    // pointer.
    EXPECT_EQ(CTextureMan::instance(), nullptr);
    EXPECT_EQ(CContextManager::instance(), nullptr);
}
