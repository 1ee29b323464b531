#pragma once
#include <QCoreApplication>
#include <QTest>

// Frames of a view that counts them (framesPainted()), asked for and awaited one at a time:
// each frame is requested with update(), so the wait holds whether the view paints on a
// cadence of its own or only when something changes. What the last frame queued after it
// (the panels of a view left behind are closed by a queued call) is handled before the test
// goes on. The budget only guards against a hang. For waiting on what a change made due
// without asking for frames, see tests/view/FramesDue.h.
//
//     ASSERT_TRUE(requestedframes::paint(*view, 2)) << "the view stopped painting";
namespace requestedframes {

template <typename View>
[[nodiscard]] bool paint(View& view, int frames, int budgetMs = 60000)
{
    for (int i = 0; i < frames; ++i) {
        const int target = view.framesPainted() + 1;
        view.update();
        if (!QTest::qWaitFor([&] { return view.framesPainted() >= target; }, budgetMs))
            return false;
    }
    QCoreApplication::sendPostedEvents();
    return true;
}

} // namespace requestedframes
