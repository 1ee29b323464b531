#pragma once
// The top bar's change-view button as a person uses it: the window opens in the plan view,
// and one click takes it to the orbit view over the ground slab.
#include "ProgramRun.h"
#include "ScreenPictures.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>

namespace e2e {

// Finds the change-view button showing the plan picture, clicks it and waits until it shows
// the orbit picture and the view shows the orbit view: a picture of the view unlike the plan
// it showed before the click, standing still. (A busy machine paints the button before the
// view's next frame, and the view paints nothing while nothing changes, so the plan could
// otherwise stand still long enough to be taken for the orbit view.) False when the button
// never showed or never changed, or the view never changed.
inline bool clickIntoOrbitView(ProgramRun& program, const QRect& frame, const QString& screenshotName)
{
    const QRect topBar(frame.x(), frame.y() + 20, std::min(frame.width(), 900), 80);
    const QString style = program.workDir() + QStringLiteral("/style/Corvida/");
    const QImage plan(style + QStringLiteral("shitu/ding.png"));
    const QImage orbit(style + QStringLiteral("shitu/sanwei.png"));
    QPoint button;
    // The screen on which the button was found also shows the plan the view must leave.
    QImage planView;
    if (!waitUntil(
            [&] {
                planView = program.screenshot(screenshotName);
                return !(button = findPicture(planView, plan, topBar)).isNull();
            },
            60000))
        return false;
    program.xdotool({QStringLiteral("mousemove"), QString::number(button.x() + 30), QString::number(button.y() + 25)});
    program.xdotool({QStringLiteral("click"), QStringLiteral("1")});
    // Off the button again, so that its hover picture goes.
    program.xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")});
    if (!waitUntil([&] { return !findPicture(program.screenshot(screenshotName), orbit, topBar).isNull(); }, 60000))
        return false;
    return !planView.isNull() && !program.waitForChange(screenshotName, viewArea(frame), planView, 5.0).isNull();
}

} // namespace e2e
