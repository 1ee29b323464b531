// Warning boxes through the installed presenter, from the GUI thread and from others; a
// presenter that tells each box once.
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

TEST(WarningBox, WhileTellingOnceARepeatedBoxIsLeftOutAndTheRestPassOn)
{
    Recorder outer;
    const WarningPresenter::Scope installed(&outer);
    {
        WarningPresenterOnce once;
        const WarningPresenter::Scope tellingOnce(&once);
        for (const char* text : {"坏模型", "坏模型", "另一个", "坏模型"})
            WarningBox::show(QStringLiteral("错误"), QString::fromUtf8(text));
        // The same text under another title is another box.
        WarningBox::show(QStringLiteral("模型过大"), QStringLiteral("坏模型"));
    }
    // Told again once the scope has ended.
    WarningBox::show(QStringLiteral("错误"), QStringLiteral("坏模型"));
    EXPECT_EQ(outer.boxes, (QStringList{QStringLiteral("错误|坏模型"), QStringLiteral("错误|另一个"),
                                        QStringLiteral("模型过大|坏模型"), QStringLiteral("错误|坏模型")}));
}
