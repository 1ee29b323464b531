#pragma once
#include <QTest>

// Frames of a view that counts them (framesPainted()), asked for and awaited one at a time:
// each frame is requested with update(), so the wait holds whether the view paints on a
// cadence of its own or only when something changes. The budget only guards against a hang.
//
//     ASSERT_TRUE(viewframes::paint(*view, 2)) << "the view stopped painting";
namespace viewframes {

template <typename View>
[[nodiscard]] bool paint(View& view, int frames, int budgetMs = 60000)
{
    for (int i = 0; i < frames; ++i) {
        const int target = view.framesPainted() + 1;
        view.update();
        if (!QTest::qWaitFor([&] { return view.framesPainted() >= target; }, budgetMs))
            return false;
    }
    return true;
}

} // namespace viewframes
