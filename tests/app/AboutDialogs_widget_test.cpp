/*
 * Checks two dialogs as real widgets: the about box, for its layout, its look and what its buttons
 * do, and the agreement dialog, for how it decodes its file and what it leaves out when there is
 * none. The about box tests run in the folder the process starts in, where the banner picture is
 * expected to be. The agreement tests share a fixture that moves the process into a temporary
 * folder, so that each test decides whether the file exists. Clicks on the web link go to a
 * recording opener and message boxes to a recording prompter, and the tests read both back.
 */
#include "app/AboutSoftware.h"
#include "app/UserProtocolDialog.h"

#include "platform/RecordingPrompter.h"
#include "platform/UrlOpener.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextCodec>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// File-wide because a Qt message handler is a plain function pointer and cannot carry state of its
// own. A test that reads it clears it first.
QStringList g_messages;
void recordMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_messages << text;
}

// A working folder of its own, with or without an agreement file in it.
class AgreementFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        saved = QDir::currentPath();
        QDir::setCurrent(root.path());
    }
    // Runs before the fixture's members are destroyed, so the temporary folder is no longer the
    // current one when QTemporaryDir removes it.
    void TearDown() override { QDir::setCurrent(saved); }

    // Stores the bytes unconverted. WriteOnly truncates, so a second call replaces the earlier
    // agreement and one test can go through several encodings. A failed assertion in here ends
    // only this helper; the caller runs on with the failure recorded.
    void writeAgreement(const QByteArray& bytes)
    {
        // QFile creates a file but not its folder, so the folder has to come first.
        QDir().mkpath(QStringLiteral("HelpCenter"));
        QFile file(UserProtocolDialog::agreementPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir root;
    QString saved;
};

} // namespace

TEST(AboutSoftware, TheBoxHasItsPartsWhereTheyBelong)
{
    AboutSoftware about;
    EXPECT_EQ(about.objectName(), QStringLiteral("AboutSoftware"));
    EXPECT_EQ(about.size(), QSize(495, 231));
    EXPECT_FALSE(about.windowFlags() & Qt::WindowContextHelpButtonHint);
    struct Part
    {
        QWidget* widget;
        const char* name;
        QRect geometry;
    };
    // Positions are relative to each part's parent. The text edit covers rows 80 to 150 and the
    // link button starts at row 140, so the two share 11 rows.
    const Part parts[] = {
        {about.banner(), "widget", QRect(0, 0, 495, 70)},
        {about.textEdit(), "textEdit", QRect(10, 80, 291, 71)},
        {about.linkButton(), "linkButton", QRect(10, 140, 161, 31)},
        {about.userProButton(), "userProButton", QRect(330, 140, 120, 31)},
        {about.okButton(), "pushButton", QRect(390, 190, 75, 23)},
    };
    for (const Part& p : parts) {
        ASSERT_NE(p.widget, nullptr) << p.name;
        EXPECT_EQ(p.widget->objectName(), QLatin1String(p.name));
        EXPECT_EQ(p.widget->geometry(), p.geometry) << p.name;
    }
    EXPECT_TRUE(about.textEdit()->toPlainText().startsWith(QStringLiteral("Tessaly虚拟装修软件V2.0(3110)")))
        << about.textEdit()->toPlainText().toStdString();
    // The text edit takes no input and shows its text on the dialog: disabled, no background
    // fill, no border, and no colour of the text's own.
    EXPECT_FALSE(about.textEdit()->isEnabled());
    EXPECT_FALSE(about.textEdit()->autoFillBackground());
    EXPECT_EQ(about.textEdit()->styleSheet(), QStringLiteral("border:0px;"));
    // A fragment is a run of text with one character format. A foreground brush set on it would
    // win over the palette, and the text would no longer follow the disabled colour.
    for (QTextBlock block = about.textEdit()->document()->begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            EXPECT_FALSE(fragment.fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush))
                << fragment.fragment().text().toStdString();
        }
    }
    // So it reads in the disabled text colour, never darker.
    about.show();
    // Finds the darkest grey among the drawn pixels. The search starts at 255, so a result still
    // at 255 means that nothing but white was painted.
    const QImage text = about.textEdit()->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < text.height(); ++y)
        for (int x = 0; x < text.width(); ++x)
            darkest = std::min(darkest, qGray(text.pixel(x, y)));
    const int disabledText = qGray(about.textEdit()->palette().color(QPalette::Disabled, QPalette::Text).rgb());
    EXPECT_LT(darkest, 255) << "no text drawn";
    // Allows 8 grey levels of slack: with a disabled colour of 120, a darkest pixel of 112 passes
    // and 111 fails.
    EXPECT_GE(darkest, disabledText - 8);
    EXPECT_EQ(about.userProButton()->text(), QStringLiteral("查看用户协议"));
    EXPECT_EQ(about.okButton()->text(), QStringLiteral("确定"));
    EXPECT_EQ(about.linkButton()->text(), AboutSoftware::makerHomeUrl());
    // The banner picture of the working folder is there.
    EXPECT_TRUE(about.banner()->styleSheet().contains(AboutSoftware::bannerPath()));
    EXPECT_TRUE(QFile::exists(AboutSoftware::bannerPath()));
    // SimSun-ExtB is seldom installed: the texts fall back to a font that has Chinese.
    const QFontInfo shown(about.userProButton()->font());
    // The character tested, 协, is one of those in the button's own label.
    EXPECT_TRUE(QFontMetrics(about.userProButton()->font()).inFont(QChar(0x534F))) << shown.family().toStdString();
}

