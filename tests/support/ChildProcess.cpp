/*
 * Starts a program with posix_spawn, collects its output through pipes and notes how it ended.
 * start() prepares arguments, environment and file actions, spawns, and keeps the pid and the read
 * ends of the pipes. Nothing runs in the background afterwards: the pipes are emptied only in
 * readPipes() and the end is noticed only in reap(), both reached through the waiting, reading and
 * isRunning() calls. readPipes() appends to m_output and m_errors until the reading methods take
 * them.
 */
#include "ChildProcess.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

QString systemError(const char* what, int code)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(code)));
}

// Owns the spawn attributes and file actions for the length of one start().
struct SpawnSetup
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    bool haveActions = false;
    bool haveAttributes = false;

    ~SpawnSetup()
    {
        if (haveActions)
            posix_spawn_file_actions_destroy(&actions);
        if (haveAttributes)
            posix_spawnattr_destroy(&attributes);
    }
};

void closeQuietly(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

ChildProcess::~ChildProcess()
{
    if (isRunning()) {
        kill();
        reap(true);
    }
    closePipes();
}

bool ChildProcess::start(const QString& program, const QStringList& arguments)
{
    // Looks at the flag without reaping: the end of the last child must have been noticed by a
    // wait or isRunning() before another can start.
    if (m_running) {
        m_error = QStringLiteral("already running");
        return false;
    }
    closePipes();
    m_output.clear();
    m_errors.clear();
    m_status = NormalExit;
    m_exitCode = -1;
    m_error.clear();

    // Everything the child gets is made before the spawn: nothing is allocated in between.
    std::vector<std::string> argumentBytes;
    argumentBytes.push_back(QFile::encodeName(program).toStdString());
    for (const QString& a : arguments)
        argumentBytes.push_back(QFile::encodeName(a).toStdString());
    std::vector<char*> argv;
    // Pointers are taken only once argumentBytes is complete, since a growing vector moves its
    // strings.
    for (std::string& a : argumentBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Keyed by name, so a variable from setEnvironment() replaces the inherited one: with LANG=C
    // inherited and LANG set to de, the child gets only LANG=de.
    std::map<std::string, std::string> variables;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const size_t eq = entry.find('=');
        if (eq != std::string::npos)
            variables[entry.substr(0, eq)] = entry;
    }
    for (auto it = m_environment.cbegin(); it != m_environment.cend(); ++it) {
        const std::string name = it.key().toStdString();
        variables[name] = name + '=' + QFile::encodeName(it.value()).toStdString();
    }
    std::vector<char*> envp;
    for (auto& v : variables)
        envp.push_back(v.second.data());
    envp.push_back(nullptr);

    int outputPipe[2] = {-1, -1};
    int errorPipe[2] = {-1, -1};
    auto fail = [&](const QString& message) {
        closeQuietly(outputPipe[0]);
        closeQuietly(outputPipe[1]);
        closeQuietly(errorPipe[0]);
        closeQuietly(errorPipe[1]);
        m_error = message;
        return false;
    };
    const bool outputToPipe = m_outputFile.isEmpty();
    const bool errorToPipe = m_errorFile.isEmpty() && !m_merged;
    // Close-on-exec keeps these descriptors out of programs this process starts; the child gets
    // only the copies made by dup2. A stray write end in another child would hold back the end of
    // the pipe.
    if (outputToPipe && ::pipe2(outputPipe, O_CLOEXEC) != 0)
        return fail(systemError("pipe2", errno));
    if (errorToPipe && ::pipe2(errorPipe, O_CLOEXEC) != 0)
        return fail(systemError("pipe2", errno));

    SpawnSetup setup;
    int rc = posix_spawn_file_actions_init(&setup.actions);
    if (rc != 0)
        return fail(systemError("posix_spawn_file_actions_init", rc));
    setup.haveActions = true;
    const std::string outputFile = QFile::encodeName(m_outputFile).toStdString();
    const std::string errorFile = QFile::encodeName(m_errorFile).toStdString();
    const std::string folder = QFile::encodeName(m_workingDirectory).toStdString();
    rc = posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (rc == 0) {
        rc = outputToPipe ? posix_spawn_file_actions_adddup2(&setup.actions, outputPipe[1], STDOUT_FILENO)
                          : posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, outputFile.c_str(),
                                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    if (rc == 0) {
        // Actions run in the order they were added, so standard output is already in place here
        // and the copy follows it to the pipe or file alike. With a file, both share one write
        // position instead of overwriting each other.
        if (m_merged)
            rc = posix_spawn_file_actions_adddup2(&setup.actions, STDOUT_FILENO, STDERR_FILENO);
        else if (errorToPipe)
            rc = posix_spawn_file_actions_adddup2(&setup.actions, errorPipe[1], STDERR_FILENO);
        else
            rc = posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, errorFile.c_str(),
                                                  O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    // After the files: their paths are taken from this process's working folder.
    if (rc == 0 && !folder.empty())
        rc = posix_spawn_file_actions_addchdir_np(&setup.actions, folder.c_str());
    if (rc != 0)
        return fail(systemError("posix_spawn_file_actions", rc));

    // The child starts with no signal blocked and SIGPIPE at its default, whatever this
    // process (or its sanitizer) set.
    rc = posix_spawnattr_init(&setup.attributes);
    if (rc != 0)
        return fail(systemError("posix_spawnattr_init", rc));
    setup.haveAttributes = true;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    rc = posix_spawnattr_setsigmask(&setup.attributes, &none);
    if (rc == 0)
        rc = posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    if (rc == 0)
        rc = posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (rc != 0)
        return fail(systemError("posix_spawnattr", rc));

    pid_t pid = -1;
    // A name with a slash is used as a path, and a relative one counts from the child's working
    // folder, since the file actions run before the program is loaded.
    const bool search = !program.contains(QLatin1Char('/'));
    rc = search ? posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), envp.data())
                : posix_spawn(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), envp.data());
    if (rc != 0)
        return fail(systemError(argv[0], rc));

    // The child holds its own copies. As long as this process kept a write end, read() could not
    // report the end of the pipe.
    closeQuietly(outputPipe[1]);
    closeQuietly(errorPipe[1]);
    for (int fd : {outputPipe[0], errorPipe[0]}) {
        // readPipes() reads until EAGAIN; on a blocking pipe its last read would hang until the
        // child wrote again or ended.
        if (fd >= 0 && ::fcntl(fd, F_SETFL, O_NONBLOCK) != 0) {
            m_error = systemError("fcntl", errno);
            // The child runs: it is still watched and reaped, only its output is lost.
        }
    }
    m_outputPipe = {outputPipe[0], &m_output};
    m_errorPipe = {errorPipe[0], &m_errors};
    m_pid = pid;
    m_running = true;
    return true;
}

