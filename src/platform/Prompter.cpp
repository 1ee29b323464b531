#include "platform/Prompter.h"

#include <QMessageBox>
#include <QPushButton>

namespace
{

class MessageBoxPrompter : public Prompter
{
public:
    int ask(const PromptBox& box) override
    {
        QMessageBox message;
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
};

MessageBoxPrompter& programPrompter()
{
    static MessageBoxPrompter prompter;
    return prompter;
}

Prompter* g_installed = nullptr;

} // namespace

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
