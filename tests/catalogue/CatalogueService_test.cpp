// The local catalogue service as the program and a browser meet it.
#include "CatalogueFixture.h"

#include "catalogue/ReplyWait.h"
#include "support/ChildProcess.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTest>
#include <QUrlQuery>

namespace {

// What is left of a finished answer once fetch has destroyed the QNetworkReply and its manager. A
// status of 0 means that no HTTP status arrived at all, for instance after a timeout.
struct Reply
{
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QHash<QByteArray, QByteArray> headers;   // names in lower case
    // Lowers the name to match the stored keys. Ask this when absence matters: header() gives an
    // empty array both for a missing header and for an empty one, and toLongLong() turns either
    // into 0.
    bool hasHeader(const char* name) const { return headers.contains(QByteArray(name).toLower()); }
    QByteArray header(const char* name) const { return headers.value(QByteArray(name).toLower()); }
};

// Sends one request, waits for its end and copies everything out of the reply. Each call has a
// manager of its own, so no connection, cache or cookie carries over from one call to the next.
Reply fetch(const QString& url, const QByteArray& method = "GET", const QList<QPair<QByteArray, QByteArray>>& extra = {})
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    // Redirects are handed back, not followed; otherwise the check for 301 on /tessaly would see
    // the status of the page behind it.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(5000);
    for (const auto& h : extra)
        request.setRawHeader(h.first, h.second);
    // GET and HEAD have calls of their own; another method, such as the POST that expects 405,
    // goes out as a custom request without a body.
    QNetworkReply* reply = method == "HEAD" ? manager.head(request)
                           : method == "GET" ? manager.get(request)
                                             : manager.sendCustomRequest(request, method);
    waitForReply(reply);
    Reply r;
    r.error = reply->error();
    r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.body = reply->readAll();
    for (const auto& pair : reply->rawHeaderPairs())
        r.headers.insert(pair.first.toLower(), pair.second);
    // Deleted while the manager that owns it still exists; the body and headers were copied above.
    delete reply;
    return r;
}

// Signs with the service's own function, so these tests settle which fields are signed and in what
// order, not how the digest itself is computed.
QString md5(const QString& text)
{
    return CatalogueService::sign(text);
}

} // namespace

using CatalogueServiceTest = CatalogueFixture;

TEST_F(CatalogueServiceTest, ListensOnLoopbackOnly)
{
    const QList<QHostAddress> addresses = service->addresses();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(addresses.isEmpty());
    for (const QHostAddress& a : addresses)
        EXPECT_EQ(a, QHostAddress(QHostAddress::LocalHost));
}

TEST_F(CatalogueServiceTest, HeadGivesLengthAndDateOrNotFoundWithZeroLength)
{
    addProduct(QStringLiteral("1234567"), 1000);
    QDir().mkpath(folder.filePath(QStringLiteral("templates/1001")));
    write(folder.filePath(QStringLiteral("templates/1001/1001.zip")), QByteArray(321, 'z'));
    // Taken from the file and not from the text, because the length is in bytes: the Chinese
    // characters in the description take three bytes each in UTF-8.
    const qint64 descriptionSize = QFileInfo(folder.filePath(QStringLiteral("products/1234567/1234567.json"))).size();

    // The path matches in either letter case, and the package is found with or without an ext of
    // 3ds or jpg, while exe is not found. An id that decodes to a path with "../" and an empty id
    // are not found either, nor is a product's id asked for as a template. Each 404 still states a
    // length of 0.
    struct Case
    {
        const char* path;
        int status;
        qint64 length;
    } cases[] = {
        {"/ProductDetail.aspx?id=1234567", 200, descriptionSize},
        {"/productdetail.aspx?id=1234567", 200, descriptionSize},
        {"/download/downloadmodelfile.aspx?id=1234567", 200, 1000},
        {"/download/downloadmodelfile.aspx?id=1234567&ext=3ds", 200, 1000},
        {"/download/downloadmodelfile.aspx?id=1234567&ext=jpg", 200, 1000},
        {"/download/downloadroommodelfile.aspx?id=1001&ext=xml", 200, 321},
        {"/download/downloadroommodelfile.aspx?id=1001", 200, 321},
        {"/download/downloadmodelfile.aspx?id=7777777&ext=3ds", 404, 0},
        {"/download/downloadmodelfile.aspx?id=1234567&ext=exe", 404, 0},
        {"/ProductDetail.aspx?id=..%2F..%2Fshop%2Faccounts", 404, 0},
        {"/ProductDetail.aspx?id=", 404, 0},
        {"/download/downloadroommodelfile.aspx?id=1234567", 404, 0},
    };
    // The expected date is the package file's own modification time in the service's format,
    // compared after the loop; inside the loop only the shape of the date is checked.
    const QString date = CatalogueService::formatDate(
        QFileInfo(folder.filePath(QStringLiteral("products/1234567/1234567.zip"))).lastModified());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Reply r = fetch(url(QString::fromLatin1(c.path)), "HEAD");
        EXPECT_EQ(r.status, c.status);
        // Qt reports a 404 as ContentNotFoundError, so this error belongs to a good run; a timeout
        // or a broken connection would fail here.
        EXPECT_TRUE(r.error == QNetworkReply::NoError || r.error == QNetworkReply::ContentNotFoundError);
        // Needed before the comparison: a missing header reads as 0 and would pass for the length
        // expected with a 404.
        ASSERT_TRUE(r.hasHeader("Content-Length"));
        EXPECT_EQ(r.header("Content-Length").toLongLong(), c.length);
        EXPECT_TRUE(r.body.isEmpty());
        if (c.status == 200) {
            // The date has the form 2012/05/15 10:30:00, not the usual HTTP form with a weekday
            // and GMT. \A and \z make the whole value match, so nothing may stand before or after
            // it.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("\\A\\d{4}/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d\\z"))
                            .match(QString::fromLatin1(r.header("Last-Modified")))
                            .hasMatch());
        }
    }
    EXPECT_EQ(fetch(packageUrl(QStringLiteral("1234567")), "HEAD").header("Last-Modified"), date.toLatin1());
}

