#include "platform/WarningBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <QtDebug>

WarningPresenter::~WarningPresenter() = default;

void WarningBox::show(const QString& title, const QString& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        if (WarningPresenter* presenter = WarningPresenter::current())
            presenter->present(title, text);
        else
            qWarning().noquote() << title << text;
        return;
    }
    if (QThread::currentThread() == app->thread()) {
        present(title, text);
        return;
    }
    // The call is posted to the application object, which lives in the GUI thread; the
    // event carries its own copies of the texts.
    QMetaObject::invokeMethod(
        app, [title, text] { present(title, text); }, Qt::QueuedConnection);
}

void WarningBox::present(const QString& title, const QString& text)
{
    if (WarningPresenter* presenter = WarningPresenter::current()) {
        presenter->present(title, text);
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
    else
        qWarning().noquote() << title << text;
}
