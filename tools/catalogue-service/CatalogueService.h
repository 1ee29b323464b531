#pragma once
#include "ConnectionGuard.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QString>
#include <memory>

class QHostAddress;
class QHttpServer;
class QHttpServerRequest;
class QTcpSocket;

// The local stand-in for the catalogue web service and the partner shop, serving a
// catalogue folder over HTTP on 127.0.0.1 only:
//
//   HEAD|GET /ProductDetail.aspx?id=N                     products/N/N.json
//   HEAD|GET /download/downloadmodelfile.aspx?id=N[&ext=3ds|jpg]
//                                                          products/N/N.zip
//   HEAD|GET /download/downloadroommodelfile.aspx?id=N[&ext=xml]
//                                                          templates/N/N.zip
//   GET /tessaly/                                          the web catalogue page; every product
//                                                          and template starts a drag that carries
//                                                          its number as plain text
//   GET /tessaly/preview/N.jpg                             products/N/preview.jpg or templates/N/preview.jpg
//   GET /external/externalAction!login.action?loginVo.*   shop login (accounts in shop/accounts.json)
//   GET /external/externalAction!getProductPrice.action?productPriceVo.*
//                                                          member prices (shop/prices.json)
//
// HEAD answers carry Content-Length and Last-Modified ("yyyy/MM/dd hh:mm:ss", local
// time); a missing file is 404 with Content-Length: 0. A GET with "Range: bytes=a-b"
// (any case of the unit) is answered 206 with Content-Range, the end clipped to the
// last byte; a range that starts past the end (numbers of any length) or a suffix of
// zero bytes is 416. Nothing is compressed. Shop requests are checked against their MD5
// signature; the value of every query item whose decoded key names a password or a
// signature is masked in the log.
//
// Every connection is bounded (ConnectionLimits: request line 414, headers 431, body 413,
// idle connections closed, 408 for a request left half-sent), and accepting resumes after a
// pause when the process runs out of descriptors.
//
// Fault injection for tests (setFaults) changes the answers: delays, shuffled
// completion, bodies cut short, ranges ignored, lengths missing or wrong, a chosen
// Last-Modified, a forced HEAD status.
class CatalogueService : public QObject
{
    Q_OBJECT
public:
    enum class Length { Correct, Missing, Wrong };

    struct Faults
    {
        int headDelayMs = 0;             // every HEAD answer waits this long
        int getDelayMs = 0;              // every GET answer waits this long ...
        QList<int> getDelaysMs;          // ... plus these, taken in turn by successive GETs
        int getJitterMs = 0;             // ... plus a random 0..jitter (seeded below)
        quint32 seed = 1;
        bool dropBodies = false;         // GET bodies end after half their bytes; the connection closes
        bool ignoreRanges = false;       // ranged GETs answered 200 with the whole file
        Length headLength = Length::Correct;
        Length getLength = Length::Correct;
        qint64 wrongLengthDelta = 7;     // added to the true length for Length::Wrong
        int headStatus = 0;              // non-zero: every HEAD answered with this status
        QString lastModified;            // non-empty: sent as Last-Modified instead of the file's date
        bool omitLastModified = false;
    };

    // One request as it arrived; a shop password and the login signature are masked.
    struct Request
    {
        QByteArray method;
        QString path;
        QString query;
        QByteArray range;     // the Range header as sent, empty when absent
        int status = 0;       // status answered, 0 while the answer is pending
        int completion = -1;  // order in which answers were completed, from 0
    };

    explicit CatalogueService(const QString& folder, QObject* parent = nullptr);
    ~CatalogueService() override;

    // Listens on 127.0.0.1 at `port` (0: a free port). Returns the port, 0 on failure.
    quint16 listen(quint16 port = 0);
    // Also serves everything over HTTPS on 127.0.0.1 at `port` with a PEM certificate
    // and its private key (the partner shop is reached over HTTPS). Returns the port,
    // 0 when the files cannot be read or the port cannot be bound.
    quint16 listenTls(const QString& certificateFile, const QString& keyFile, quint16 port = 0);
    quint16 tlsPort() const { return boundTlsPort; }
    QString tlsBaseUrl() const;
    quint16 port() const { return boundPort; }
    // The addresses the service listens on.
    QList<QHostAddress> addresses() const;
    QString baseUrl() const;
    QString folder() const { return root; }

    void setFaults(const Faults& faults);
    Faults faults() const;

    QList<Request> requests() const;
    void clearRequests();
    int inFlight() const;
    int peakInFlight() const;

    // Log every request on standard output (the executable does).
    void setVerbose(bool on) { verbose = on; }

    // Before listen(); the defaults suit the program and the tests.
    void setConnectionLimits(const ConnectionLimits& limits) { guard->setLimits(limits); }

    // A query item as the log shows it: the value masked when the decoded key names a
    // password or a signature, the key then cut before anything that is not part of a name.
    static QString loggedQueryItem(const QString& key, const QString& value);

    // "yyyy/MM/dd hh:mm:ss" in local time.
    static QString formatDate(const QDateTime& time);
    // The lower-case hex MD5 of the UTF-8 text, as the shop signs its requests.
    static QString sign(const QString& text);

private:
    struct Answer
    {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        qint64 declaredLength = -1;  // Content-Length to announce; -1: the body's length
        bool head = false;
        AfterAnswer afterAnswer = AfterAnswer::StayOpen;  // what the request asked for its connection
    };

    void handle(const QHttpServerRequest& request, QTcpSocket* socket);
    Answer answerFile(const QString& path, bool head, const QByteArray& range, const QByteArray& mime);
    Answer answerPage();
    Answer answerPreview(const QString& path);
    Answer answerLogin(const QHash<QString, QString>& query);
    Answer answerPrices(const QHash<QString, QString>& query);
    void send(QPointer<QTcpSocket> socket, int index, Answer answer, const Faults& faults);
    int delayFor(bool head);
    QString productFolder(const QString& id) const;

    QString root;
    ConnectionGuard* guard = nullptr;
    std::unique_ptr<QHttpServer> server;
    std::unique_ptr<QHttpServer> tlsServer;
    quint16 boundPort = 0;
    quint16 boundTlsPort = 0;
    bool verbose = false;

    mutable QMutex mutex;
    Faults currentFaults;
    QRandomGenerator random;
    int getCount = 0;
    QList<Request> log;
    int completed = 0;
    int pending = 0;
    int peak = 0;
};
