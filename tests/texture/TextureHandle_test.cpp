// The handle a surface holds on a texture of the texture manager: one use, given back once.
#include "texture/Texture.h"
#include "texture/TextureHandle.h"
#include "texture/TextureMan.h"
#include "support/TestPictures.h"
#include "records/MaterialInfo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>

static_assert(!std::is_copy_constructible_v<TextureHandle> && !std::is_copy_assignable_v<TextureHandle>,
              "a copy would give the use back twice");
// A move-only type has no copy to fall back on, so a throwing move could leave a container half
// moved.
static_assert(std::is_nothrow_move_constructible_v<TextureHandle> && std::is_nothrow_move_assignable_v<TextureHandle>);

namespace {

// The manager sits behind a pointer so that a test can destroy it early. It is declared last and
// therefore goes before the folder its pictures came from.
class TextureHandleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_picture = testpictures::writeTwoTone(m_dir.filePath("tile.png"), 8, 8, Qt::red, Qt::blue);
        m_man = std::make_unique<CTextureMan>();
    }

    QTemporaryDir m_dir;
    QString m_picture;
    std::unique_ptr<CTextureMan> m_man;
};

// The count of 2 is the registry's use plus the handle's. Reading the raw pointer after reset() is
// valid only because the registry still holds the texture.
TEST_F(TextureHandleTest, HoldsOneUseBesideTheRegistryAndGivesItBackOnce)
{
    TextureHandle handle = TextureHandle::request(m_man.get(), m_picture, nullptr);
    ASSERT_TRUE(handle);
    CTexture* texture = handle.get();
    EXPECT_TRUE(m_man->isRegistered(texture));
    EXPECT_EQ(texture->useCount(), 2);
    handle.reset();
    EXPECT_FALSE(handle);
    EXPECT_EQ(texture->useCount(), 1);
    handle.reset(); // nothing left to give back
    EXPECT_EQ(texture->useCount(), 1);
    EXPECT_TRUE(m_man->isRegistered(texture));
}

// The inner scope ends the handle while the manager lives on, so the remaining use is the
// registry's.
TEST_F(TextureHandleTest, DestructionGivesTheUseBack)
{
    CTexture* texture = nullptr;
    {
        const TextureHandle handle = TextureHandle::request(m_man.get(), m_picture, nullptr);
        texture = handle.get();
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->useCount(), 2);
    }
    EXPECT_EQ(texture->useCount(), 1);
}

// Two requests for one picture give two textures, a and b, so the counts show which one a move
// affected.
TEST_F(TextureHandleTest, MovesCarryTheUseWithoutTakingAnother)
{
    TextureHandle first = TextureHandle::request(m_man.get(), m_picture, nullptr);
    CTexture* a = first.get();
    ASSERT_NE(a, nullptr);

    TextureHandle moved(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(moved.get(), a);
    EXPECT_EQ(a->useCount(), 2);

    // Assigning another texture gives the first one's use back.
    TextureHandle second = TextureHandle::request(m_man.get(), m_picture, nullptr);
    CTexture* b = second.get();
    ASSERT_NE(b, nullptr);
    // moved gives up a, which falls from 2 to 1, and takes over b, which stays at 2 because its
    // use only changes hands.
    moved = std::move(second);
    EXPECT_EQ(moved.get(), b);
    EXPECT_FALSE(second);
    EXPECT_EQ(a->useCount(), 1);
    EXPECT_EQ(b->useCount(), 2);

    // Moving onto itself keeps the use.
    TextureHandle& same = moved;
    // The reference hides the self-move from compiler warnings. An assignment that released its
    // old texture without checking for itself would bring b down to 1.
    moved = std::move(same);
    EXPECT_EQ(moved.get(), b);
    EXPECT_EQ(b->useCount(), 2);
}

// The handle's use alone keeps the texture alive once the manager is gone, so the path can still
// be read through it.
TEST_F(TextureHandleTest, TheTextureOutlivesItsManagerWhileHeld)
{
    TextureHandle handle = TextureHandle::request(m_man.get(), m_picture, nullptr);
    ASSERT_TRUE(handle);
    m_man.reset(); // the registry drops its use
    EXPECT_EQ(handle->useCount(), 1);
    EXPECT_EQ(handle->path(), m_picture);
    handle.reset(); // the last use: the texture goes (the leak checker sees it does)
    EXPECT_FALSE(handle);
}

// Covers a null manager, an empty path and a missing file. The final count shows that a failed
// request leaves nothing in the registry.
TEST_F(TextureHandleTest, NothingIsHeldWithoutAManagerOrAPicture)
{
    EXPECT_FALSE(TextureHandle::request(nullptr, m_picture, nullptr));
    EXPECT_FALSE(TextureHandle::request(m_man.get(), QString(), nullptr));
    EXPECT_FALSE(TextureHandle::request(m_man.get(), m_dir.filePath("none.png"), nullptr));
    EXPECT_EQ(m_man->textureCount(), 0);
}

// The product's millimetres are divided by ten: length 800 gives tile width 80, and width 400
// gives tile height 40.
TEST_F(TextureHandleTest, TheTextureIsTiledForTheProduct)
{
    MaterialInfo tile;
    tile.categoryname = QStringLiteral("墙地砖");
    tile.length = 800;
    tile.width = 400;
    const TextureHandle handle = TextureHandle::request(m_man.get(), m_picture, &tile);
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->tileWidth(), 80);
    EXPECT_EQ(handle->tileHeight(), 40);
}

} // namespace
