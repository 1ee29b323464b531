#pragma once
#include <QList>
#include <QString>

// A modal question box, described as data so that tests can answer it.
struct PromptBox
{
    enum Role { AcceptRole, RejectRole };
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
};

// The seam through which the program asks its modal questions. The program's prompter
// shows a message box; tests install one that answers. GUI thread only.
class Prompter
{
public:
    virtual ~Prompter() = default;
    // Index of the chosen button.
    virtual int ask(const PromptBox& box) = 0;

    static Prompter& current();
    // Installs `prompter` (null: the program's own) and returns the one it replaces.
    static Prompter* install(Prompter* prompter);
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
