#include "ConnectionGuard.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <limits>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QByteArray reasonOf(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// A decimal length of any size; past the largest qint64 it saturates. -1 when not a number.
qint64 decimalLength(const QByteArray& text)
{
    const QByteArray digits = text.trimmed();
    if (digits.isEmpty())
        return -1;
    qint64 value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return -1;
        const int d = c - '0';
        if (value > (std::numeric_limits<qint64>::max() - d) / 10)
            return std::numeric_limits<qint64>::max();
        value = value * 10 + d;
    }
    return value;
}

// Whether an HTTP version ("HTTP/1.1", the request line's last word) keeps a connection open by
// default: 1.1 and later do, 1.0 and a request line without a version do not.
bool persistentByDefault(const QByteArray& version)
{
    if (!version.startsWith("HTTP/"))
        return false;
    const QList<QByteArray> numbers = version.mid(5).split('.');
    bool majorOk = false;
    bool minorOk = false;
    const int major = numbers.value(0).toInt(&majorOk);
    const int minor = numbers.value(1).toInt(&minorOk);
    return majorOk && minorOk && (major > 1 || (major == 1 && minor >= 1));
}

// From a request's head (its request line, then its header lines).
AfterAnswer afterAnswerOf(const QList<QByteArray>& lines)
{
    const QList<QByteArray> words = lines.value(0).simplified().split(' ');
    const bool closesByDefault = !persistentByDefault(words.last());
    bool keepAlive = false;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const int colon = line.indexOf(':');
        if (colon <= 0 || line.left(colon).trimmed().toLower() != "connection")
            continue;
        // A list of options, in any case.
        const QList<QByteArray> options = line.mid(colon + 1).split(',');
        for (const QByteArray& option : options) {
            const QByteArray name = option.trimmed().toLower();
            if (name == "close")
                return AfterAnswer::Close;
            if (name == "keep-alive")
                keepAlive = true;
        }
    }
    if (!closesByDefault)
        return AfterAnswer::StayOpen;
    return keepAlive ? AfterAnswer::StayOpenConfirmed : AfterAnswer::Close;
}

} // namespace

ConnectionGuard::ConnectionGuard(QObject* parent) : QObject(parent)
{
}

void ConnectionGuard::watch(QTcpSocket* socket)
{
    auto* c = new Connection;
    c->socket = socket;
    c->idle = new QTimer(socket);
    c->idle->setSingleShot(true);
    c->idle->setInterval(current.idleTimeoutMs);
    c->deadline = new QTimer(socket);
    c->deadline->setSingleShot(true);
    c->deadline->setInterval(current.requestDeadlineMs);
    connections.insert(socket, c);
    connect(c->idle, &QTimer::timeout, this, [this, socket] { idleTimeout(socket); });
    connect(c->deadline, &QTimer::timeout, this, [this, socket] { deadlinePassed(socket); });
    connect(socket, &QIODevice::readyRead, this, [this, socket] { inspect(socket); });
    connect(socket, &QIODevice::bytesWritten, c->idle, [c] { c->idle->start(); });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
        if (Connection* gone = connections.value(socket))
            forgetPeer(*gone);
    });
    connect(socket, &QObject::destroyed, this, [this, socket] {
        Connection* gone = connections.take(socket);
        if (gone)
            forgetPeer(*gone);
        delete gone;
    });
    c->idle->start();

    // One address may hold only so many connections; the one beyond is answered and closed
    // without counting.
    const QString peer = socket->peerAddress().toString();
    if (peerCounts.value(peer) >= current.maxConnectionsPerPeer) {
        refuse(*c, 503);
        return;
    }
    c->peer = peer;
    ++peerCounts[peer];
}

void ConnectionGuard::forgetPeer(Connection& c)
{
    if (c.peer.isEmpty())
        return;
    const auto it = peerCounts.find(c.peer);
    if (it != peerCounts.end() && --it.value() <= 0)
        peerCounts.erase(it);
    c.peer.clear();
}

int ConnectionGuard::connectionsFrom(const QHostAddress& peer) const
{
    return peerCounts.value(peer.toString());
}

void ConnectionGuard::answerOwed(QTcpSocket* socket)
{
    if (Connection* c = connections.value(socket))
        ++c->answersOwed;
}

