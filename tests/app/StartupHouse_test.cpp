/*
 * Runs a table of command lines through StartupHouse::fromArguments and compares the house path,
 * view mode and render mode it reads. An option that is absent, lacks its value or has a value
 * that is not accepted leaves its field at an empty path or -1.
 */
#include "app/StartupHouse.h"

#include <gtest/gtest.h>

TEST(StartupHouse, ReadsTheHouseFileAndTheViewAndRenderModesFromTheArguments)
{
    struct Case {
        QStringList arguments;
        QString path;
        int viewMode;
        // Rows that leave this out still demand that no render mode was read.
        int renderMode = -1;
    };
    const QString program = QStringLiteral("tessaly");
    // The two options may come in either order. View modes run from 0 to 2, while render modes are
    // two single values: 11116 and 11118 are taken, 11117 between them is not.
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
        // The render modes: speed and effect, nothing else.
        {{program, QStringLiteral("--render-mode"), QStringLiteral("11118"), QStringLiteral("--view-mode"),
          QStringLiteral("1")},
         QString(), 1, 11118},
        {{program, QStringLiteral("--render-mode"), QStringLiteral("11116")}, QString(), -1, 11116},
        {{program, QStringLiteral("--render-mode"), QStringLiteral("11117")}, QString(), -1, -1},
        {{program, QStringLiteral("--render-mode"), QStringLiteral("effect")}, QString(), -1, -1},
    };
    for (const Case& c : cases) {
        const StartupHouse startup = StartupHouse::fromArguments(c.arguments);
        EXPECT_EQ(startup.path, c.path) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(startup.viewMode, c.viewMode) << c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(startup.renderMode, c.renderMode) << c.arguments.join(QLatin1Char(' ')).toStdString();
        // Mode 0 is a real choice, hence the comparison with >= 0.
        EXPECT_EQ(startup.any(), !c.path.isEmpty() || c.viewMode >= 0 || c.renderMode >= 0);
    }
}
