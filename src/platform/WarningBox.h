#pragma once
#include "platform/Seam.h"

#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>

// Warning boxes that any thread may ask for.
//
// On the GUI thread the box is shown at once (modal, with the OK button only). From any
// other thread the request travels to the GUI thread as a queued signal and the caller
// goes on at once: no widget is ever touched off the GUI thread.
//
// An installed WarningPresenter (below) shows the boxes in place of the message box, so
// that nothing blocks in tests; without a QApplication the text goes to the debug log.
class WarningBox : public QObject
{
    Q_OBJECT

public:
    // Shows (or queues) a warning box without parent.
    static void show(const QString& title, const QString& text);
    // The message box itself (the debug log without a QApplication), whatever presenter is
    // installed. GUI thread only.
    static void showMessageBox(const QString& title, const QString& text);

signals:
    void requested(const QString& title, const QString& text);

private:
    WarningBox();
    static WarningBox* dispatcher();
    friend void makeWarningBoxDispatcher();
    void present(const QString& title, const QString& text);
};

// How warning boxes are shown in place of the message box (InstalledSeam: current(),
// install(), Scope; none is installed by default). The installed presenter is looked up
// when a box is presented, on the GUI thread (on the asking thread when there is no
// application), so a box queued before a presenter is removed meets whatever is installed
// when it arrives. Install and remove presenters on the GUI thread.
class WarningPresenter : public InstalledSeam<WarningPresenter>
{
public:
    virtual ~WarningPresenter();
    virtual void present(const QString& title, const QString& text) = 0;
};

// A presenter that hands every box to a function (tests record them, fuzz targets drop them).
class WarningPresenterFunction : public WarningPresenter
{
public:
    using Function = std::function<void(const QString& title, const QString& text)>;
    explicit WarningPresenterFunction(Function function) : m_function(std::move(function)) {}
    void present(const QString& title, const QString& text) override
    {
        if (m_function)
            m_function(title, text);
    }

private:
    Function m_function;
};

// While it is installed, a box with the title and text of one already shown is left out, and
// every other box goes to the presenter installed before it (or the message box). A house of
// many pieces of one damaged model so gives one box, not one a piece.
//
//     WarningPresenterOnce once;
//     WarningPresenter::Scope tellingOnce(&once);
class WarningPresenterOnce : public WarningPresenter
{
public:
    // Passes boxes on to the presenter installed now.
    WarningPresenterOnce() : m_next(WarningPresenter::current()) {}
    void present(const QString& title, const QString& text) override;

private:
    WarningPresenter* m_next;
    QSet<QPair<QString, QString>> m_shown;
};
