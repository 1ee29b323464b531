#include "platform/PageArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(PageArenaTest, HandsOutAlignedBlocksFrontToBackUntilFull)
{
    std::shared_ptr<PageArena> arena = PageArena::create(3 << 20);
    ASSERT_NE(arena, nullptr);
    // Whole 2 MB pages are reserved.
    EXPECT_EQ(arena->capacity(), std::size_t(4) << 20);

    char* a = static_cast<char*>(arena->allocate(10, 1));
    char* b = static_cast<char*>(arena->allocate(100, 16));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % (std::uintptr_t(2) << 20), 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 16, 0u);
    EXPECT_EQ(b - a, 16);
    EXPECT_EQ(arena->used(), 116u);

    // Fresh memory reads as zero and takes writes.
    std::vector<char> zeros(100, 0);
    EXPECT_EQ(std::memcmp(b, zeros.data(), zeros.size()), 0);
    std::memset(b, 7, 100);
    EXPECT_EQ(b[99], 7);

    // What does not fit is refused; bad alignments too.
    EXPECT_EQ(arena->allocate(arena->capacity(), 1), nullptr);
    EXPECT_EQ(arena->allocate(8, 3), nullptr);
    EXPECT_EQ(arena->allocate(8, 8192), nullptr);
    void* rest = arena->allocate(arena->capacity() - arena->used(), 1);
    EXPECT_NE(rest, nullptr);
    EXPECT_EQ(arena->allocate(1, 1), nullptr);
}

TEST(PageArenaTest, TrimKeepsWhatWasHandedOut)
{
    std::shared_ptr<PageArena> arena = PageArena::create(1 << 20);
    ASSERT_NE(arena, nullptr);
    char* p = static_cast<char*>(arena->allocate(5000, 8));
    ASSERT_NE(p, nullptr);
    std::memset(p, 3, 5000);
    arena->trim();
    EXPECT_EQ(arena->capacity(), 8192u);
    EXPECT_EQ(p[4999], 3);
    // Nothing more fits after trimming to the used pages' end.
    EXPECT_EQ(arena->allocate(4096, 1), nullptr);

    // An arena nothing was taken from gives everything back.
    std::shared_ptr<PageArena> unused = PageArena::create(4096);
    ASSERT_NE(unused, nullptr);
    unused->trim();
    EXPECT_EQ(unused->capacity(), 0u);
    EXPECT_EQ(unused->allocate(1, 1), nullptr);

    EXPECT_EQ(PageArena::create(0), nullptr);
}

} // namespace