TEST_F(CatalogueServiceTest, RangedGetAnswersPartialContentClippedToTheFile)
{
    const QByteArray file = addProduct(QStringLiteral("1234567"), 1000);
    // Both ends of a range count, so 99-200 is 200 - 99 + 1 = 102 bytes. An end past the file is
    // clipped: 899-1000 becomes 899-999, 101 bytes. "-100" means the last 100 bytes, from 900 on.
    // A start at or past 1000 gives 416, as does "-0". 18446744073709551616 is 2^64 and would wrap
    // to 0 in 64 bits, yet it must count as past the end. A reversed range or another unit is
    // ignored, and the whole file comes with 200.
    struct Case
    {
        const char* range;
        int status;
        const char* contentRange;
        qint64 first;
        qint64 length;
    } cases[] = {
        {"Bytes=99-200", 206, "bytes 99-200/1000", 99, 102},
        {"bytes=0-100", 206, "bytes 0-100/1000", 0, 101},
        {"Bytes=899-1000", 206, "bytes 899-999/1000", 899, 101},
        {"Bytes=999-999", 206, "bytes 999-999/1000", 999, 1},
        {"bytes=-100", 206, "bytes 900-999/1000", 900, 100},
        {"bytes=990-", 206, "bytes 990-999/1000", 990, 10},
        {"Bytes=1000-1001", 416, "bytes */1000", 0, 0},
        {"Bytes=5000-6000", 416, "bytes */1000", 0, 0},
        {"bytes=99999999999999999999-", 416, "bytes */1000", 0, 0},
        {"bytes=18446744073709551616-18446744073709551617", 416, "bytes */1000", 0, 0},
        {"bytes=-0", 416, "bytes */1000", 0, 0},
        {"bytes=0-99999999999999999999", 206, "bytes 0-999/1000", 0, 1000},
        {"bytes=-99999999999999999999", 206, "bytes 0-999/1000", 0, 1000},
        {"Bytes=200-100", 200, nullptr, 0, 1000},
        {"items=0-10", 200, nullptr, 0, 1000},
        {"", 200, nullptr, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        QList<QPair<QByteArray, QByteArray>> headers;
        // The empty case sends no Range header at all, not an empty one.
        if (*c.range)
            headers.append(qMakePair(QByteArray("Range"), QByteArray(c.range)));
        const Reply r = fetch(packageUrl(QStringLiteral("1234567")), "GET", headers);
        EXPECT_EQ(r.status, c.status);
        // A null contentRange stands for an answer that must not carry the header, as with the
        // ignored ranges.
        if (c.contentRange)
            EXPECT_EQ(r.header("Content-Range"), QByteArray(c.contentRange));
        else
            EXPECT_FALSE(r.hasHeader("Content-Range"));
        // For the 416 cases first and length are 0, so this expects an empty body.
        EXPECT_EQ(r.body, file.mid(int(c.first), int(c.length)));
        EXPECT_EQ(r.header("Content-Length").toLongLong(), c.length);
    }
}

TEST_F(CatalogueServiceTest, NothingIsCompressedAndOtherMethodsAreRefused)
{
    const QByteArray file = addProduct(QStringLiteral("1234567"), 1000);
    // With Accept-Encoding set by the caller, Qt does not unpack the answer itself, so a
    // compressed body would show up here as different bytes.
    const Reply r = fetch(packageUrl(QStringLiteral("1234567")), "GET", {{"Accept-Encoding", "gzip, deflate"}});
    EXPECT_EQ(r.status, 200);
    EXPECT_FALSE(r.hasHeader("Content-Encoding"));
    EXPECT_EQ(r.body, file);
    // The same address answers GET, so the 405 is about the method; the next check has a good
    // method and an unknown path, which gives 404.
    EXPECT_EQ(fetch(packageUrl(QStringLiteral("1234567")), "POST").status, 405);
    EXPECT_EQ(fetch(url(QStringLiteral("/nothing/here")), "GET").status, 404);
}

// Each part starts from a new Faults object, so that a fault set for one part does not linger in
// the next. The service stays the same throughout; only its faults are exchanged between requests.
TEST_F(CatalogueServiceTest, FaultsChangeDatesAndLengths)
{
    addProduct(QStringLiteral("1234567"), 1000);
    CatalogueService::Faults faults;
    faults.lastModified = QStringLiteral("2012/05/15 10:30:00");
    faults.headLength = CatalogueService::Length::Wrong;
    service->setFaults(faults);
    Reply r = fetch(packageUrl(QStringLiteral("1234567")), "HEAD");
    EXPECT_EQ(r.header("Last-Modified"), QByteArray("2012/05/15 10:30:00"));
    // The wrong length is 7 more than the package's 1000 bytes.
    EXPECT_EQ(r.header("Content-Length").toLongLong(), 1007);

    faults = CatalogueService::Faults();
    faults.omitLastModified = true;
    faults.headLength = CatalogueService::Length::Missing;
    service->setFaults(faults);
    r = fetch(packageUrl(QStringLiteral("1234567")), "HEAD");
    EXPECT_EQ(r.status, 200);
    EXPECT_FALSE(r.hasHeader("Last-Modified"));
    EXPECT_FALSE(r.hasHeader("Content-Length"));

    faults = CatalogueService::Faults();
    faults.ignoreRanges = true;
    service->setFaults(faults);
    r = fetch(packageUrl(QStringLiteral("1234567")), "GET", {{"Range", "Bytes=0-100"}});
    EXPECT_EQ(r.status, 200);
    // Without the fault this range would bring 101 bytes with status 206.
    EXPECT_EQ(r.body.size(), 1000);
}

// Holds sixteen requests open together and then asks the service for the highest number it had in
// hand at one time. The delay of 500 ms before each answer makes them overlap; without it early
// requests could be finished before later ones arrive.
TEST_F(CatalogueServiceTest, ServesAtLeastTwelveConnectionsAtOnce)
{
    addProduct(QStringLiteral("1234567"), 1000);
    CatalogueService::Faults faults;
    faults.getDelayMs = 500;
    service->setFaults(faults);

    const int count = 16;
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers;
    QList<QNetworkReply*> replies;
    for (int i = 0; i < count; ++i) {
        // One manager opens only a few connections to the same host at a time and queues the rest,
        // so each request gets its own.
        managers.push_back(std::make_unique<QNetworkAccessManager>());
        QNetworkRequest request{QUrl(packageUrl(QStringLiteral("1234567")))};
        // Request i asks for ten bytes from i * 10: the first for 0-9, the last for 150-159, all
        // within the 1000 bytes of the package.
        request.setRawHeader("Range", "Bytes=" + QByteArray::number(i * 10) + '-' + QByteArray::number(i * 10 + 9));
        replies.append(managers.back()->get(request));
    }
    // The wait runs the event loop, which the replies need to make progress. If it times out,
    // ASSERT returns early and the managers delete their own replies.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::all_of(replies.begin(), replies.end(), [](QNetworkReply* r) { return r->isFinished(); }); },
        10000));
    for (QNetworkReply* reply : replies) {
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 206);
        EXPECT_EQ(reply->readAll().size(), 10);
    }
    // Asks for 12 and not all 16, which leaves room for a few requests that arrive late.
    EXPECT_GE(service->peakInFlight(), 12);
    qDeleteAll(replies);
}