void ConnectionGuard::answerSent(QTcpSocket* socket)
{
    if (Connection* c = connections.value(socket)) {
        c->answersOwed = qMax(0, c->answersOwed - 1);
        c->idle->start();
    }
}

AfterAnswer ConnectionGuard::takeAfterAnswer(QTcpSocket* socket)
{
    Connection* c = connections.value(socket);
    if (!c || c->afterAnswers.isEmpty())
        return AfterAnswer::StayOpen;
    return c->afterAnswers.takeFirst();
}

void ConnectionGuard::closeWhenAnswered(QTcpSocket* socket)
{
    Connection* c = connections.value(socket);
    if (!c || c->closing)
        return;
    c->closing = true;
    c->deadline->stop();
    // Forgotten now rather than when the client has closed too: the client sees the end only
    // after this, and may connect again at once. The connection is gone within the stop of
    // closeAfterAnswer at the latest.
    forgetPeer(*c);
    closeAfterAnswer(socket);
}

void ConnectionGuard::inspect(QTcpSocket* socket)
{
    Connection* c = connections.value(socket);
    if (!c)
        return;
    c->idle->start();
    if (c->closing) {
        // Whatever else the client sends is dropped unread by the HTTP server.
        socket->skip(socket->bytesAvailable());
        return;
    }
    const int status = follow(*c, socket->peek(socket->bytesAvailable()));
    if (status != 0)
        refuse(*c, status);
}

int ConnectionGuard::follow(Connection& c, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    while (p < end) {
        if (c.bodyLeft > 0) {
            const qint64 n = qMin<qint64>(c.bodyLeft, end - p);
            c.bodyLeft -= n;
            p += n;
            // The whole request has come in time.
            if (c.bodyLeft == 0)
                c.deadline->stop();
            continue;
        }
        // The first byte of a request starts its deadline.
        if (!c.deadline->isActive() && c.head.isEmpty() && c.lineBytes == 0)
            c.deadline->start();
        const char byte = *p++;
        c.head.append(byte);
        if (byte == '\n') {
            const bool emptyLine = c.lineBytes == 0;
            c.lineBytes = 0;
            if (!c.requestLineDone) {
                // Empty lines before a request are allowed.
                if (emptyLine)
                    c.head.clear();
                else
                    c.requestLineDone = true;
            } else if (emptyLine) {
                const int status = endOfHead(c);
                if (status != 0)
                    return status;
            }
        } else if (byte != '\r') {
            ++c.lineBytes;
        }
        if (!c.requestLineDone && c.lineBytes > current.maxRequestLine)
            return 414;
        if (c.head.size() > current.maxHeaderBytes)
            return 431;
    }
    return 0;
}

int ConnectionGuard::endOfHead(Connection& c)
{
    qint64 length = 0;
    bool lengthSeen = false;
    bool coded = false;
    const QList<QByteArray> lines = c.head.split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            const qint64 n = decimalLength(value);
            if (n < 0 || (lengthSeen && n != length))
                return 400;
            length = n;
            lengthSeen = true;
        } else if (name == "transfer-encoding") {
            coded = true;
        }
    }
    if (coded)
        return 411;
    if (length > current.maxBodyBytes)
        return 413;
    // The HTTP server hands the service this request after the guard has seen its head.
    c.afterAnswers.append(afterAnswerOf(lines));
    c.head.clear();
    c.requestLineDone = false;
    c.bodyLeft = length;
    if (length == 0)
        c.deadline->stop();
    return 0;
}

void ConnectionGuard::refuse(Connection& c, int status)
{
    QTcpSocket* socket = c.socket;
    if (!socket || c.closing)
        return;
    c.closing = true;
    c.deadline->stop();
    const QByteArray start = c.head.left(80);
    c.head.clear();
    // The HTTP server reads no more of this connection; what arrives is dropped here.
    disconnect(socket, &QIODevice::readyRead, nullptr, nullptr);
    connect(socket, &QIODevice::readyRead, this, [this, socket] { inspect(socket); });
    if (socket->isTransactionStarted())
        socket->commitTransaction();
    socket->skip(socket->bytesAvailable());
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonOf(status)
                  + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    closeAfterAnswer(socket);
    emit refused(status, start);
}

