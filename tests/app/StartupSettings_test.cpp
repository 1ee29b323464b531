/*
 * Checks that the splash step time takes whole seconds, even with blanks around them, and is 1 for
 * an unset, empty, negative, too large or non-numeric value.
 */
#include "app/StartupSettings.h"

#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

TEST(StartupSettings, SplashStepSecondsComeFromTheEnvironment)
{
    const struct { const char* value; unsigned long seconds; } cases[] = {
        {nullptr, 1}, {"0", 0}, {"3", 3}, {" 2 ", 2}, {"-1", 1}, {"61", 1}, {"soon", 1}, {"", 1},
    };
    for (const auto& c : cases) {
        if (c.value)
            qputenv("TESSALY_SPLASH_SECONDS", QByteArray(c.value));
        else
            qunsetenv("TESSALY_SPLASH_SECONDS");
        EXPECT_EQ(StartupSettings::splashStepSeconds(), c.seconds) << (c.value ? c.value : "(unset)");
    }
    // Keeps the last value from reaching later tests.
    qunsetenv("TESSALY_SPLASH_SECONDS");
}
