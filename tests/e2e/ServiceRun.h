#pragma once
#include "support/ChildProcess.h"

#include <QRegularExpression>
#include <QString>

// The local catalogue service as its own program (on a free port of 127.0.0.1), with the
// requests it logs.
class ServiceRun
{
public:
    // The service's address, empty when it did not start. (A service still running at the
    // end is killed.)
    QString start()
    {
        if (!m_process.start(QStringLiteral(TESSALY_BUILD_DIR "/tessaly-catalogue-service"),
                             {QStringLiteral(TESSALY_WORK_DIR "/catalogue"), QStringLiteral("0"),
                              QStringLiteral("--shop-port"), QStringLiteral("0")}))
            return QString();
        static const QRegularExpression address(QStringLiteral("at (http://127\\.0\\.0\\.1:\\d+)/tessaly/"));
        for (int i = 0; i < 100; ++i) {
            const QRegularExpressionMatch m = address.match(log());
            if (m.hasMatch())
                return m.captured(1);
            m_process.waitForReadyRead(100);
        }
        return QString();
    }
    // Everything logged so far (what waits in the pipe included).
    QString log()
    {
        while (m_process.waitForReadyRead(100))
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_output;
    }
    // Waits until the log holds `text`.
    bool waitFor(const QString& text, int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 200) {
            if (log().contains(text))
                return true;
            m_process.waitForReadyRead(200);
        }
        return log().contains(text);
    }

private:
    ChildProcess m_process;
    QString m_output;
};