// With block false, WNOHANG makes waitpid return 0 while the child lives, and the answer is false.
// Once the child is reaped, later calls return true without asking the system again, as the pid
// may by then belong to another process.
bool ChildProcess::reap(bool block)
{
    if (!m_running)
        return true;
    int status = 0;
    pid_t got;
    do
        got = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
    while (got < 0 && errno == EINTR);
    if (got == 0)
        return false;
    m_running = false;
    if (got < 0) {
        // Reaped elsewhere: nothing is known of how it ended.
        m_error = systemError("waitpid", errno);
        m_status = CrashExit;
        m_exitCode = -1;
        return true;
    }
    // An exit with code 3 gives NormalExit and 3; a child ended by SIGKILL gives CrashExit and 9.
    if (WIFEXITED(status)) {
        m_status = NormalExit;
        m_exitCode = WEXITSTATUS(status);
    } else {
        m_status = CrashExit;
        m_exitCode = WIFSIGNALED(status) ? WTERMSIG(status) : -1;
    }
    return true;
}

bool ChildProcess::isRunning()
{
    return !reap(false);
}

bool ChildProcess::readPipes(int timeoutMs)
{
    pollfd fds[2];
    Pipe* pipes[2];
    nfds_t count = 0;
    // Closed pipes are left out, so pipes[] records which one each poll entry belongs to: with
    // output in a file and errors piped, fds[0] is the error pipe.
    for (Pipe* p : {&m_outputPipe, &m_errorPipe}) {
        if (p->fd >= 0) {
            fds[count] = {p->fd, POLLIN, 0};
            pipes[count] = p;
            ++count;
        }
    }
    // With nothing to watch, sleeping out the time keeps waitForFinished() from spinning until the
    // child ends.
    if (count == 0) {
        if (timeoutMs > 0)
            ::poll(nullptr, 0, timeoutMs);
        return false;
    }
    if (::poll(fds, count, timeoutMs) <= 0)
        return false;
    bool outputGrew = false;
    for (nfds_t i = 0; i < count; ++i) {
        // Any event counts, not just POLLIN: a writer that closed may show only as POLLHUP, and
        // the read below then finds the end and closes the pipe.
        if (fds[i].revents == 0)
            continue;
        char buffer[65536];
        // Bounded, so that a child writing without pause cannot hold a wait past its time.
        for (int chunks = 0; chunks < 16; ++chunks) {
            const ssize_t n = ::read(pipes[i]->fd, buffer, sizeof buffer);
            if (n > 0) {
                pipes[i]->into->append(buffer, n);
                outputGrew = outputGrew || pipes[i] == &m_outputPipe;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // End of the pipe (or a broken one): nothing more comes from it.
            if (n == 0 || errno != EAGAIN)
                closeQuietly(pipes[i]->fd);
            break;
        }
    }
    return outputGrew;
}

bool ChildProcess::waitForFinished(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        if (reap(false)) {
            // What it wrote before it ended is in the pipes; descendants holding them open
            // are not waited for.
            readPipes(0);
            return true;
        }
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            return false;
        // Short slices: the end of the child is noticed by reaping, not by its pipes.
        readPipes(int(qMin<qint64>(left, 10)));
    }
}

// Only growth during this call counts: bytes already moved into m_output by another read are not
// reported. A wait that brought only error output goes round again with the time that is left.
bool ChildProcess::waitForReadyRead(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (m_outputPipe.fd >= 0) {
        const qint64 left = timeoutMs - timer.elapsed();
        if (readPipes(int(qMax<qint64>(left, 0))))
            return true;
        if (left <= 0)
            return false;
    }
    return false;
}

QByteArray ChildProcess::readAllStandardOutput()
{
    readPipes(0);
    QByteArray all;
    all.swap(m_output);
    return all;
}

QByteArray ChildProcess::readAllStandardError()
{
    readPipes(0);
    QByteArray all;
    all.swap(m_errors);
    return all;
}

void ChildProcess::sendSignal(int number)
{
    // The check comes first because a reaped pid may be in use by another process. A child that
    // ends just after it is still unreaped, so its pid is not yet free.
    if (isRunning() && ::kill(m_pid, number) != 0)
        m_error = systemError("kill", errno);
}

void ChildProcess::kill()
{
    sendSignal(SIGKILL);
}

void ChildProcess::terminate()
{
    sendSignal(SIGTERM);
}

void ChildProcess::closePipes()
{
    closeQuietly(m_outputPipe.fd);
    closeQuietly(m_errorPipe.fd);
}
