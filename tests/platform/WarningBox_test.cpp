// Warning boxes through the installed presenter, from the GUI thread and from others.
#include "platform/WarningBox.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <thread>

namespace {

// Records every box with whether it arrived on the GUI thread.
class Recorder : public WarningPresenter
{
public:
    void present(const QString& title, const QString& text) override
    {
        boxes << title + QLatin1Char('|') + text;
        onGuiThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
    }
    QStringList boxes;
    std::vector<bool> onGuiThread;
};

TEST(WarningBox, TheInstalledPresenterShowsBoxesOfTheGuiThreadAtOnce)
{
    ASSERT_EQ(WarningPresenter::current(), nullptr);
    Recorder outer;
    {
        const WarningPresenter::Scope installed(&outer);
        WarningBox::show(QStringLiteral("提示"), QStringLiteral("一"));
        {
            Recorder inner;
            const WarningPresenter::Scope nested(&inner);
            WarningBox::show(QStringLiteral("提示"), QStringLiteral("二"));
            EXPECT_EQ(inner.boxes, QStringList{QStringLiteral("提示|二")});
        }
        EXPECT_EQ(WarningPresenter::current(), &outer);
        WarningBox::show(QStringLiteral("提示"), QStringLiteral("三"));
    }
    EXPECT_EQ(WarningPresenter::current(), nullptr);
    EXPECT_EQ(outer.boxes, (QStringList{QStringLiteral("提示|一"), QStringLiteral("提示|三")}));
}

TEST(WarningBox, BoxesOfOtherThreadsArePresentedOnTheGuiThread)
{
    Recorder recorder;
    const WarningPresenter::Scope installed(&recorder);
    std::thread worker([] {
        for (int i = 0; i < 3; ++i)
            WarningBox::show(QStringLiteral("错误"), QString::number(i));
    });
    worker.join();
    EXPECT_TRUE(recorder.boxes.isEmpty()); // queued: nothing ran on the worker
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.boxes.size() == 3; }, 60000));
    EXPECT_EQ(recorder.boxes,
              (QStringList{QStringLiteral("错误|0"), QStringLiteral("错误|1"), QStringLiteral("错误|2")}));
    EXPECT_EQ(recorder.onGuiThread, (std::vector<bool>{true, true, true}));
}

} // namespace
