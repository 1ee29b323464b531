/*
 * Reads the options as pairs of name and value. A rejected value leaves its field unchanged, and
 * the last accepted one wins when an option is repeated.
 */
#include "app/StartupHouse.h"

#include "RenderSystem/ImidientlyRenderSystem.h"

StartupHouse StartupHouse::fromArguments(const QStringList& arguments)
{
    StartupHouse result;
    // Index 0 is the program's name. An option in last place has no value and is passed over.
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--open-house")) {
            result.path = arguments[++i];
        } else if (arguments[i] == QLatin1String("--view-mode")) {
            bool ok = false;
            const int mode = arguments[++i].toInt(&ok);
            // A failed toInt gives 0, which is a valid mode, so ok must be tested too.
            if (ok && mode >= 0 && mode <= 2)
                result.viewMode = mode;
        } else if (arguments[i] == QLatin1String("--render-mode")) {
            bool ok = false;
            const int mode = arguments[++i].toInt(&ok);
            if (ok && (mode == RENDER_SPEED_PRIORITY || mode == RENDER_EFFECT_PRIORITY))
                result.renderMode = mode;
        }
    }
    return result;
}