TEST_F(CatalogueServiceTest, CataloguePageOffersEveryProductAndTemplateAsAPlainTextDrag)
{
    addProduct(QStringLiteral("1234567"), 100);
    addProduct(QStringLiteral("2345678"), 100);
    QDir().mkpath(folder.filePath(QStringLiteral("templates/1001")));
    // The template has no description and its package is not a real archive; the page must offer
    // it all the same.
    write(folder.filePath(QStringLiteral("templates/1001/1001.zip")), "zip");
    // Only the first product gets a preview, so the second one shows below that a missing preview
    // is a 404.
    write(folder.filePath(QStringLiteral("products/1234567/preview.jpg")), "jpeg bytes");

    const Reply page = fetch(url(QStringLiteral("/tessaly/")));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.header("Content-Type").startsWith("text/html"));
    const QString html = QString::fromUtf8(page.body);
    for (const char* number : {"1234567", "2345678", "1001"}) {
        SCOPED_TRACE(number);
        // The number must be the plain text of the drag, and it must also stand in the attributes
        // of the draggable element.
        EXPECT_TRUE(html.contains(QStringLiteral("event.dataTransfer.setData('text/plain','%1')").arg(QLatin1String(number))));
        EXPECT_TRUE(html.contains(QStringLiteral("draggable=\"true\" data-number=\"%1\"").arg(QLatin1String(number))));
    }
    EXPECT_TRUE(html.contains(QStringLiteral("样品")));

    const Reply preview = fetch(url(QStringLiteral("/tessaly/preview/1234567.jpg")));
    EXPECT_EQ(preview.status, 200);
    EXPECT_EQ(preview.body, QByteArray("jpeg bytes"));
    EXPECT_EQ(fetch(url(QStringLiteral("/tessaly/preview/2345678.jpg"))).status, 404);
    EXPECT_EQ(fetch(url(QStringLiteral("/tessaly"))).status, 301);
}

