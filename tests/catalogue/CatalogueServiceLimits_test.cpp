// The local catalogue service against hostile clients: oversized and half-sent requests, idle
// connections, secrets written oddly, and a process out of descriptors.
#include "CatalogueFixture.h"

#include "support/ChildProcess.h"

#include <QRegularExpression>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <unistd.h>

namespace {

// A raw connection to the service, driven through the event loop (the service may run in this
// thread): sends bytes and collects what comes back until the service closes the connection
// or the time runs out.
class RawClient
{
public:
    // From `from` (another loopback address) when given.
    explicit RawClient(quint16 port, const QHostAddress& from = QHostAddress())
    {
        if (!from.isNull())
            socket.bind(from, 0);
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        connected = QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000);
        QObject::connect(&socket, &QIODevice::readyRead, [this] { answer += socket.readAll(); });
    }

    // Hands `bytes` over and waits until they are sent or the service closed the connection.
    void send(const QByteArray& bytes)
    {
        socket.write(bytes);
        (void)QTest::qWaitFor([&] { return socket.bytesToWrite() == 0 || closed(); }, 20000);
    }

    // What the service answered before it closed the connection (or `ms` passed).
    QByteArray answerUntilClosed(int ms)
    {
        (void)QTest::qWaitFor([&] { return closed(); }, ms);
        answer += socket.readAll();
        return answer;
    }

    // What the service answered once `answers` whole answers arrived (or `ms` passed).
    QByteArray answers(int answers, int ms)
    {
        (void)QTest::qWaitFor([&] { return completeAnswers(answer) >= answers; }, ms);
        return answer;
    }

    // How many whole answers `bytes` holds (each with a Content-Length).
    static int completeAnswers(const QByteArray& bytes)
    {
        int count = 0;
        qsizetype at = 0;
        for (;;) {
            const qsizetype headEnd = bytes.indexOf("\r\n\r\n", at);
            if (headEnd < 0)
                return count;
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Content-Length: (\\d+)"))
                                                  .match(QString::fromLatin1(bytes.mid(at, headEnd - at)));
            const qsizetype end = headEnd + 4 + (m.hasMatch() ? m.captured(1).toLongLong() : 0);
            if (end > bytes.size())
                return count;
            ++count;
            at = end;
        }
    }

    bool closed() const { return socket.state() == QAbstractSocket::UnconnectedState; }

    QTcpSocket socket;
    QByteArray answer;
    bool connected = false;
};

int statusOf(const QByteArray& answer)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^HTTP/1\\.1 (\\d{3}) ")).match(QString::fromLatin1(answer));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Starts the service program (`command`: the program, then its arguments); its port, or 0.
quint16 startServiceProgram(ChildProcess& program, const QStringList& command)
{
    program.setEnvironment(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    if (!program.start(command.first(), command.mid(1)))
        return 0;
    quint16 port = 0;
    (void)QTest::qWaitFor(
        [&] {
            program.waitForReadyRead(50);
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)/tessaly/"))
                                                  .match(QString::fromUtf8(program.peekStandardOutput().left(4096)));
            port = quint16(m.captured(1).toUInt());
            return port != 0;
        },
        10000);
    return port;
}

} // namespace

using CatalogueServiceLimitsTest = CatalogueFixture;

