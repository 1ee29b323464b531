#pragma once
// The words a box or a file dialog puts before a person, checked for the program's language:
// a title, a button, a caption or a file type that reads only in English is a fault.
#include "platform/Prompter.h"

#include <QString>
#include <QStringList>

#include <string>

namespace chinese {

// Whether the text holds a Chinese character.
inline bool has(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff)
            return true;
    return false;
}

// The box's title and button texts without a Chinese character, joined by " | " (empty when
// every one has some).
inline std::string missingIn(const PromptBox& box)
{
    QStringList out;
    if (!box.title.isEmpty() && !has(box.title))
        out << box.title;
    for (const PromptBox::Button& button : box.buttons)
        if (!has(button.text))
            out << button.text;
    return out.join(QStringLiteral(" | ")).toStdString();
}

// The dialog's caption and the file types whose name ("XML户型" of "XML户型(*.xml *.XML)")
// has no Chinese character, joined by " | " (empty when every one has some).
inline std::string missingIn(const FileQuestion& question)
{
    QStringList out;
    if (!has(question.caption))
        out << question.caption;
    for (const QString& filter : question.filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        const QString name = filter.left(filter.indexOf(QLatin1Char('('))).trimmed();
        if (!has(name))
            out << filter.trimmed();
    }
    return out.join(QStringLiteral(" | ")).toStdString();
}

} // namespace chinese
