/*
 * Routes modal questions to the installed prompter, or to a built-in one that shows real dialogs
 * when none is installed. The built-in ask turns a data description into a message box and
 * translates the clicked button back into its index in that description. Each dialog lives on the
 * stack for one blocking call, and the installed pointer is a plain global without a lock.
 */
#include "platform/Prompter.h"

#include "platform/NativeFileDialog.h"
#include "platform/ProgramName.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace
{

class MessageBoxPrompter : public Prompter
{
public:
    int ask(const PromptBox& box) override
    {
        QMessageBox message(box.parent);
        message.setIcon(messageIcon(box.icon));
        message.setWindowTitle(box.title.isEmpty() ? ProgramName::text() : box.title);
        message.setText(box.text);
        message.setInformativeText(box.informativeText);
        QList<QPushButton*> buttons;
        for (const PromptBox::Button& b : box.buttons) {
            // Appended in the order of box.buttons, so a position in this list is the index that
            // ask returns.
            buttons.append(message.addButton(
                b.text, b.role == PromptBox::RejectRole ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
        }
        if (box.defaultButton >= 0 && box.defaultButton < buttons.size())
            message.setDefaultButton(buttons[box.defaultButton]);
        // An explicit escape button wins, otherwise the first reject button serves. With buttons
        // OK (accept), No (reject) and Cancel (reject), -1 becomes 1.
        int escape = box.escapeButton;
        if (escape < 0) {
            for (int i = 0; i < box.buttons.size(); ++i) {
                if (box.buttons[i].role == PromptBox::RejectRole) {
                    escape = i;
                    break;
                }
            }
        }
        if (escape >= 0 && escape < buttons.size())
            message.setEscapeButton(buttons[escape]);
        message.exec();
        // The cast only serves the pointer comparison in indexOf. A clicked button that is not in
        // the list gives -1, and the escape index answers instead; that is -1 too when the box has
        // no reject button.
        const int chosen = int(buttons.indexOf(static_cast<QPushButton*>(message.clickedButton())));
        return chosen >= 0 ? chosen : escape;
    }

    QString askFile(const FileQuestion& question) override
    {
        // The program's own dialog: it lists and opens files whose names are not UTF-8, which
        // Qt's cannot, and a typed path and Enter answer it.
        NativeFileDialog dialog(question);
        if (dialog.exec() != QDialog::Accepted)
            return QString();
        return dialog.selectedFile();
    }

    bool askText(const TextQuestion& question, QString* text) override
    {
        QInputDialog dialog(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint);
        dialog.setWindowTitle(question.title);
        dialog.setLabelText(question.label);
        dialog.setTextEchoMode(QLineEdit::Normal);
        dialog.setTextValue(question.text);
        dialog.setOkButtonText(question.okText);
        dialog.setCancelButtonText(question.cancelText);
        const bool accepted = dialog.exec() == QDialog::Accepted;
        // Filled in on cancel as well, so callers must go by the returned value and not by whether
        // the text changed.
        if (text)
            *text = dialog.textValue();
        return accepted;
    }

private:
    static QMessageBox::Icon messageIcon(PromptBox::Icon icon)
    {
        switch (icon) {
        case PromptBox::Information:
            return QMessageBox::Information;
        case PromptBox::Warning:
            return QMessageBox::Warning;
        case PromptBox::Question:
            return QMessageBox::Question;
        case PromptBox::NoIcon:
            break;
        }
        return QMessageBox::NoIcon;
    }
};

MessageBoxPrompter& programPrompter()
{
    static MessageBoxPrompter prompter;
    return prompter;
}

// Not owned: whoever installs a prompter keeps it alive until another replaces it.
Prompter* g_installed = nullptr;

} // namespace

QString Prompter::askFile(const FileQuestion&)
{
    return QString();
}

bool Prompter::askText(const TextQuestion&, QString*)
{
    return false;
}

void Prompter::inform(QWidget* parent, const QString& title, const QString& text, const QString& button,
                      const QString& informativeText)
{
    PromptBox box;
    box.icon = PromptBox::Information;
    box.parent = parent;
    box.title = title;
    box.text = text;
    box.informativeText = informativeText;
    box.buttons = {{button, PromptBox::AcceptRole}};
    box.defaultButton = 0;
    // Set explicitly because the only button is an accept one, which the search for a reject
    // button would pass over.
    box.escapeButton = 0;
    current().ask(box);
}

Prompter& Prompter::current()
{
    return g_installed ? *g_installed : programPrompter();
}

Prompter* Prompter::install(Prompter* prompter)
{
    // The caller needs the old pointer to put it back, so nested installs must be undone in
    // reverse order, as PrompterScope does when scopes nest.
    Prompter* previous = g_installed;
    g_installed = prompter;
    return previous;
}