TEST_F(CatalogueServiceTest, ShopChecksSignaturesAndNeverLogsPasswords)
{
    QDir().mkpath(folder.filePath(QStringLiteral("shop")));
    write(folder.filePath(QStringLiteral("shop/accounts.json")),
          R"({"accounts":[{"userName":"mei","password":"s3cret-pass"}]})");
    write(folder.filePath(QStringLiteral("shop/prices.json")),
          R"({"A-1":{"marketPrice":"100.00","memberPrice":"85.00","productUnit":"件"},
              "B-2":{"marketPrice":"50.00","memberPrice":"-1","productUnit":"平方米"}})");

    // Sends a login with the given signature and returns the "result" of the answer. -1 stands for
    // an answer that is not JSON or has no number there, so it cannot be mistaken for a refusal,
    // which is 0.
    auto login = [&](const QString& user, const QString& password, const QString& sign) {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("loginVo.platform"), QStringLiteral("01"));
        q.addQueryItem(QStringLiteral("loginVo.userName"), user);
        q.addQueryItem(QStringLiteral("loginVo.password"), password);
        q.addQueryItem(QStringLiteral("loginVo.requestTime"), QStringLiteral("1000"));
        q.addQueryItem(QStringLiteral("loginVo.sign"), sign);
        const Reply r = fetch(url(QStringLiteral("/external/externalAction!login.action?")) + q.toString());
        return QJsonDocument::fromJson(r.body).object().value(QStringLiteral("result")).toInt(-1);
    };
    // The signed text is platform, user, password and request time joined without separators. Each
    // refusal has one cause: the wrong password and the empty user come with a signature that fits
    // what is sent, and the bad signature comes with the right user and password.
    struct LoginCase
    {
        const char* name;
        QString user, password, sign;
        int result;
    } logins[] = {
        {"valid", QStringLiteral("mei"), QStringLiteral("s3cret-pass"), md5(QStringLiteral("01meis3cret-pass1000")), 1},
        {"wrong password", QStringLiteral("mei"), QStringLiteral("guess"), md5(QStringLiteral("01meiguess1000")), 0},
        {"bad signature", QStringLiteral("mei"), QStringLiteral("s3cret-pass"), md5(QStringLiteral("tampered")), 0},
        {"empty user", QString(), QStringLiteral("s3cret-pass"), md5(QStringLiteral("01s3cret-pass1000")), 0},
    };
    for (const LoginCase& c : logins) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(login(c.user, c.password, c.sign), c.result);
    }

    // The price request signs platform, user, codes and request time in the same way: "01", "mei",
    // "A-1,B-2,Z-9" and "1000" give "01meiA-1,B-2,Z-91000". The codes go in as one text, commas
    // included.
    auto prices = [&](const QString& codes, const QString& sign) {
        const QString query = QStringLiteral("productPriceVo.platform=01&productPriceVo.userName=mei"
                                             "&productPriceVo.productCodes=%1&productPriceVo.requestTime=1000"
                                             "&productPriceVo.sign=%2")
                                  .arg(codes, sign);
        return QJsonDocument::fromJson(fetch(url(QStringLiteral("/external/externalAction!getProductPrice.action?")) + query).body)
            .object();
    };
    const QJsonObject reply = prices(QStringLiteral("A-1,B-2,Z-9"), md5(QStringLiteral("01meiA-1,B-2,Z-91000")));
    EXPECT_EQ(reply.value(QStringLiteral("result")).toInt(), 1);
    const QJsonArray products = reply.value(QStringLiteral("products")).toArray();
    ASSERT_EQ(products.size(), 3);
    // The answer keeps the order of the codes asked for. Z-9 is not in the price file and still
    // gets its entry, with market price "0", member price "-1" and no unit. B-2 shows that a "-1"
    // from the file comes through unchanged.
    const char* expected[3][4] = {{"A-1", "100.00", "85.00", "件"}, {"B-2", "50.00", "-1", "平方米"}, {"Z-9", "0", "-1", ""}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject p = products[i].toObject();
        EXPECT_EQ(p.value(QStringLiteral("productCode")).toString(), QString::fromUtf8(expected[i][0]));
        EXPECT_EQ(p.value(QStringLiteral("marketPrice")).toString(), QString::fromUtf8(expected[i][1]));
        EXPECT_EQ(p.value(QStringLiteral("memberPrice")).toString(), QString::fromUtf8(expected[i][2]));
        EXPECT_EQ(p.value(QStringLiteral("productUnit")).toString(), QString::fromUtf8(expected[i][3]));
    }
    // The signature was made for B-2 while A-1 is asked for, so it does not fit and the result is
    // 0.
    EXPECT_EQ(prices(QStringLiteral("A-1"), md5(QStringLiteral("01meiB-21000"))).value(QStringLiteral("result")).toInt(), 0);

    // Goes through the requests the service recorded for the logins and price queries above:
    // neither the password nor the signature of the valid login may appear in a query.
    for (const auto& request : service->requests()) {
        EXPECT_FALSE(request.query.contains(QStringLiteral("s3cret")));
        EXPECT_FALSE(request.query.contains(md5(QStringLiteral("01meis3cret-pass1000"))));
    }
}