TEST_F(CatalogueServiceLimitsTest, OversizedRequestsAreRefusedAndTheServiceGoesOn)
{
    const QByteArray file = addProduct(QStringLiteral("1234567"), 1000);
    const QByteArray manyHeaders = [] {
        QByteArray h = "GET /tessaly/ HTTP/1.1\r\nHost: 127.0.0.1\r\n";
        for (int i = 0; i < 2000; ++i)
            h += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(30, 'f') + "\r\n";
        return h + "\r\n";
    }();
    struct Case
    {
        const char* name;
        QByteArray request;
        int status;
    };
    const Case cases[] = {
        {"endless request line", "GET /" + QByteArray(4 * 1024 * 1024, 'a'), 414},
        {"endless header", "GET /tessaly/ HTTP/1.1\r\nX-Long: " + QByteArray(4 * 1024 * 1024, 'b'), 431},
        {"too many headers", manyHeaders, 431},
        {"large body", "GET /tessaly/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1048576\r\n\r\n", 413},
        {"length beyond 64 bits",
         "GET /tessaly/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", 413},
        {"body of unknown length", "POST /tessaly/ HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n", 411},
        {"two lengths", "GET /tessaly/ HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(service->port());
        ASSERT_TRUE(client.connected);
        client.send(c.request);
        const QByteArray answer = client.answerUntilClosed(10000);
        EXPECT_EQ(statusOf(answer), c.status) << answer.left(200).constData();
        EXPECT_TRUE(client.closed());

        // Other clients are served as before.
        RawClient next(service->port());
        next.send("GET /download/downloadmodelfile.aspx?id=1234567 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        const QByteArray served = next.answers(1, 10000);
        EXPECT_EQ(statusOf(served), 200);
        EXPECT_TRUE(served.endsWith(file));
    }

    // A request within the limits, with a small body, is answered on the same connection as
    // the request after it.
    RawClient client(service->port());
    client.send("GET /ProductDetail.aspx?id=1234567 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\n\r\nhello"
                "GET /ProductDetail.aspx?id=1234567 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const QByteArray answers = client.answers(2, 10000);
    EXPECT_EQ(answers.count("HTTP/1.1 200 OK"), 2) << answers.constData();
}

TEST_F(CatalogueServiceLimitsTest, IdleAndHalfSentConnectionsAreClosedButOwedAnswersWait)
{
    addProduct(QStringLiteral("1234567"), 1000);
    // A fresh service with a short idle time.
    service = std::make_unique<CatalogueService>(folder.path());
    ConnectionLimits limits;
    limits.idleTimeoutMs = 400;
    service->setConnectionLimits(limits);
    ASSERT_NE(service->listen(0), 0);

    RawClient half(service->port());
    half.send("GET /tessaly/ HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    RawClient silent(service->port());
    ASSERT_TRUE(half.connected && silent.connected);
    EXPECT_EQ(statusOf(half.answerUntilClosed(10000)), 408);
    EXPECT_TRUE(half.closed());
    EXPECT_EQ(silent.answerUntilClosed(10000), QByteArray());
    EXPECT_TRUE(silent.closed());

    // An answer the service delays beyond the idle time still arrives.
    CatalogueService::Faults faults;
    faults.getDelayMs = 1200;
    service->setFaults(faults);
    RawClient waiting(service->port());
    waiting.send("GET /ProductDetail.aspx?id=1234567 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    const QByteArray answer = waiting.answers(1, 10000);
    EXPECT_EQ(statusOf(answer), 200) << answer.constData();
}

// A connection ends with its answer when the request asks for it ("Connection: close"), and
// for an HTTP/1.0 request unless it asks to stay ("keep-alive", which the answer confirms): the
// client gets its answer, then the end, and its place among its address's connections is free
// again: with room for one connection per address, each next connection from it is served.
// Otherwise a connection stays open for further requests and keeps its place.
TEST_F(CatalogueServiceLimitsTest, AConnectionEndsAfterItsAnswerWhenItsRequestSaysSoAndFreesItsPlace)
{
    const QByteArray file = addProduct(QStringLiteral("1234567"), 1000);
    service = std::make_unique<CatalogueService>(folder.path());
    ConnectionLimits limits;
    limits.maxConnectionsPerPeer = 1;
    // Far beyond the waits below: only the request can end these connections.
    limits.idleTimeoutMs = 600000;
    limits.requestDeadlineMs = 600000;
    service->setConnectionLimits(limits);
    ASSERT_NE(service->listen(0), 0);
    struct Case
    {
        const char* version;
        QByteArray connection;  // the Connection header's value; none when null
    };
    const auto request = [](const Case& c) {
        return QByteArray("GET /download/downloadmodelfile.aspx?id=1234567 ") + c.version + "\r\nHost: 127.0.0.1\r\n"
               + (c.connection.isNull() ? QByteArray() : "Connection: " + c.connection + "\r\n") + "\r\n";
    };

    const auto named = [](const Case& c) {
        return c.version + QByteArray(", Connection: ") + (c.connection.isNull() ? QByteArray("none") : c.connection);
    };

    const Case closing[] = {
        {"HTTP/1.1", "close"}, {"HTTP/1.1", "Close"}, {"HTTP/1.1", "keep-alive, close"}, {"HTTP/1.1", " CLOSE "},
        {"HTTP/1.0", QByteArray()}, {"HTTP/1.0", "close"}, {"HTTP/1.0", "upgrade"},
    };
    for (const Case& c : closing) {
        SCOPED_TRACE(named(c).constData());
        RawClient client(service->port());
        ASSERT_TRUE(client.connected);
        client.send(request(c));
        const QByteArray answer = client.answerUntilClosed(20000);
        EXPECT_EQ(statusOf(answer), 200) << answer.left(200).constData();
        EXPECT_TRUE(answer.endsWith(file));
        EXPECT_TRUE(answer.contains("\r\nConnection: close\r\n"));
        EXPECT_TRUE(client.closed()) << "the connection was left open";
        // Its place is free again for the next connection from the address.
        RawClient next(service->port());
        ASSERT_TRUE(next.connected);
        next.send(request({"HTTP/1.1", "close"}));
        EXPECT_EQ(statusOf(next.answerUntilClosed(20000)), 200);
    }

    // Kept open: two requests in turn on one connection, each from an address of its own.
    const Case staying[] = {
        {"HTTP/1.1", QByteArray()}, {"HTTP/1.1", "keep-alive"}, {"HTTP/1.0", "keep-alive"}, {"HTTP/1.0", "Keep-Alive"},
    };
    int address = 2;
    for (const Case& c : staying) {
        SCOPED_TRACE(named(c).constData());
        const QHostAddress from(QStringLiteral("127.0.0.%1").arg(address++));
        RawClient client(service->port(), from);
        ASSERT_TRUE(client.connected);
        client.send(request(c));
        ASSERT_EQ(RawClient::completeAnswers(client.answers(1, 20000)), 1);
        client.send(request(c));
        const QByteArray answers = client.answers(2, 20000);
        EXPECT_EQ(RawClient::completeAnswers(answers), 2);
        EXPECT_FALSE(answers.contains("Connection: close"));
        // An HTTP/1.0 client takes the end for granted unless the answer says otherwise.
        const bool confirmed = qstrcmp(c.version, "HTTP/1.0") == 0;
        EXPECT_EQ(answers.count("\r\nConnection: keep-alive\r\n"), confirmed ? 2 : 0);
        EXPECT_TRUE(answers.endsWith(file));
        EXPECT_FALSE(client.closed());
        // It still holds its address's one place.
        RawClient beyond(service->port(), from);
        EXPECT_EQ(statusOf(beyond.answerUntilClosed(20000)), 503);
    }
}

// However a shop client writes the key of a password or a signature, its value never reaches
// the log.
TEST_F(CatalogueServiceLimitsTest, SecretsWrittenOddlyNeverReachTheLog)
{
    const char* queries[] = {
        "loginVo.password%3Ds3cret-pass",
        "%20loginVo.password%20=s3cret-pass",
        "+loginVo.password=s3cret-pass",
        "LOGINVO.PASSWORD=s3cret-pass",
        "loginVo%2Epass%77ord=s3cret-pass",
        "loginVo.password%00=s3cret-pass",
        "loginVo.sign=s3cret-pass",
        "productPriceVo.sign=s3cret-pass",
        "user.pwd=s3cret-pass",
    };
    for (const char* query : queries) {
        SCOPED_TRACE(query);
        service->clearRequests();
        RawClient client(service->port());
        client.send(QByteArray("GET /external/externalAction!login.action?loginVo.userName=mei&") + query
                    + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        EXPECT_EQ(statusOf(client.answers(1, 10000)), 200);
        const auto requests = service->requests();
        ASSERT_EQ(requests.size(), 1);
        EXPECT_FALSE(requests.first().query.contains(QStringLiteral("s3cret"))) << requests.first().query.toStdString();
        EXPECT_TRUE(requests.first().query.contains(QStringLiteral("***"))) << requests.first().query.toStdString();
        EXPECT_TRUE(requests.first().query.contains(QStringLiteral("loginVo.userName=mei")));
    }
}

// At the descriptor limit the service neither spins nor stops for good: once connections
// close it answers again.
TEST_F(CatalogueServiceLimitsTest, OutOfDescriptorsTheServiceWaitsAndRecovers)
{
    addProduct(QStringLiteral("1234567"), 1000);
    // util-linux's prlimit sets the limit and replaces itself with the service (same process).
    const QString prlimit = QStandardPaths::findExecutable(QStringLiteral("prlimit"));
    ASSERT_FALSE(prlimit.isEmpty()) << "prlimit (util-linux) is not installed";
    ChildProcess program;
    program.setEnvironment(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    ASSERT_TRUE(program.start(prlimit, {QStringLiteral("--nofile=64:64"), QStringLiteral(TESSALY_BUILD_DIR "/tessaly-catalogue-service"),
                                        QStringLiteral("--quiet"), folder.path(), QStringLiteral("0")}))
        << program.errorString().toStdString();
    quint16 port = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program.waitForReadyRead(50);
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("http://127\\.0\\.0\\.1:(\\d+)/tessaly/"))
                                                  .match(QString::fromUtf8(program.peekStandardOutput().left(4096)));
            port = quint16(m.captured(1).toUInt());
            return port != 0;
        },
        10000));

    auto cpuSeconds = [&] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(program.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return -1.0;
        const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
        return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
    };

    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    for (int i = 0; i < 120; ++i) {
        crowd.push_back(std::make_unique<QTcpSocket>());
        crowd.back()->connectToHost(QStringLiteral("127.0.0.1"), port);
    }
    QTest::qWait(500);
    const double before = cpuSeconds();
    QTest::qWait(2000);
    const double spent = cpuSeconds() - before;
    EXPECT_LT(spent, 0.5) << "the service kept the processor busy at the descriptor limit";

    crowd.clear();
    QTest::qWait(300);
    RawClient client(port);
    client.send("GET /download/downloadmodelfile.aspx?id=1234567 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(statusOf(client.answers(1, 10000)), 200) << "the service stopped accepting for good";

    program.terminate();
    program.waitForFinished(5000);
}

// Slow clients cannot hold the service: a request whose bytes trickle in is cut off at its
// deadline however steadily they come (the idle time never runs out), and one address cannot
// take the connections the service holds from everyone else. The service runs as a program
// with both settings given on its command line.
TEST_F(CatalogueServiceLimitsTest, TricklingRequestsAreCutOffAndOneAddressCannotCrowdOthersOut)
{
    const QByteArray file = addProduct(QStringLiteral("1234567"), 1000);
    const QByteArray get = "GET /download/downloadmodelfile.aspx?id=1234567 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ChildProcess program;
    const quint16 port = startServiceProgram(
        program, {QStringLiteral(TESSALY_BUILD_DIR "/tessaly-catalogue-service"), QStringLiteral("--quiet"),
                  QStringLiteral("--request-deadline-ms"), QStringLiteral("300"),
                  QStringLiteral("--max-connections-per-peer"), QStringLiteral("3"), folder.path(), QStringLiteral("0")});
    ASSERT_NE(port, 0) << program.readAllStandardError().constData();

    // Three connections from one address that send nothing are held (the idle time is long)...
    const QHostAddress crowd(QStringLiteral("127.0.0.2"));
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawClient>(port, crowd));
        ASSERT_TRUE(held.back()->connected);
    }
    // ... and a fourth from it is answered 503 and closed.
    RawClient fourth(port, crowd);
    EXPECT_EQ(statusOf(fourth.answerUntilClosed(10000)), 503);
    EXPECT_TRUE(fourth.closed());

    // A request sent a byte at a time, one every 50 ms, without end: cut off with 408.
    RawClient slow(port, QHostAddress(QStringLiteral("127.0.0.3")));
    ASSERT_TRUE(slow.connected);
    const QByteArray endless = "GET /tessaly/ HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + QByteArray(4000, 's');
    int sent = 0;
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, [&] {
        if (!slow.closed() && sent < endless.size())
            slow.socket.write(endless.mid(sent++, 1));
    });
    trickle.start(50);
    EXPECT_EQ(statusOf(slow.answerUntilClosed(20000)), 408);
    EXPECT_TRUE(slow.closed());
    trickle.stop();
    EXPECT_LT(sent, endless.size()) << "the request was never cut off";

    // A new client is served while the crowd holds its connections.
    RawClient next(port);
    next.send(get);
    const QByteArray served = next.answers(1, 10000);
    EXPECT_EQ(statusOf(served), 200);
    EXPECT_TRUE(served.endsWith(file));
    for (const auto& client : held)
        EXPECT_FALSE(client->closed()) << "a held connection was closed";

    // Connections given back free their places for the address.
    held.clear();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            RawClient again(port, crowd);
            again.send(get);
            return statusOf(again.answers(1, 5000)) == 200;
        },
        20000));

    program.terminate();
    program.waitForFinished(5000);
}
