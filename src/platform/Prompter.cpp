#include "platform/Prompter.h"

#include <QFileDialog>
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
        message.setWindowTitle(box.title);
        message.setText(box.text);
        message.setInformativeText(box.informativeText);
        QList<QPushButton*> buttons;
        for (const PromptBox::Button& b : box.buttons) {
            buttons.append(message.addButton(
                b.text, b.role == PromptBox::RejectRole ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
        }
        if (box.defaultButton >= 0 && box.defaultButton < buttons.size())
            message.setDefaultButton(buttons[box.defaultButton]);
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
        const int chosen = int(buttons.indexOf(static_cast<QPushButton*>(message.clickedButton())));
        return chosen >= 0 ? chosen : escape;
    }

    QString chooseFile(const FileRequest& request) override
    {
        if (request.mode == FileRequest::SaveFile)
            return QFileDialog::getSaveFileName(request.parent, request.caption, request.directory, request.filter);
        return QFileDialog::getOpenFileName(request.parent, request.caption, request.directory, request.filter);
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

Prompter* g_installed = nullptr;

} // namespace

QString Prompter::chooseFile(const FileRequest&)
{
    return QString();
}

void Prompter::inform(QWidget* parent, const QString& title, const QString& text, const QString& button)
{
    PromptBox box;
    box.icon = PromptBox::Information;
    box.parent = parent;
    box.title = title;
    box.text = text;
    box.buttons = {{button, PromptBox::AcceptRole}};
    box.defaultButton = 0;
    box.escapeButton = 0;
    current().ask(box);
}

Prompter& Prompter::current()
{
    return g_installed ? *g_installed : programPrompter();
}

Prompter* Prompter::install(Prompter* prompter)
{
    Prompter* previous = g_installed;
    g_installed = prompter;
    return previous;
}
