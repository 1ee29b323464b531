/*
 * Checks how questions and file requests travel through Prompter, either to a prompter installed
 * for a scope or to the program's own, which opens real windows. With an installed prompter the
 * tests read back what it kept. With the program's own, ask and askFile block until the window
 * closes, so a test first arms whenModalShows, whose timer ticks inside that nested event loop and
 * plays the user. What the callback saw goes into locals of the test, which are compared once the
 * blocking call has returned.
 */
#include "platform/NativeFileDialog.h"
#include "platform/Prompter.h"
#include "platform/RecordingPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `act` on the first modal box that shows up while the caller is blocked in it.
void whenModalShows(std::function<void(QWidget*)> act)
{
    // On the heap, because this function returns before the box exists. One call serves one box,
    // so pair it with one blocking call.
    auto* timer = new QTimer;
    timer->setInterval(20);
    // Both captures are copies, as the parameter is gone by the first tick. The callers' lambdas
    // may capture by reference, since their frame is still blocked in ask or askFile.
    QObject::connect(timer, &QTimer::timeout, [timer, act]() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before act runs, so that events handled inside act cannot tick again and
            // answer the same box twice. The timer is still emitting here, hence deleteLater: a
            // plain delete would destroy the running lambda.
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

} // namespace

TEST(Prompter, InformShowsOneButtonBoxWithItsParentAndIcon)
{
    RecordingPrompter prompter;
    // Declared after prompter, so it ends first and no destroyed prompter stays installed.
    PrompterScope scope(&prompter);
    QWidget owner;
    Prompter::inform(&owner, QStringLiteral("删除"), QStringLiteral("当前没有选定模型或墙"), QStringLiteral("确定"));
    ASSERT_EQ(prompter.boxes.size(), 1);
    const PromptBox& box = prompter.boxes[0];
    EXPECT_EQ(box.title, QStringLiteral("删除"));
    EXPECT_EQ(box.text, QStringLiteral("当前没有选定模型或墙"));
    ASSERT_EQ(box.buttons.size(), 1);
    EXPECT_EQ(box.buttons[0].text, QStringLiteral("确定"));
    EXPECT_EQ(box.parent, &owner);
    EXPECT_EQ(box.icon, PromptBox::Information);
}

TEST(Prompter, TheProgramsPrompterShowsAMessageBoxWithTheDescribedButtons)
{
    QWidget owner;
    PromptBox box;
    box.title = QStringLiteral("帮助中心");
    box.text = QStringLiteral("无法打开帮助中心");
    box.icon = PromptBox::Information;
    box.parent = &owner;
    box.buttons = {{QStringLiteral("保存"), PromptBox::AcceptRole}, {QStringLiteral("取消"), PromptBox::RejectRole}};
    // These starting values differ from the expected ones, so a callback that never ran cannot
    // pass.
    QString seenTitle, seenText;
    QWidget* seenParent = nullptr;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    whenModalShows([&](QWidget* modal) {
        auto* message = qobject_cast<QMessageBox*>(modal);
        // Returns from the lambda only, which is why the lambda has to return void.
        ASSERT_NE(message, nullptr);
        seenTitle = message->windowTitle();
        seenText = message->text();
        seenParent = message->parentWidget();
        seenIcon = message->icon();
        for (QAbstractButton* b : message->buttons()) {
            if (b->text() == QStringLiteral("取消"))
                b->click();
        }
    });
    // The answer is the clicked button's place in box.buttons, not its role: 取消 is second, so 1.
    // The callback finds it by text, as QMessageBox may list its buttons in another order.
    EXPECT_EQ(Prompter::current().ask(box), 1);
    EXPECT_EQ(seenTitle, box.title);
    EXPECT_EQ(seenText, box.text);
    EXPECT_EQ(seenParent, &owner);
    EXPECT_EQ(seenIcon, QMessageBox::Information);
}

TEST(Prompter, ABoxWithoutATitleIsTitledWithTheProgramsName)
{
    // As the save question: a window manager would show the executable's name, "tessaly".
    PromptBox box;
    box.text = QStringLiteral("文档非空，需要保存信息吗？");
    box.buttons = {{QStringLiteral("取消"), PromptBox::RejectRole}};
    QString seenTitle;
    whenModalShows([&](QWidget* modal) {
        seenTitle = modal->windowTitle();
        static_cast<QMessageBox*>(modal)->buttons().first()->click();
    });
    EXPECT_EQ(Prompter::current().ask(box), 0);
    EXPECT_EQ(seenTitle, QStringLiteral("Tessaly"));
}

TEST(Prompter, FileRequestsGoToTheFileDialogOrToTheInstalledPrompter)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FileQuestion request;
    request.mode = FileQuestion::Save;
    request.caption = QStringLiteral("保存户型");
    request.folder = folder.path();
    request.filter = QStringLiteral("户型文件 (*.xml *.XML)");

    // A prompter that takes no file requests cancels them; the recording one hands out
    // its files in order and keeps the requests.
    {
        struct OnlyQuestions : Prompter
        {
            // Only ask is overridden, so askFile runs the base version and answers with an empty
            // name.
            int ask(const PromptBox&) override { return 0; }
        } questions;
        PrompterScope scope(&questions);
        EXPECT_EQ(Prompter::current().askFile(request), QString());
    }
    {
        RecordingPrompter prompter;
        // One file for two requests: the first takes it, the second gets an empty string, yet both
        // are kept in fileRequests.
        prompter.files = {QStringLiteral("/a.xml")};
        PrompterScope scope(&prompter);
        EXPECT_EQ(Prompter::current().askFile(request), QStringLiteral("/a.xml"));
        EXPECT_EQ(Prompter::current().askFile(request), QString());
        ASSERT_EQ(prompter.fileRequests.size(), 2);
        EXPECT_EQ(prompter.fileRequests[0].caption, request.caption);
        EXPECT_EQ(prompter.fileRequests[0].mode, FileQuestion::Save);
    }

    // The program's own: a file dialog, here answered by typing a name.
    const QString typed = folder.filePath(QStringLiteral("家.xml"));
    QString caption;
    whenModalShows([&](QWidget* modal) {
        auto* dialog = dynamic_cast<NativeFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        dialog->selectFile(typed);
        // Found by name at run time, so the access accept has in NativeFileDialog does not matter.
        // In the same thread it runs at once.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    EXPECT_EQ(Prompter::current().askFile(request), typed);
    EXPECT_EQ(caption, request.caption);
}

// A name typed without a suffix in the program's save dialog gets the suffix of the filter
// chosen in the dialog, as the desktop's own dialogs give it; a typed suffix stays.
TEST(Prompter, TheSaveDialogAddsTheChosenFiltersSuffixToABareName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    FileQuestion request;
    request.mode = FileQuestion::Save;
    request.caption = QStringLiteral("导出模型");
    request.folder = folder.path();
    request.filter = QStringLiteral("OBJ模型(*.obj *.OBJ);;3DS模型(*.3ds *.3DS)");

    // No key press leaves the first filter, one press of Down moves to 3DS: "hall" becomes
    // "hall.3ds". "kept.3ds" keeps its suffix although the OBJ filter is chosen.
    const struct
    {
        const char* typed;
        int filterSteps;   // presses of Down in the file-type box
        const char* answer;
    } cases[] = {
        {"house", 0, "house.obj"},
        {"hall", 1, "hall.3ds"},
        {"kept.3ds", 0, "kept.3ds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        bool found = false;
        whenModalShows([&](QWidget* modal) {
            auto* dialog = dynamic_cast<NativeFileDialog*>(modal);
            auto* types = modal->findChild<QComboBox*>(QStringLiteral("fileType"));
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileName"));
            // A missing part closes the window so that askFile returns; the test body then reports
            // it.
            found = dialog && types && name;
            if (!found) {
                modal->close();
                return;
            }
            // Chosen as a person chooses it: the keyboard in the file-type box.
            for (int i = 0; i < c.filterSteps; ++i)
                QTest::keyClick(types, Qt::Key_Down);
            name->setFocus();
            QTest::keyClicks(name, QString::fromUtf8(c.typed));
            QTest::keyClick(name, Qt::Key_Return);
        });
        const QString answer = Prompter::current().askFile(request);
        ASSERT_TRUE(found) << "no file dialog with its file-type box and name field";
        EXPECT_EQ(answer.toStdString(), folder.filePath(QString::fromUtf8(c.answer)).toStdString());
    }
}
