#pragma once
#include <QList>
#include <QString>

class QWidget;

// A modal question or information box, described as data so that tests can answer it.
struct PromptBox
{
    enum Role { AcceptRole, RejectRole };
    enum Icon { NoIcon, Information, Warning, Question };
    struct Button
    {
        QString text;
        Role role = AcceptRole;
    };

    QString title;
    QString text;
    QString informativeText;
    QList<Button> buttons;
    int defaultButton = -1;
    // The button that Escape or closing the box chooses (-1: the first reject button).
    int escapeButton = -1;
    Icon icon = NoIcon;
    // The window the box belongs to (null: none).
    QWidget* parent = nullptr;
};

// A modal file dialog, described as data so that tests can answer it.
struct FileRequest
{
    enum Mode { OpenFile, SaveFile };
    Mode mode = OpenFile;
    QWidget* parent = nullptr;
    QString caption;
    // Starting folder or file.
    QString directory;
    // Filters as the file dialog takes them ("户型文件 (*.xml *.XML)").
    QString filter;
};

// The seam through which the program asks its modal questions and shows its modal
// information boxes and file dialogs. The program's prompter shows message boxes and file
// dialogs; tests install one that answers. GUI thread only.
class Prompter
{
public:
    virtual ~Prompter() = default;
    // Index of the chosen button.
    virtual int ask(const PromptBox& box) = 0;
    // The file chosen, empty when the dialog was cancelled. A prompter that takes no file
    // requests cancels them.
    virtual QString chooseFile(const FileRequest& request);

    static Prompter& current();
    // Installs `prompter` (null: the program's own) and returns the one it replaces.
    static Prompter* install(Prompter* prompter);

    // An information box with one button, through the current prompter.
    static void inform(QWidget* parent, const QString& title, const QString& text, const QString& button);
};

// Installs a prompter for its lifetime and then restores the previous one.
class PrompterScope
{
public:
    explicit PrompterScope(Prompter* prompter) : m_previous(Prompter::install(prompter)) {}
    ~PrompterScope() { Prompter::install(m_previous); }
    PrompterScope(const PrompterScope&) = delete;
    PrompterScope& operator=(const PrompterScope&) = delete;

private:
    Prompter* m_previous;
};
