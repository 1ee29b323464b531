#pragma once
#include "platform/Prompter.h"

#include <QStringList>

// A prompter for tests: it keeps every box and file request it is given, answers a box
// with the button whose text it was told (else the box's escape button, as closing the box
// does) and a file request with the next of the files it was given (else cancels).
class RecordingPrompter : public Prompter
{
public:
    explicit RecordingPrompter(const QString& answer = QString()) : answer(answer) {}

    int ask(const PromptBox& box) override
    {
        boxes.append(box);
        for (int i = 0; i < box.buttons.size(); ++i) {
            if (box.buttons[i].text == answer)
                return i;
        }
        if (box.escapeButton >= 0)
            return box.escapeButton;
        for (int i = 0; i < box.buttons.size(); ++i) {
            if (box.buttons[i].role == PromptBox::RejectRole)
                return i;
        }
        return -1;
    }

    QString chooseFile(const FileRequest& request) override
    {
        fileRequests.append(request);
        return files.isEmpty() ? QString() : files.takeFirst();
    }

    // The button text that answers boxes.
    QString answer;
    // Files handed out, first first.
    QStringList files;
    QList<PromptBox> boxes;
    QList<FileRequest> fileRequests;
};