void ConnectionGuard::closeAfterAnswer(QTcpSocket* socket)
{
    // A client that reads nothing cannot keep the connection either.
    QTimer::singleShot(2000, socket, [socket] { socket->abort(); });
    if (qobject_cast<QSslSocket*>(socket)) {
        socket->disconnectFromHost();
        return;
    }
    // Closing while the client still sends would reset the connection and could destroy the
    // answer before the client reads it: end only the sending side once the answer is out,
    // and drop what still arrives until the client closes (or the stop above).
    auto endSending = [socket] {
        if (socket->bytesToWrite() == 0 && socket->socketDescriptor() >= 0)
            ::shutdown(int(socket->socketDescriptor()), SHUT_WR);
    };
    socket->flush();
    if (socket->bytesToWrite() == 0)
        endSending();
    else
        connect(socket, &QIODevice::bytesWritten, socket, endSending);
}

void ConnectionGuard::idleTimeout(QTcpSocket* socket)
{
    Connection* c = connections.value(socket);
    if (!c || !c->socket)
        return;
    if (c->closing) {
        socket->abort();
        return;
    }
    if (c->answersOwed > 0) {
        c->idle->start();
        return;
    }
    if (!c->head.isEmpty() || c->lineBytes > 0 || c->bodyLeft > 0) {
        refuse(*c, 408);
        return;
    }
    // An idle connection between requests is simply closed.
    c->closing = true;
    socket->disconnectFromHost();
    QTimer::singleShot(2000, socket, [socket] { socket->abort(); });
}

void ConnectionGuard::deadlinePassed(QTcpSocket* socket)
{
    Connection* c = connections.value(socket);
    if (!c || !c->socket || c->closing)
        return;
    refuse(*c, 408);
}

namespace {

// Descriptors kept free for the files the answers open and for the process's own needs.
constexpr int kSpareDescriptors = 16;

// True when a descriptor numbered `descriptor` leaves too few free: descriptors are handed out
// lowest first, so the number of a new one tells how many are taken.
bool nearDescriptorLimit(qintptr descriptor)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return false;
    return descriptor < 0 || quint64(descriptor) + kSpareDescriptors >= quint64(limit.rlim_cur);
}

// Accepting stays paused until a descriptor could be had again without nearing the limit.
void resumeWhenDescriptorsFree(QTcpServer* server)
{
    QTimer::singleShot(200, server, [server] {
        const int probe = ::dup(int(server->socketDescriptor()));
        const bool room = probe >= 0 && !nearDescriptorLimit(probe);
        if (probe >= 0)
            ::close(probe);
        if (room)
            server->resumeAccepting();
        else
            resumeWhenDescriptorsFree(server);
    });
}

// Called with each accepted descriptor: pauses accepting before the process runs out, since
// accept() failing for want of descriptors would wake the event loop again at once, forever.
void throttle(QTcpServer* server, qintptr accepted)
{
    if (nearDescriptorLimit(accepted)) {
        server->pauseAccepting();
        resumeWhenDescriptorsFree(server);
    }
}

} // namespace

void resumeAcceptingLater(QTcpServer* server)
{
    // Qt stops accepting when accept() fails in a way it takes for lasting; try again when
    // descriptors are free rather than never.
    server->pauseAccepting();
    resumeWhenDescriptorsFree(server);
}

GuardedTcpServer::GuardedTcpServer(ConnectionGuard* guard, QObject* parent) : QTcpServer(parent), guard(guard)
{
    connect(this, &QTcpServer::acceptError, this, [this] { resumeAcceptingLater(this); });
}

void GuardedTcpServer::incomingConnection(qintptr handle)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        ::close(int(handle));
        return;
    }
    guard->watch(socket);
    addPendingConnection(socket);
    throttle(this, handle);
}

GuardedSslServer::GuardedSslServer(ConnectionGuard* guard, QObject* parent) : QSslServer(parent), guard(guard)
{
    connect(this, &QTcpServer::acceptError, this, [this] { resumeAcceptingLater(this); });
}

void GuardedSslServer::incomingConnection(qintptr handle)
{
    const QList<QSslSocket*> before = findChildren<QSslSocket*>(Qt::FindDirectChildrenOnly);
    QSslServer::incomingConnection(handle);
    throttle(this, handle);
    const QList<QSslSocket*> after = findChildren<QSslSocket*>(Qt::FindDirectChildrenOnly);
    for (QSslSocket* socket : after) {
        if (!before.contains(socket))
            guard->watch(socket);
    }
}
