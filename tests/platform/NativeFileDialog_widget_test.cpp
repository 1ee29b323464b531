// The program's file dialog and names that are not UTF-8: designs copied from other machines
// keep their GB18030 or Latin-1 names, and the dialog must list them, open them by the name it
// shows or a person types, and save over the very same file.
#include "platform/NativeFileDialog.h"
#include "platform/NativePath.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray gb18030(const QString& text)
{
    QTextCodec* codec = QTextCodec::codecForName("GB18030");
    return codec ? codec->fromUnicode(text) : QByteArray();
}

// Answers the next message box with `button` once it shows; the box's text goes to *text.
void answerNextBox(QMessageBox::StandardButton button, QString* text)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, button, text]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            *text = box->text();
            box->button(button)->click();
        }
    });
    timer->start();
}

class NativeFileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = QFile::encodeName(dir.path());
        ASSERT_FALSE(gb18030(QStringLiteral("户型")).isEmpty()) << "no GB18030 codec";
        make(gb18030(QStringLiteral("旧户型.xml")), "gb");
        make(QByteArray("caf\xe9.xml"), "latin1");
        make(QStringLiteral("新户型.XML").toUtf8(), "utf8");
        make("notes.txt", "other");
        ::mkdir((root + '/' + gb18030(QStringLiteral("子文件夹"))).constData(), 0755);
    }
    void TearDown() override { std::filesystem::remove_all(std::filesystem::path(root.toStdString())); }

    void make(const QByteArray& name, const QByteArray& contents)
    {
        const int fd = ::open((root + '/' + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, contents.constData(), size_t(contents.size())), contents.size());
        ::close(fd);
    }

    FileQuestion question(FileQuestion::Mode mode) const
    {
        FileQuestion q;
        q.mode = mode;
        q.caption = QStringLiteral("打开XML户型");
        q.folder = dir.path();
        q.filter = QStringLiteral("XML户型(*.xml *.XML)");
        q.defaultSuffix = QStringLiteral("xml");
        return q;
    }

    QTemporaryDir dir;
    QByteArray root;
};

} // namespace

TEST_F(NativeFileDialogTest, ListsEveryHouseFileWhateverItsNameIsWrittenIn)
{
    NativeFileDialog dialog(question(FileQuestion::Open));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打开XML户型"));
    QStringList listed = dialog.listedNames();
    // Folders first, then the files of the filter.
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed.first(), QStringLiteral("子文件夹/"));
    listed.sort();
    QStringList expected = {QStringLiteral("子文件夹/"), QStringLiteral("旧户型.xml"), QStringLiteral("café.xml"),
                            QStringLiteral("新户型.XML")};
    expected.sort();
    EXPECT_EQ(listed, expected);
}

TEST_F(NativeFileDialogTest, OpensAFileByTheNameItShowsOrIsTyped)
{
    struct Case
    {
        const char* what;
        QString typed;
        QByteArray onDisk;
    };
    const Case cases[] = {
        {"GB18030 name", QStringLiteral("旧户型.xml"), gb18030(QStringLiteral("旧户型.xml"))},
        {"Latin-1 name", QStringLiteral("café.xml"), QByteArray("caf\xe9.xml")},
        {"UTF-8 name", QStringLiteral("新户型.XML"), QStringLiteral("新户型.XML").toUtf8()},
        {"whole path", dir.path() + QStringLiteral("/旧户型.xml"), gb18030(QStringLiteral("旧户型.xml"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NativeFileDialog dialog(question(FileQuestion::Open));
        dialog.selectFile(c.typed);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(NativePath::encode(dialog.selectedFile()), root + '/' + c.onDisk);
    }

    // A name that names nothing is refused with a message, and the dialog stays.
    NativeFileDialog dialog(question(FileQuestion::Open));
    dialog.selectFile(QStringLiteral("没有.xml"));
    QString said;
    answerNextBox(QMessageBox::Ok, &said);
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(said.contains(QStringLiteral("找不到文件"))) << said.toStdString();
    EXPECT_TRUE(dialog.selectedFile().isEmpty());
}

TEST_F(NativeFileDialogTest, SavingOverAFileOfAnotherEncodingNamesThatFile)
{
    // Typed without its suffix, the Latin-1 design is the one asked about and chosen.
    NativeFileDialog dialog(question(FileQuestion::Save));
    dialog.selectFile(QStringLiteral("café"));
    QString said;
    answerNextBox(QMessageBox::Yes, &said);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(said.contains(QStringLiteral("已存在"))) << said.toStdString();
    EXPECT_EQ(NativePath::encode(dialog.selectedFile()), root + QByteArray("/caf\xe9.xml"));

    // A folder typed into the name field is entered.
    NativeFileDialog into(question(FileQuestion::Save));
    into.selectFile(QStringLiteral("子文件夹"));
    into.accept();
    EXPECT_NE(into.result(), QDialog::Accepted);
    EXPECT_EQ(into.folder(), dir.path() + QStringLiteral("/子文件夹"));
    EXPECT_EQ(into.listedNames(), QStringList());
}
