#include "app/StartupHouse.h"

#include <gtest/gtest.h>

TEST(StartupHouse, ReadsTheHouseFileAndTheViewModeFromTheArguments)
{
    struct Case {
        QStringList arguments;
        QString path;
        int viewMode;
    };
    const QString program = QStringLiteral("tessaly");
    const Case cases[] = {
        {{program}, QString(), -1},
        {{program, QStringLiteral("--open-house"), QStringLiteral("a b.xml")}, QStringLiteral("a b.xml"), -1},
        {{program, QStringLiteral("--view-mode"), QStringLiteral("0"), QStringLiteral("--open-house"),
          QStringLiteral("h.xml")},
         QStringLiteral("h.xml"), 0},
        {{program, QStringLiteral("--view-mode"), QStringLiteral("2")}, QString(), 2},
        // Out of range or not a number: no mode.
        {{program, QStringLiteral("--view-mode"), QStringLiteral("3")}, QString(), -1},
        {{program, QStringLiteral("--view-mode"), QStringLiteral("plan")}, QString(), -1},
        // An option without its value is ignored.
        {{program, QStringLiteral("--open-house")}, QString(), -1},
        // The program's own name is never taken for an option.
        {{QStringLiteral("--open-house"), QStringLiteral("x.xml")}, QString(), -1},
    };
    for (const Case& c : cases) {
        const StartupHouse startup = StartupHouse::fromArguments(c.arguments);
        EXPECT_EQ(startup.path, c.path) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(startup.viewMode, c.viewMode) << c.arguments.join(QLatin1Char(' ')).toStdString();
    }
}
