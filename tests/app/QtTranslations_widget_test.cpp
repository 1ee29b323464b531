// Qt's own dialogs in the program's language: the catalogues the program loads at start turn
// the labels Qt writes itself (file dialog, standard buttons, print preview) into Chinese.
#include "app/QtTranslations.h"
#include "support/ChineseTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// The texts without accelerators ("&N", "(&N)").
QString plain(QString text)
{
    // The bracketed form has to go first. Removing the ampersand alone would turn "取消(&C)" into
    // "取消(C)", whereas this order gives "取消"; "&Yes" becomes "Yes" in the second step.
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return text.remove(QLatin1Char('&'));
}

// Installs the translations on the shared application object for each test and takes them off
// again, so other tests in the same process do not see Chinese labels.
class QtTranslationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        loaded = QtTranslations::install(qApp);
        // Without any loaded catalogue the test fails here and its body is skipped, instead of
        // reporting every label separately.
        ASSERT_FALSE(loaded.isEmpty()) << "no Qt translations on this system (qt6-translations-l10n)";
    }
    void TearDown() override
    {
        // Destroying a QTranslator also removes it from the application. findChildren returns a
        // list of its own, so deleting while looping over it is fine.
        for (QTranslator* t : qApp->findChildren<QTranslator*>())
            delete t;
    }
    QStringList loaded;
};

} // namespace

TEST_F(QtTranslationsTest, StandardButtonsSpeakChinese)
{
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel |
                           QMessageBox::Save);
    const struct
    {
        QMessageBox::StandardButton button;
        const char* english;
    } cases[] = {{QMessageBox::Ok, "OK"},
                 {QMessageBox::Yes, "Yes"},
                 {QMessageBox::No, "No"},
                 {QMessageBox::Cancel, "Cancel"},
                 {QMessageBox::Save, "Save"}};
    for (const auto& c : cases) {
        QAbstractButton* button = box.button(c.button);
        ASSERT_NE(button, nullptr) << c.english;
        EXPECT_TRUE(chinese::has(button->text())) << c.english << " reads " << button->text().toStdString();
    }
    EXPECT_EQ(plain(box.button(QMessageBox::Ok)->text()), QStringLiteral("确定"));
}

TEST_F(QtTranslationsTest, TheFileDialogsLabelsAndButtonsSpeakChinese)
{
    for (const QFileDialog::AcceptMode mode : {QFileDialog::AcceptOpen, QFileDialog::AcceptSave}) {
        QFileDialog dialog(nullptr, QStringLiteral("打开XML户型"));
        // A native dialog would have no Qt labels or buttons to search, so Qt's own widget version
        // is forced before the children are collected.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(mode);
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << plain(label->text());
        for (const QPushButton* button : dialog.findChildren<QPushButton*>())
            if (!button->text().isEmpty())
                texts << plain(button->text());
        // The loops below would pass on an empty list; the minimum makes sure that labels and
        // buttons were really found.
        ASSERT_GE(texts.size(), 4) << texts.join(QLatin1Char('|')).toStdString();
        for (const QString& text : texts)
            EXPECT_TRUE(chinese::has(text)) << text.toStdString();
        // contains() compares whole strings, which works because plain() has already removed the
        // accelerators: "&Open" was stored as "Open".
        for (const char* english : {"Look in:", "File name:", "Files of type:", "Open", "Save", "Cancel"})
            EXPECT_FALSE(texts.contains(QLatin1String(english))) << english;
    }
}

TEST_F(QtTranslationsTest, ThePrintPreviewsControlsSpeakChinese)
{
    QPrinter printer;
    QPrintPreviewDialog dialog(&printer);
    EXPECT_TRUE(chinese::has(dialog.windowTitle())) << dialog.windowTitle().toStdString();
    int named = 0;
    for (const QAction* action : dialog.findChildren<QAction*>()) {
        if (action->text().isEmpty())
            continue;
        // Counts the actions that carry text, so the test cannot pass merely because none were
        // found.
        ++named;
        EXPECT_TRUE(chinese::has(action->text())) << action->text().toStdString();
    }
    EXPECT_GE(named, 10);
}