TEST_F(CatalogueServiceTest, ProgramStartedByHandAnswersCurl)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty())
        GTEST_SKIP() << "curl is not installed";
    const QByteArray file = addProduct(QStringLiteral("1234567"), 1000);

    ChildProcess program;
    // Turns off the leak check at exit when the program is built with AddressSanitizer; other
    // builds ignore the variable.
    program.setEnvironment(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // The port is given as 0, so the real one is known only from the address the program prints,
    // which the wait below looks for.
    ASSERT_TRUE(program.start(QStringLiteral(TESSALY_BUILD_DIR "/tessaly-catalogue-service"), {folder.path(), QStringLiteral("0")}))
        << program.errorString().toStdString();
    QString base;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            program.waitForReadyRead(50);
            // Peeking leaves the output in place, so an address that arrives in two pieces is
            // still found in a later round. The group ends before /tessaly/, which leaves a base
            // that the paths below can be added to.
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(http://127\\.0\\.0\\.1:\\d+)/tessaly/"))
                                                  .match(QString::fromUtf8(program.peekStandardOutput().left(4096)));
            base = m.captured(1);
            return !base.isEmpty();
        },
        10000));

    // Runs curl to its end and returns its standard output. If curl cannot start, the error text
    // comes back instead and shows up in the failed check.
    auto run = [&](const QStringList& args) {
        ChildProcess p;
        if (!p.start(curl, args))
            return p.errorString().toUtf8();
        p.waitForFinished(10000);
        return p.readAllStandardOutput();
    };
    // -I sends HEAD and prints the headers, so the status line comes first in the output.
    const QByteArray head = run({QStringLiteral("-sI"), base + QStringLiteral("/download/downloadmodelfile.aspx?id=1234567&ext=3ds")});
    EXPECT_TRUE(head.startsWith("HTTP/1.1 200")) << head.constData();
    EXPECT_TRUE(head.contains("Content-Length: 1000"));
    EXPECT_TRUE(head.contains("Last-Modified: "));

    const QByteArray ranged = run({QStringLiteral("-s"), QStringLiteral("-r"), QStringLiteral("99-200"),
                                   base + QStringLiteral("/download/downloadmodelfile.aspx?id=1234567")});
    // curl turns -r 99-200 into a Range header and prints only the body: 102 bytes from offset 99.
    EXPECT_EQ(ranged, file.mid(99, 102));

    const QByteArray missing = run({QStringLiteral("-sI"), base + QStringLiteral("/ProductDetail.aspx?id=7654321")});
    EXPECT_TRUE(missing.startsWith("HTTP/1.1 404"));
    EXPECT_TRUE(missing.contains("Content-Length: 0"));

    const QByteArray page = run({QStringLiteral("-s"), base + QStringLiteral("/tessaly/")});
    EXPECT_TRUE(page.contains("setData('text/plain','1234567')"));

    program.terminate();
    program.waitForFinished(5000);
}

