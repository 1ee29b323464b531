#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// A program the tests start and watch: the built program, the catalogue service, xdotool,
// independent readers. It is started with posix_spawn, which glibc runs without a fork
// handler in the child: a fork (or QProcess's vfork-like clone) runs ThreadSanitizer's
// after-fork handling in memory shared with the test, which then refuses any new thread.
//
// Standard input is /dev/null. Standard output and error go to pipes that are read while
// waiting (so a talkative child never blocks), or to files, or error into output.
class ChildProcess
{
public:
    enum ExitStatus { NormalExit, CrashExit };

    ChildProcess() = default;
    // A child still running is killed and reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Before start(): the child's working folder, a variable on top of this process's
    // environment, and where its output goes (a file is truncated first).
    void setWorkingDirectory(const QString& folder) { m_workingDirectory = folder; }
    void setEnvironment(const QString& name, const QString& value) { m_environment.insert(name, value); }
    void setStandardOutputFile(const QString& path) { m_outputFile = path; }
    void setStandardErrorFile(const QString& path) { m_errorFile = path; }
    void mergeErrorIntoOutput() { m_merged = true; }

    // Starts `program` (looked up in PATH when it holds no slash); false with errorString()
    // when it cannot be started (no such program included).
    bool start(const QString& program, const QStringList& arguments = QStringList());
    QString errorString() const { return m_error; }

    bool isRunning();
    pid_t processId() const { return m_pid; }
    // True once the child ended (reaped) within the time; its output is read meanwhile.
    bool waitForFinished(int timeoutMs);
    // True when new standard output arrived within the time.
    bool waitForReadyRead(int timeoutMs);
    // What arrived on the pipes so far (standard output: that is taken; peek leaves it).
    QByteArray readAllStandardOutput();
    QByteArray readAllStandardError();
    const QByteArray& peekStandardOutput() const { return m_output; }

    // Only meaningful once the child ended: a child killed by a signal crashed; its exit
    // code is then the signal's number, and -1 while it runs.
    ExitStatus exitStatus() const { return m_status; }
    int exitCode() const { return m_exitCode; }

    // Sends SIGKILL / SIGTERM to a running child; waitForFinished() then reaps it.
    void kill();
    void terminate();

private:
    struct Pipe
    {
        int fd = -1;
        QByteArray* into = nullptr;
    };

    void sendSignal(int number);
    bool reap(bool block);
    // Waits up to `timeoutMs` for the pipes and reads what they hold; true when standard
    // output grew.
    bool readPipes(int timeoutMs);
    void closePipes();

    QString m_workingDirectory;
    QMap<QString, QString> m_environment;
    QString m_outputFile;
    QString m_errorFile;
    bool m_merged = false;

    pid_t m_pid = -1;
    bool m_running = false;
    ExitStatus m_status = NormalExit;
    int m_exitCode = -1;
    Pipe m_outputPipe;
    Pipe m_errorPipe;
    QByteArray m_output;
    QByteArray m_errors;
    QString m_error;
};
