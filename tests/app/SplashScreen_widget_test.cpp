/*
 * Checks where the splash screen puts its progress bar and that setProgress paints a new value
 * before it returns. An event filter on the splash counts paint events, and the tests compare the
 * count before and after a call without running the event loop themselves.
 */
#include "app/SplashScreen.h"

#include <QApplication>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

// Counts the paint events the splash receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event through, so the splash still paints.
        return false;
    }
};

class SplashScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QPixmap picture(500, 375);
        picture.fill(Qt::darkCyan);
        splash = std::make_unique<SplashScreen>(qApp, picture);
        splash->setGeometry(0, 0, 500, 375);
        splash->setFixedSize(500, 375);
        splash->show();
        // Gets the paints caused by show() done before the counter is attached.
        QApplication::processEvents();
        splash->installEventFilter(&counter);
    }

    std::unique_ptr<SplashScreen> splash;
    // Destroyed before splash, being declared after it; Qt then drops the filter by itself.
    PaintCounter counter;
};

} // namespace

TEST_F(SplashScreenTest, BarSitsSixtyPixelsAboveTheBottomAcrossTheWholeWidth)
{
    // 375 - 60 - 15 = 300 puts the bar's lower edge 60 above the bottom.
    EXPECT_EQ(splash->progressBar()->geometry(), QRect(0, 300, 500, 15));
    EXPECT_EQ(splash->bottomStrip()->size(), QSize(499, 60));
    EXPECT_FALSE(splash->progressBar()->isTextVisible());
    EXPECT_EQ(splash->progressBar()->minimum(), 0);
    EXPECT_EQ(splash->progressBar()->maximum(), 100);
}

TEST_F(SplashScreenTest, EachNewValueIsPaintedBeforeSetProgressReturns)
{
    splash->setProgress(0);
    EXPECT_EQ(counter.paints, 0) << "the bar already shows 0";
    for (int value : {20, 40, 60, 80}) {
        const int before = counter.paints;
        splash->setProgress(value);
        EXPECT_EQ(splash->progressBar()->value(), value);
        EXPECT_GT(counter.paints, before) << "value " << value;
    }
    const int before = counter.paints;
    splash->setProgress(80);
    EXPECT_EQ(counter.paints, before) << "an unchanged value paints nothing";
}
