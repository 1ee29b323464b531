/*
 * Checks the blank count for a window width and the title composed with it.
 */
#include "app/WindowTitle.h"

#include <gtest/gtest.h>

TEST(WindowTitle, BlanksGrowWithTheWidth)
{
    // The rows fit width / 9 rounded down, plus 1: 1000 gives 111 + 1.
    const struct { int width; int blanks; } cases[] = {
        {1000, 112}, {8, 1}, {9, 2}, {0, 1}, {-1, 0}, {17, 2}, {18, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowTitle::blankCount(c.width), c.blanks) << "width " << c.width;
}

TEST(WindowTitle, NameBlanksHouse)
{
    EXPECT_EQ(WindowTitle::compose(QStringLiteral("Tessaly"), 9, QStringLiteral("新户型")),
              QStringLiteral("Tessaly  新户型"));
}
