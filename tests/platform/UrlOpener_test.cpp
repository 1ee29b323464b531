/*
 * Checks that an address goes to the innermost installed opener, and that ending a scope brings
 * back the opener installed before it, or none. Each recorder keeps the addresses it was given.
 */
#include "platform/UrlOpener.h"

#include <gtest/gtest.h>

TEST(UrlOpener, AnInstalledOpenerTakesEveryAddressUntilItsScopeEnds)
{
    ASSERT_EQ(UrlOpener::current(), nullptr) << "the desktop's opener is the default";
    RecordingUrlOpener outer;
    {
        UrlOpener::Scope useOuter(&outer);
        EXPECT_TRUE(UrlOpener::open(QUrl(QStringLiteral("http://127.0.0.1:18660/"))));
        RecordingUrlOpener inner;
        // The recorder's result is what open() returns, so false here shows the inner one
        // answered.
        inner.result = false;
        {
            UrlOpener::Scope useInner(&inner);
            EXPECT_FALSE(UrlOpener::open(QUrl::fromLocalFile(QStringLiteral("/tmp/a b/帮助.html"))));
        }
        ASSERT_EQ(inner.opened.size(), 1);
        EXPECT_EQ(inner.opened[0].scheme(), QStringLiteral("file"));
        EXPECT_EQ(inner.opened[0].toLocalFile(), QStringLiteral("/tmp/a b/帮助.html"));
        EXPECT_EQ(UrlOpener::current(), &outer);
    }
    EXPECT_EQ(UrlOpener::current(), nullptr);
    ASSERT_EQ(outer.opened.size(), 1);
    EXPECT_EQ(outer.opened[0], QUrl(QStringLiteral("http://127.0.0.1:18660/")));
}
