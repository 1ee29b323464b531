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

    // Empty: the box is titled with the program's name (a window manager would otherwise show
    // the name of the executable).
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

// A file dialog, described as data. `filter` is a Qt name filter ("XML户型(*.xml *.XML)").
struct FileQuestion
{
    enum Mode { Open, Save };
    Mode mode = Open;
    QWidget* parent = nullptr;
    QString caption;
    QString folder;
    QString filter;
    // A save dialog adds the selected filter's suffix to a name typed without one; this one
    // when the filter names none.
    QString defaultSuffix;
};

// A one-line text dialog, described as data.
struct TextQuestion
{
    QString title;
    QString label;
    QString text;
    QString okText;
    QString cancelText;
};

// The seam through which the program asks its modal questions and shows its modal
// information boxes, file dialogs and one-line text dialogs. The program's prompter shows
// message boxes and Qt's own dialogs; tests install one that answers. GUI thread only.
class Prompter
{
public:
    virtual ~Prompter() = default;
    // Index of the chosen button.
    virtual int ask(const PromptBox& box) = 0;
    // The chosen file, empty when the dialog was cancelled. Unless overridden: cancelled.
    virtual QString askFile(const FileQuestion& question);
    // True when accepted, with the field's text in *text. Unless overridden: rejected.
    virtual bool askText(const TextQuestion& question, QString* text);

    static Prompter& current();
    // Installs `prompter` (null: the program's own) and returns the one it replaces.
    static Prompter* install(Prompter* prompter);

    // An information box with one button (and a line of details, when given), through the
    // current prompter.
    static void inform(QWidget* parent, const QString& title, const QString& text, const QString& button,
                       const QString& informativeText = QString());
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
