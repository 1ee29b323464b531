#pragma once
#include "view/GLWidget.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

// Waits for what a change made due in a view, without asking for frames itself: the frames a
// change asks for, a view that stops painting. For frames a test asks for, see
// tests/support/RequestedFrames.h.
namespace viewtest {

// What the last frame queued for after it (the panels of a view left behind are closed by a
// queued call) is handled before the test goes on.
inline void handleWhatFramesQueued()
{
    QCoreApplication::sendPostedEvents();
}

// Waits until the view has shown what was changed before the call: it painted at least one
// frame since, and it has no frame on its way (everything asked of it is painted). The view
// paints nothing while nothing changes, so a change that asks for no frame fails here.
// `tick` runs between looks (a test with a manual clock moves it on there, so that the input
// span and the animations end).
// `before`: the frames painted before the change, when the change itself ran the event loop.
inline ::testing::AssertionResult showsChange(GLWidget& view, const std::function<void()>& tick = {},
                                              int before = -1, int timeoutMs = 60000)
{
    if (before < 0)
        before = view.framesPainted();
    const bool settled = QTest::qWaitFor(
        [&] {
            if (tick)
                tick();
            return view.framesPainted() > before && !view.frameScheduled();
        },
        timeoutMs);
    if (settled) {
        handleWhatFramesQueued();
        return ::testing::AssertionSuccess();
    }
    if (view.framesPainted() == before)
        return ::testing::AssertionFailure() << "no frame was painted after the change";
    return ::testing::AssertionFailure() << "the view kept painting (" << view.framesPainted() - before
                                         << " frames) after the change";
}

// Waits until the view has painted everything asked of it: no frame on its way (every change
// that asked for one is in a frame), or `frames` more frames while it keeps painting (input,
// a camera or the mini-map moving). A view just shown waits for its first frame (Qt asks for
// it, not the view's timer). A view that paints nothing for a still picture passes at once;
// one that never gets to its due frame fails.
inline ::testing::AssertionResult paintsWhatIsDue(GLWidget& view, int frames, int timeoutMs = 60000)
{
    const int before = view.framesPainted();
    const bool done = QTest::qWaitFor(
        [&] {
            const int painted = view.framesPainted();
            return painted - before >= frames || (painted > 0 && !view.frameScheduled());
        },
        timeoutMs);
    if (done) {
        handleWhatFramesQueued();
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "a frame was due and never painted";
}

// Waits until the view has no frame on its way (painted or not).
inline ::testing::AssertionResult settles(GLWidget& view, const std::function<void()>& tick = {},
                                          int timeoutMs = 60000)
{
    const bool settled = QTest::qWaitFor(
        [&] {
            if (tick)
                tick();
            return !view.frameScheduled();
        },
        timeoutMs);
    if (settled) {
        handleWhatFramesQueued();
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the view never stopped painting";
}

} // namespace viewtest
