#pragma once
// Every Qt message while it lives (the program's log lines), from any thread; read them once
// the threads that print are done.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

class MessageCapture
{
public:
    MessageCapture()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&MessageCapture::handle);
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList messages;

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        static std::mutex lock;
        std::lock_guard<std::mutex> hold(lock);
        if (s_current)
            s_current->messages << text;
    }
    static inline MessageCapture* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};
