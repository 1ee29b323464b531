/*
 * Brings a warning from the asking thread to the installed presenter, or else to a message box or
 * the log. With an application running, show() calls present() directly on the application's
 * thread and otherwise emits requested(), whose queued connection runs present() later.
 * WarningPresenterOnce can sit in that path as a filter.
 */
#include "platform/WarningBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QtDebug>

WarningPresenter::~WarningPresenter() = default;

WarningBox::WarningBox()
{
    // Queued requests run in the thread this object lives in: the GUI thread.
    connect(this, &WarningBox::requested, this, &WarningBox::present, Qt::QueuedConnection);
}

WarningBox* WarningBox::dispatcher()
{
    // Made once, as the application starts (below), on the GUI thread: the connection
    // that carries other threads' boxes never belongs to a worker.
    static WarningBox* const s_dispatcher = new WarningBox;
    return s_dispatcher;
}

void makeWarningBoxDispatcher()
{
    WarningBox::dispatcher();
}
Q_COREAPP_STARTUP_FUNCTION(makeWarningBoxDispatcher)

void WarningBox::show(const QString& title, const QString& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application there is no GUI thread to queue to, so the request is handled in
    // place.
    if (!app) {
        if (WarningPresenter* presenter = WarningPresenter::current())
            presenter->present(title, text);
        else
            qWarning().noquote() << title << text;
        return;
    }
    WarningBox* box = dispatcher();
    if (QThread::currentThread() == app->thread())
        box->present(title, text);
    else
        emit box->requested(title, text);
}

void WarningBox::present(const QString& title, const QString& text)
{
    if (WarningPresenter* presenter = WarningPresenter::current()) {
        presenter->present(title, text);
        return;
    }
    showMessageBox(title, text);
}

void WarningBox::showMessageBox(const QString& title, const QString& text)
{
    // The cast gives null for a plain QCoreApplication, under which no widget may be created.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
    else
        qWarning().noquote() << title << text;
}

void WarningPresenterOnce::present(const QString& title, const QString& text)
{
    const QPair<QString, QString> box(title, text);
    if (m_shown.contains(box))
        return;
    // Recorded before it is passed on: a modal box runs its own event loop, and an equal request
    // arriving meanwhile must already count as shown.
    m_shown.insert(box);
    if (m_next)
        m_next->present(title, text);
    else
        WarningBox::showMessageBox(title, text);
}
