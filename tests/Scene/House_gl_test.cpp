#include <GL/glew.h>

#include "Scene/House.h"

#include <QApplication>
#include <QOpenGLWidget>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A GL view that counts its paints.
class CountingView : public QOpenGLWidget
{
public:
    int paints = 0;

protected:
    void paintGL() override { ++paints; }
};

TEST(HouseViews, RepaintsEveryRegisteredViewButTheSender)
{
    CHouse house;
    auto a = std::make_unique<CountingView>();
    auto b = std::make_unique<CountingView>();
    int x = 0;
    for (CountingView* v : {a.get(), b.get()}) {
        v->setGeometry(x, 0, 64, 64);
        x += 100;
        v->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
    }
    // The first paints after showing are done before counting starts (however long a busy
    // machine takes to make them).
    ASSERT_TRUE(QTest::qWaitFor([&] { return a->paints > 0 && b->paints > 0; }, 60000));
    QTest::qWait(100);
    house.addView(a.get());
    house.addView(b.get());
    const int a0 = a->paints;
    const int b0 = b->paints;

    // A repaint may be held back until the window system takes the next frame: wait
    // for it, then make sure the sender was left alone.
    house.updateViewsExcept(a.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return b->paints >= b0 + 1; }, 60000));
    QTest::qWait(100);
    EXPECT_EQ(a->paints, a0);
    EXPECT_EQ(b->paints, b0 + 1);

    house.updateViewsExcept(nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return a->paints >= a0 + 1 && b->paints >= b0 + 2; }, 60000));
    QTest::qWait(100);
    EXPECT_EQ(a->paints, a0 + 1);
    EXPECT_EQ(b->paints, b0 + 2);

    // Removed and destroyed views are left out.
    house.removeView(a.get());
    b.reset();
    house.updateViewsExcept(nullptr);
    QTest::qWait(100);
    EXPECT_EQ(a->paints, a0 + 1);
    EXPECT_EQ(house.views.size(), 1);
}

} // namespace