TEST(AboutSoftware, TheButtonsOpenTheMakersPageAskForTheAgreementAndClose)
{
    RecordingUrlOpener opener;
    UrlOpener::Scope scope(&opener);
    // Set before the dialog is built, because the label is compared before any click. The value
    // has no final slash, while both the label and the opened address are expected with one.
    qputenv("TESSALY_MAKER_URL", "http://127.0.0.1:18999");
    AboutSoftware about;
    about.show();
    EXPECT_EQ(about.linkButton()->text(), QStringLiteral("http://127.0.0.1:18999/"));
    QTest::mouseClick(about.linkButton(), Qt::LeftButton);
    qunsetenv("TESSALY_MAKER_URL");
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0].toString(), QStringLiteral("http://127.0.0.1:18999/"));

    // A desktop without a browser: the person is told, over the about box.
    RecordingPrompter prompter;
    PrompterScope usePrompter(&prompter);
    // Makes the opener report failure for the next click; it still records the address.
    opener.result = false;
    QTest::mouseClick(about.linkButton(), Qt::LeftButton);
    EXPECT_EQ(opener.opened.size(), 2);
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("无法打开网页"));
    EXPECT_TRUE(prompter.boxes[0].text.contains(opener.opened[1].toString())) << prompter.boxes[0].text.toStdString();
    EXPECT_EQ(prompter.boxes[0].parent, &about);

    // The about box only asks for the agreement through this signal, and it stays open itself.
    QSignalSpy agreement(&about, &AboutSoftware::showUserProtocolUI);
    QTest::mouseClick(about.userProButton(), Qt::LeftButton);
    EXPECT_EQ(agreement.count(), 1);
    EXPECT_TRUE(about.isVisible());

    QTest::mouseClick(about.okButton(), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
    // The confirm button closes the box without accepting it, so the result does not tell a caller
    // which way it was closed.
    EXPECT_EQ(about.result(), QDialog::Rejected);
}

TEST_F(AgreementFolder, TheAgreementIsReadAsUtf8OrElseGb18030)
{
    const QString text = QStringLiteral("Tessaly 软件用户许可协议\n一、许可范围\n");
    struct Case
    {
        const char* encoding;
        QByteArray bytes;
    };
    // The Chinese characters matter: their GB18030 bytes are not valid UTF-8, which is what makes
    // the second case reach the fallback.
    const Case cases[] = {
        {"UTF-8", text.toUtf8()},
        {"GB18030", QTextCodec::codecForName("GB18030")->fromUnicode(text)},
    };
    for (const Case& c : cases) {
        writeAgreement(c.bytes);
        UserProtocolDialog dialog;
        // Without a readable file the browser is null, as the next test shows, so this has to stop
        // the test before the pointer is used.
        ASSERT_NE(dialog.textBrowser(), nullptr) << c.encoding;
        EXPECT_EQ(dialog.textBrowser()->toPlainText().trimmed(), text.trimmed()) << c.encoding;
        EXPECT_EQ(dialog.objectName(), QStringLiteral("UserProtocol"));
        EXPECT_EQ(dialog.size(), QSize(526, 312));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("用户协议"));
    }
}

TEST_F(AgreementFolder, WithoutTheFileTheDialogIsEmptyAndTheLogSaysSoOncePerOpening)
{
    g_messages.clear();
    // From here until the old handler is put back, Qt messages go to the list instead of the usual
    // output.
    QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    {
        // Two dialogs, so that a message given once per process would show up as one entry instead
        // of two. The inner scope destroys both while the handler is still installed.
        UserProtocolDialog first;
        UserProtocolDialog second;
        EXPECT_EQ(first.textBrowser(), nullptr);
        EXPECT_TRUE(first.findChildren<QWidget*>().isEmpty());
    }
    qInstallMessageHandler(previous);
    // Compares the whole list, so an extra message from either dialog would fail here too.
    EXPECT_EQ(g_messages, (QStringList{QStringLiteral("Can not open"), QStringLiteral("Can not open")}));
}