TEST_F(CatalogueServiceTest, ShopIsReachedOverHttpsWithTheServiceCertificate)
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    const QString crt = folder.filePath(QStringLiteral("localhost.crt"));
    const QString key = folder.filePath(QStringLiteral("localhost.key"));
    ChildProcess make;
    ASSERT_TRUE(make.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                         QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-batch"),
                         QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                         QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), key,
                         QStringLiteral("-out"), crt}))
        << make.errorString().toStdString();
    ASSERT_TRUE(make.waitForFinished(60000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().constData();
    QDir().mkpath(folder.filePath(QStringLiteral("shop")));
    write(folder.filePath(QStringLiteral("shop/accounts.json")), R"({"accounts":[{"userName":"mei","password":"pw"}]})");

    // Without its certificate file the service reports 0 and no port; the next call shows that the
    // same service can still start TLS afterwards.
    EXPECT_EQ(service->listenTls(folder.filePath(QStringLiteral("missing.crt")), key), 0);
    ASSERT_NE(service->listenTls(crt, key), 0);
    // Checked again now that the TLS port is open: it too must be bound to loopback only.
    for (const QHostAddress& a : service->addresses())
        EXPECT_EQ(a, QHostAddress(QHostAddress::LocalHost));

    const QString address = service->tlsBaseUrl()
        + QStringLiteral("/external/externalAction!login.action?loginVo.platform=01&loginVo.userName=mei"
                         "&loginVo.password=pw&loginVo.requestTime=1000&loginVo.sign=")
        + md5(QStringLiteral("01meipw1000"));
    // Logs in over TLS, with the certificate added to the known authorities or without it. The
    // results keep the causes apart: 1 is a login, 0 a refusal by the shop, -1 an unreadable
    // answer and -2 a failed connection. A new manager for each call keeps the second login from
    // reusing the first one's connection.
    auto login = [&](bool trusted) {
        QNetworkAccessManager manager;
        QNetworkRequest request{QUrl(address)};
        request.setTransferTimeout(10000);
        if (trusted) {
            // The certificate is added to a copy of the default configuration that only this
            // request uses, so the next login starts without it.
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.addCaCertificates(QSslCertificate::fromPath(crt));
            request.setSslConfiguration(tls);
        }
        QNetworkReply* reply = manager.get(request);
        waitForReply(reply);
        const int result = reply->error() == QNetworkReply::NoError
            ? QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("result")).toInt(-1)
            : -2;
        delete reply;
        return result;
    };
    EXPECT_EQ(login(true), 1);
    EXPECT_EQ(login(false), -2);   // an unknown certificate is refused
}
