#pragma once
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslServer>
#include <QTcpServer>

class QTcpSocket;
class QTimer;

// Bounds of one connection to the local catalogue service.
struct ConnectionLimits
{
    int maxRequestLine = 8 * 1024;      // bytes of the request line; longer: 414
    int maxHeaderBytes = 32 * 1024;     // bytes of the request line and headers; more: 431
    qint64 maxBodyBytes = 64 * 1024;    // a request's declared body; more: 413 (no length at all
                                        // but a transfer coding: 411)
    int idleTimeoutMs = 30000;          // a connection that neither sends nor is owed an answer
                                        // this long is closed (408 when a request was begun)
    int requestDeadlineMs = 20000;      // a request's head and body must have come whole this
                                        // long after its first byte; later: 408 and closed, however
                                        // steadily its bytes trickle in
    int maxConnectionsPerPeer = 64;     // open connections from one address; more: 503 and closed
                                        // (the program opens ten for a download, a few downloads
                                        // at once)
};

// What becomes of a connection once a request on it is answered, from the request's HTTP version
// and its Connection header: HTTP/1.1 stays open unless the request asks to close; HTTP/1.0
// closes unless it asks to stay ("keep-alive", which the answer then confirms, since an
// HTTP/1.0 client expects the end otherwise).
enum class AfterAnswer { StayOpen, StayOpenConfirmed, Close };

// Watches the bytes of every connection before the HTTP server reads them, so that a client
// can neither make the service's one thread read an endless request line or header, nor hold
// a connection open by sending half a request or by sending it a byte at a time, nor take all
// the connections the service can hold from one address. It follows the requests' framing (head, then
// the declared body) without parsing them further; a connection beyond a limit is answered
// with its status and closed, and the HTTP server never sees the rest of its bytes.
class ConnectionGuard : public QObject
{
    Q_OBJECT
public:
    explicit ConnectionGuard(QObject* parent = nullptr);

    void setLimits(const ConnectionLimits& limits) { current = limits; }
    ConnectionLimits limits() const { return current; }

    // Starts watching a new connection; before the HTTP server connects to it.
    void watch(QTcpSocket* socket);
    // The service starts or finishes owing an answer on `socket` (a delayed answer is owed,
    // not idle).
    void answerOwed(QTcpSocket* socket);
    void answerSent(QTcpSocket* socket);
    // What the next request on `socket` still to be answered asked for its connection (requests
    // are taken in the order they came; StayOpen when none is known).
    AfterAnswer takeAfterAnswer(QTcpSocket* socket);
    // The answer just written ends the connection, as its request asked (AfterAnswer::Close):
    // closed once the answer is out, the client's further bytes dropped, and no longer counted
    // against its address.
    void closeWhenAnswered(QTcpSocket* socket);
    // Open connections counted for `peer`.
    int connectionsFrom(const QHostAddress& peer) const;

signals:
    // A connection was refused with `status`; `start` is the beginning of its request line.
    void refused(int status, const QByteArray& start);

private:
    struct Connection
    {
        QPointer<QTcpSocket> socket;
        QTimer* idle = nullptr;
        QTimer* deadline = nullptr;  // runs while a request is being received
        QString peer;                // counted in peerCounts while this is not empty
        QByteArray head;            // the current request's head so far (bounded)
        qint64 lineBytes = 0;       // bytes of the current line so far
        bool requestLineDone = false;
        qint64 bodyLeft = 0;        // bytes of the current body still to come
        int answersOwed = 0;
        bool closing = false;
        QList<AfterAnswer> afterAnswers;  // of the requests whose head came, oldest first

    };

    void inspect(QTcpSocket* socket);
    // Follows `bytes`; returns a status to refuse the connection with, or 0.
    int follow(Connection& c, const QByteArray& bytes);
    int endOfHead(Connection& c);
    void refuse(Connection& c, int status);
    static void closeAfterAnswer(QTcpSocket* socket);
    void idleTimeout(QTcpSocket* socket);
    void deadlinePassed(QTcpSocket* socket);
    void forgetPeer(Connection& c);

    ConnectionLimits current;
    QHash<QTcpSocket*, Connection*> connections;
    QHash<QString, int> peerCounts;
};

// A listening server that hands every accepted connection to the guard first, and that waits
// and tries again when accepting fails for want of descriptors, instead of stopping for good.
class GuardedTcpServer : public QTcpServer
{
    Q_OBJECT
public:
    GuardedTcpServer(ConnectionGuard* guard, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr handle) override;

private:
    ConnectionGuard* guard;
};

// The same over TLS: the guard watches the decrypted bytes.
class GuardedSslServer : public QSslServer
{
    Q_OBJECT
public:
    GuardedSslServer(ConnectionGuard* guard, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr handle) override;

private:
    ConnectionGuard* guard;
};

// After a failed accept (no descriptor left), accepting resumes after a pause.
void resumeAcceptingLater(QTcpServer* server);
