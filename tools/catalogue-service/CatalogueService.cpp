/*
 * Answers catalogue and shop requests from a folder on disk, composing each HTTP response by hand
 * so that its timing, length and body can be falsified on demand. Both listeners pass their
 * requests to handle(), which logs the request, picks a delay, builds an Answer through one of the
 * answer functions and leaves the writing to send(), at once or from a timer. The mutex guards the
 * fault settings, the log and the counters; it is released before an answer is built, since
 * answerFile() locks it again through faults(). send() takes back the pending count that handle()
 * raised.
 */
#include "CatalogueService.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QSslConfiguration>
#include <QSslSocket>
#include <cstdio>
#include <limits>

namespace {

// Accepts 1 to 18 ASCII digits. Ids that pass are joined into file paths and put into the page
// unescaped, so a slash, a dot or a quote must not get through here.
bool isNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

QString htmlEscape(const QString& text)
{
    return text.toHtmlEscaped();
}

// The kind of a product as the program decides it from its category text.
int kindRank(const QString& category)
{
    // The order of the tests decides mixed texts: 门窗 fails the door test because it also holds 窗,
    // and ends as 2. The result indexes the sections in answerPage(), where 6 is kept for
    // templates; a text that matches nothing counts as furniture.
    if (category.contains(QStringLiteral("家具")))
        return 0;
    if (category.contains(QStringLiteral("门")) && !category.contains(QStringLiteral("窗")))
        return 1;
    if (category.contains(QStringLiteral("窗")))
        return 2;
    if (category.contains(QStringLiteral("地板")))
        return 3;
    if (category.contains(QStringLiteral("墙地砖")))
        return 4;
    if (category.contains(QStringLiteral("墙纸")))
        return 5;
    return 0;
}

// A file that can't be opened, isn't valid JSON or has no object at its top gives an empty object,
// so callers treat a missing file and a broken one alike.
QJsonObject readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Values may be written as strings or as numbers; both become text. Twelve significant digits give
// "1299.5" for 1299.5 and hide binary rounding noise. A missing value, null or a bool gives an
// empty string.
QString text(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 12);
    return {};
}

// A byte position of any length: past the largest qint64 it saturates, which lies past the
// end of any file.
qint64 bytePosition(const QString& digits)
{
    qint64 value = 0;
    for (const QChar c : digits) {
        const int d = c.unicode() - '0';
        // Tested before multiplying, because signed overflow is undefined. After
        // 922337203685477580 a digit 7 still passes and gives exactly the maximum, while an 8
        // lowers the bound to 922337203685477579 and saturates.
        if (value > (std::numeric_limits<qint64>::max() - d) / 10)
            return std::numeric_limits<qint64>::max();
        value = value * 10 + d;
    }
    return value;
}

// True when a query key, decoded, names a password or a signature however it is written
// ("loginVo.password", " LoginVo.PassWord ", "loginVo.sign", "pwd").
bool namesASecret(const QString& key)
{
    // Only ASCII letters and digits are kept, in lower case, so separators can't split a word:
    // "pass-word" becomes "password". The search is for substrings, so a key such as "design"
    // counts too, because it holds "sign".
    QString letters;
    for (const QChar c : key) {
        if (c.unicode() < 128 && c.isLetterOrNumber())
            letters.append(c.toLower());
    }
    static const char* const words[] = {"password", "passwd", "pwd", "sign", "secret", "token"};
    for (const char* word : words) {
        if (letters.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

QPair<QByteArray, QByteArray> header(const QByteArray& name, const QByteArray& value)
{
    return qMakePair(name, value);
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

CatalogueService::CatalogueService(const QString& folder, QObject* parent)
    : QObject(parent), root(QDir(folder).absolutePath()), guard(new ConnectionGuard(this)), random(1)
{
    // Connections the guard turns away don't reach handle(), so they are logged here as finished
    // entries: they take a completion number but leave pending and peak alone.
    connect(guard, &ConnectionGuard::refused, this, [this](int status, const QByteArray& start) {
        Request entry;
        entry.method = "OTHER";
        entry.path = QString::fromLatin1(start.left(start.indexOf(' ')));
        entry.status = status;
        QMutexLocker lock(&mutex);
        entry.completion = completed++;
        log.append(entry);
        if (verbose) {
            std::printf("refused a connection with %d\n", status);
            std::fflush(stdout);
        }
    });
}

CatalogueService::~CatalogueService() = default;

// A second call keeps the first listener and returns its port, whatever port is asked for. After a
// failed bind the server is empty again, so the call can be repeated.
quint16 CatalogueService::listen(quint16 wanted)
{
    if (server)
        return boundPort;
    server = std::make_unique<QHttpServer>();
    // No routes are registered, so every request falls to the missing handler. It passes on the
    // bare socket because send() writes the response itself, possibly long after this handler has
    // returned.
    server->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        handle(request, responder.socket());
    });
    auto* tcp = new GuardedTcpServer(guard, server.get());
    if (!tcp->listen(QHostAddress::LocalHost, wanted)) {
        server.reset();
        return 0;
    }
    server->bind(tcp);
    boundPort = tcp->serverPort();
    return boundPort;
}

quint16 CatalogueService::listenTls(const QString& certificateFile, const QString& keyFile, quint16 wanted)
{
    if (tlsServer)
        return boundTlsPort;
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificateFile, QSsl::Pem);
    QFile keyData(keyFile);
    if (certificates.isEmpty() || !keyData.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray pem = keyData.readAll();
    // QSslKey must be told the algorithm. RSA is tried first, then elliptic curve; a key of
    // another type stays null and the call returns 0 before any server is created.
    QSslKey key(pem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(pem, QSsl::Ec, QSsl::Pem);
    if (key.isNull())
        return 0;
    tlsServer = std::make_unique<QHttpServer>();
    tlsServer->setMissingHandler([this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        handle(request, responder.socket());
    });
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificates.first());
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    auto* ssl = new GuardedSslServer(guard, tlsServer.get());
    ssl->setSslConfiguration(configuration);
    if (!ssl->listen(QHostAddress::LocalHost, wanted)) {
        tlsServer.reset();
        return 0;
    }
    tlsServer->bind(ssl);
    boundTlsPort = ssl->serverPort();
    return boundTlsPort;
}

QString CatalogueService::tlsBaseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(boundTlsPort);
}

QList<QHostAddress> CatalogueService::addresses() const
{
    QList<QHostAddress> list;
    for (const QHttpServer* s : {server.get(), tlsServer.get()}) {
        if (!s)
            continue;
        const auto servers = s->servers();
        for (const QTcpServer* t : servers)
            list.append(t->serverAddress());
    }
    return list;
}

QString CatalogueService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(boundPort);
}

// Reseeding the generator and restarting getCount makes the delays of the following GETs repeat
// for the same settings. Requests already waiting in a timer keep the delay and the copy of the
// faults they were given.
void CatalogueService::setFaults(const Faults& faults)
{
    QMutexLocker lock(&mutex);
    currentFaults = faults;
    random.seed(faults.seed);
    getCount = 0;
}

CatalogueService::Faults CatalogueService::faults() const
{
    QMutexLocker lock(&mutex);
    return currentFaults;
}

QList<CatalogueService::Request> CatalogueService::requests() const
{
    QMutexLocker lock(&mutex);
    return log;
}

// Answers still outstanding stay counted in pending, since send() will take them off later; the
// peak therefore restarts from that number and not from zero.
void CatalogueService::clearRequests()
{
    QMutexLocker lock(&mutex);
    log.clear();
    completed = 0;
    peak = pending;
}

int CatalogueService::inFlight() const
{
    QMutexLocker lock(&mutex);
    return pending;
}

int CatalogueService::peakInFlight() const
{
    QMutexLocker lock(&mutex);
    return peak;
}

// For a key that names a secret the value is dropped and the trimmed key is cut at the first
// character other than an ASCII letter, a digit, a dot or an underscore: the key
// "loginVo.password=abc" is shown as "loginVo.password=***".
QString CatalogueService::loggedQueryItem(const QString& key, const QString& value)
{
    if (!namesASecret(key))
        return key + QLatin1Char('=') + value;
    // The key itself may carry the secret ("loginVo.password%3Dsecret" decodes to one key):
    // only its leading name is shown.
    const QString trimmed = key.trimmed();
    int end = 0;
    while (end < trimmed.size()
           && ((trimmed.at(end).unicode() < 128 && trimmed.at(end).isLetterOrNumber()) || trimmed.at(end) == QLatin1Char('.')
               || trimmed.at(end) == QLatin1Char('_')))
        ++end;
    return trimmed.left(end) + QStringLiteral("=***");
}

QString CatalogueService::formatDate(const QDateTime& time)
{
    return time.toLocalTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

QString CatalogueService::sign(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString CatalogueService::productFolder(const QString& id) const
{
    return root + QStringLiteral("/products/") + id;
}

// The caller must hold the mutex, as this reads the faults and advances the generator and
// getCount. With getDelayMs 10 and getDelaysMs {300, 0} successive GETs wait 310, 10, 310 ms and
// so on, before jitter. A HEAD has its own delay and doesn't move the sequence. Negative sums
// become 0.
int CatalogueService::delayFor(bool head)
{
    if (head)
        return qMax(0, currentFaults.headDelayMs);
    int delay = currentFaults.getDelayMs;
    if (!currentFaults.getDelaysMs.isEmpty())
        delay += currentFaults.getDelaysMs.at(getCount % currentFaults.getDelaysMs.size());
    if (currentFaults.getJitterMs > 0)
        delay += int(random.bounded(currentFaults.getJitterMs + 1));
    ++getCount;
    return qMax(0, delay);
}

// Takes one request from arrival to a built Answer. Every path must end in one send() call, which
// lowers pending, completes the log entry and pairs answerSent() with the answerOwed() made here.
void CatalogueService::handle(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const QString path = request.url().path();
    const QString lowerPath = path.toLower();
    QHash<QString, QString> query;
    const auto items = request.query().queryItems(QUrl::FullyDecoded);
    for (const auto& item : items)
        query.insert(item.first, item.second);

    QByteArray range;
    const auto headers = request.headers();
    for (const auto& header : headers) {
        if (header.first.compare("Range", Qt::CaseInsensitive) == 0)
            range = header.second.trimmed();
    }
    // The request's version is not handed over with it; the guard read it with the head.
    const AfterAnswer afterAnswer = guard->takeAfterAnswer(socket);
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    const bool get = request.method() == QHttpServerRequest::Method::Get;

    // The log never holds a password or a signature made from one.
    QStringList shown;
    for (const auto& item : items)
        shown.append(loggedQueryItem(item.first, item.second));

    Request entry;
    entry.method = head ? QByteArray("HEAD") : get ? QByteArray("GET") : QByteArray("OTHER");
    entry.path = path;
    entry.query = shown.join(QLatin1Char('&'));
    entry.range = range;

    guard->answerOwed(socket);
    Faults faults;
    int index = 0;
    int delay = 0;
    {
        // The entry's index is taken under the same lock that appends it, so send() can find it
        // again. The faults are copied for send(), so the response is framed with the settings
        // that held when the request arrived, even if setFaults() is called during the delay.
        QMutexLocker lock(&mutex);
        faults = currentFaults;
        index = int(log.size());
        log.append(entry);
        ++pending;
        peak = qMax(peak, pending);
        if (head || get)
            delay = delayFor(head);
    }
    if (verbose) {
        std::printf("%s %s%s%s%s\n", entry.method.constData(), qPrintable(path), shown.isEmpty() ? "" : "?",
                    qPrintable(entry.query), range.isEmpty() ? "" : (" [" + range + "]").constData());
        std::fflush(stdout);
    }

    Answer answer;
    const QString id = query.value(QStringLiteral("id"));
    const QString ext = query.value(QStringLiteral("ext")).toLower();
    if (!head && !get) {
        answer.status = 405;
        answer.headers.append(header("Allow", "GET, HEAD"));
    } else if (lowerPath == QLatin1String("/productdetail.aspx")) {
        answer = isNumber(id) ? answerFile(productFolder(id) + QLatin1Char('/') + id + QStringLiteral(".json"), head,
                                           range, "application/json; charset=utf-8")
                              : Answer{404, {}, {}, -1, head};
    } else if (lowerPath == QLatin1String("/download/downloadmodelfile.aspx")) {
        // The ext item is only checked: the same zip is sent for each allowed value.
        const bool knownExt = ext.isEmpty() || ext == QLatin1String("3ds") || ext == QLatin1String("jpg");
        answer = isNumber(id) && knownExt
            ? answerFile(productFolder(id) + QLatin1Char('/') + id + QStringLiteral(".zip"), head, range,
                         "application/zip")
            : Answer{404, {}, {}, -1, head};
    } else if (lowerPath == QLatin1String("/download/downloadroommodelfile.aspx")) {
        const bool knownExt = ext.isEmpty() || ext == QLatin1String("xml");
        answer = isNumber(id) && knownExt
            ? answerFile(root + QStringLiteral("/templates/") + id + QLatin1Char('/') + id + QStringLiteral(".zip"),
                         head, range, "application/zip")
            : Answer{404, {}, {}, -1, head};
    } else if (lowerPath == QLatin1String("/") || lowerPath == QLatin1String("/tessaly")) {
        // The trailing slash matters: the page links its pictures as preview/N.jpg, which a
        // browser would look for directly under / if the page's address were /tessaly.
        answer.status = 301;
        answer.headers.append(header("Location", "/tessaly/"));
    } else if (lowerPath == QLatin1String("/tessaly/") || lowerPath == QLatin1String("/tessaly/index.html")) {
        answer = answerPage();
    } else if (lowerPath.startsWith(QLatin1String("/tessaly/preview/"))) {
        answer = answerPreview(path.mid(int(qstrlen("/tessaly/preview/"))));
    } else if (lowerPath == QLatin1String("/external/externalaction!login.action")) {
        answer = answerLogin(query);
    } else if (lowerPath == QLatin1String("/external/externalaction!getproductprice.action")) {
        answer = answerPrices(query);
    } else {
        answer.status = 404;
    }
    // Set here for all routes, since the page, preview and shop functions aren't told the method;
    // send() then leaves out the body they built for a HEAD.
    answer.head = head;
    answer.afterAnswer = afterAnswer;

    // The socket may be deleted during the delay; the QPointer then turns null and send() notices.
    // With this object as its context, the timer doesn't fire once the service is destroyed.
    QPointer<QTcpSocket> target(socket);
    if (delay <= 0)
        send(target, index, answer, faults);
    else
        QTimer::singleShot(delay, this, [this, target, index, answer, faults] { send(target, index, answer, faults); });
}

// Reads a file, whole or in the one range asked for. Must be called without the mutex held,
// because faults() locks it and a plain QMutex can't be taken twice by one thread.
CatalogueService::Answer CatalogueService::answerFile(const QString& path, bool head, const QByteArray& range,
                                                      const QByteArray& mime)
{
    Answer answer;
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        answer.status = 404;
        return answer;
    }
    const Faults faults = this->faults();
    const qint64 size = file.size();
    answer.headers.append(header("Content-Type", mime));
    answer.headers.append(header("Accept-Ranges", "bytes"));
    if (!faults.omitLastModified) {
        const QString date = faults.lastModified.isEmpty() ? formatDate(info.lastModified()) : faults.lastModified;
        answer.headers.append(header("Last-Modified", date.toUtf8()));
    }
    // A HEAD stops here: with no body to measure, it carries the full size in declaredLength, and
    // a Range header has no effect on it.
    if (head) {
        answer.status = faults.headStatus > 0 ? faults.headStatus : 200;
        answer.declaredLength = size;
        return answer;
    }

    qint64 first = 0;
    qint64 last = size - 1;
    bool partial = false;
    // Matches a single range only. A list such as bytes=0-9,20-29 or another unit doesn't match
    // and gets the whole file with 200, as does a lone bytes=- with no number at all.
    static const QRegularExpression pattern(QStringLiteral("\\A\\s*bytes\\s*=\\s*([0-9]*)\\s*-\\s*([0-9]*)\\s*\\z"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(range));
    if (!faults.ignoreRanges && match.hasMatch() && !(match.captured(1).isEmpty() && match.captured(2).isEmpty())) {
        bool valid = true;
        bool satisfiable = true;
        if (match.captured(1).isEmpty()) {
            // The last n bytes; none at all cannot be satisfied.
            const qint64 n = bytePosition(match.captured(2));
            // For 1000 bytes, bytes=-200 gives 800 to 999, while bytes=-5000 starts at 0 and
            // covers the whole file.
            first = qMax<qint64>(0, size - n);
            satisfiable = n > 0;
        } else {
            first = bytePosition(match.captured(1));
            if (!match.captured(2).isEmpty()) {
                last = bytePosition(match.captured(2));
                // The order is checked before the end is clipped. With 1000 bytes, bytes=2000-3000
                // must count as valid to reach the 416 below; clipped first, its end 999 would lie
                // before its start and the range would be ignored.
                valid = last >= first;
                last = qMin(last, size - 1);
            }
        }
        if (valid) {
            // An empty file has no first byte, so a valid range on it ends here too.
            if (first >= size || !satisfiable) {
                answer.status = 416;
                answer.headers.append(header("Content-Range", "bytes */" + QByteArray::number(size)));
                return answer;
            }
            partial = true;
        } else {
            // An end before the start, as in bytes=9-5, voids the header and the whole file is
            // sent.
            first = 0;
            last = size - 1;
        }
    }

    if (partial) {
        answer.status = 206;
        answer.headers.append(header("Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last)
                                                    + '/' + QByteArray::number(size)));
    } else {
        answer.status = 200;
        first = 0;
        last = size - 1;
    }
    // Both positions are inclusive, hence the + 1. An empty file skips the read and is sent with
    // an empty body. A failed seek or a short read replaces the answer, headers included, with a
    // bare 500.
    if (size > 0 && (!file.seek(first) || (answer.body = file.read(last - first + 1)).size() != last - first + 1)) {
        answer = Answer();
        answer.status = 500;
    }
    return answer;
}

// The name must be digits followed by .jpg in any case. Products are looked up first, so a
// product's picture hides that of a template with the same number.
CatalogueService::Answer CatalogueService::answerPreview(const QString& name)
{
    Answer answer;
    QString id = name;
    if (!id.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)) {
        answer.status = 404;
        return answer;
    }
    id.chop(4);
    if (!isNumber(id)) {
        answer.status = 404;
        return answer;
    }
    QFile file(productFolder(id) + QStringLiteral("/preview.jpg"));
    if (!file.exists())
        file.setFileName(root + QStringLiteral("/templates/") + id + QStringLiteral("/preview.jpg"));
    if (!file.open(QIODevice::ReadOnly)) {
        answer.status = 404;
        return answer;
    }
    answer.body = file.readAll();
    answer.headers.append(header("Content-Type", "image/jpeg"));
    return answer;
}

// Collects products and templates into one list, each with a rank, then walks the list once per
// rank, so the items of a section keep the folder order. That order compares names as text: 10
// comes before 9. The page is built anew from the disk for each request.
CatalogueService::Answer CatalogueService::answerPage()
{
    struct Item
    {
        QString id, name, price;
        int rank;
    };
    QList<Item> items;
    const QStringList products = QDir(root + QStringLiteral("/products")).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                                                    QDir::Name);
    for (const QString& id : products) {
        if (!isNumber(id))
            continue;
        const QJsonObject description = readJson(productFolder(id) + QLatin1Char('/') + id + QStringLiteral(".json"));
        // A product without a readable description is left out, whereas a template without
        // info.json is still listed, under a name built from its number.
        if (description.isEmpty())
            continue;
        items.append({id, text(description.value(QStringLiteral("name"))), text(description.value(QStringLiteral("price"))),
                      kindRank(text(description.value(QStringLiteral("categoryname"))))});
    }
    const QStringList templates = QDir(root + QStringLiteral("/templates")).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                                                      QDir::Name);
    for (const QString& id : templates) {
        if (!isNumber(id))
            continue;
        const QJsonObject info = readJson(root + QStringLiteral("/templates/") + id + QStringLiteral("/info.json"));
        QString name = text(info.value(QStringLiteral("name")));
        if (name.isEmpty())
            name = QStringLiteral("户型 %1").arg(id);
        items.append({id, name, QString(), 6});
    }

    // Indexed by rank: the first six follow kindRank(), the last is the 6 given to templates. A
    // new kind needs an entry here, a rank there and a higher loop bound below.
    static const char* const sections[] = {"家具", "门", "窗", "地板", "墙地砖", "墙纸", "户型"};
    QString html;
    html += QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>Tessaly 产品库</title>\n"
        "<style>\n"
        "body{font-family:sans-serif;margin:0;padding:8px;background:#f3f2ee;color:#333}\n"
        "h1{font-size:18px;margin:4px 4px 8px}\n"
        "h2{font-size:14px;color:#666;border-bottom:1px solid #ccc;margin:14px 4px 6px;padding-bottom:2px}\n"
        ".item{display:inline-block;width:108px;margin:4px;padding:4px;background:#fff;border:1px solid #ddd;"
        "border-radius:3px;cursor:move;vertical-align:top;text-align:center;font-size:12px}\n"
        ".item:hover{border-color:#e90}\n"
        ".item img{width:100px;height:100px;object-fit:cover;display:block;margin:0 auto 4px}\n"
        ".price{color:#c60}\n.number{color:#999;font-size:10px}\n"
        "</style>\n</head>\n<body>\n<h1>产品库</h1>\n<p>把产品或户型拖到三维视图中。</p>\n");
    for (int rank = 0; rank < 7; ++rank) {
        QString section;
        for (const Item& item : items) {
            if (item.rank != rank)
                continue;
            // The two-argument arg() fills its places in one pass, so a %1 inside a product's name
            // is left as it is.
            section += QStringLiteral("<div class=\"item\" draggable=\"true\" data-number=\"%1\" "
                                      "ondragstart=\"event.dataTransfer.setData('text/plain','%1')\">"
                                      "<img src=\"preview/%1.jpg\" alt=\"\" draggable=\"false\">"
                                      "<div class=\"name\">%2</div>")
                           .arg(item.id, htmlEscape(item.name));
            if (!item.price.isEmpty())
                section += QStringLiteral("<div class=\"price\">￥%1</div>").arg(htmlEscape(item.price));
            section += QStringLiteral("<div class=\"number\">%1</div></div>\n").arg(item.id);
        }
        if (!section.isEmpty())
            html += QStringLiteral("<h2>%1</h2>\n").arg(QString::fromUtf8(sections[rank])) + section;
    }
    html += QStringLiteral("</body>\n</html>\n");

    Answer answer;
    answer.body = html.toUtf8();
    answer.headers.append(header("Content-Type", "text/html; charset=utf-8"));
    return answer;
}

// A refused login is still HTTP 200; the JSON tells the outcome, with result 1 or 0. The accounts
// are read again for each correctly signed login, so edits to the file take effect without a
// restart.
CatalogueService::Answer CatalogueService::answerLogin(const QHash<QString, QString>& query)
{
    const QString platform = query.value(QStringLiteral("loginVo.platform"));
    const QString user = query.value(QStringLiteral("loginVo.userName"));
    const QString password = query.value(QStringLiteral("loginVo.password"));
    const QString time = query.value(QStringLiteral("loginVo.requestTime"));
    const QString signature = query.value(QStringLiteral("loginVo.sign"));

    QJsonObject reply;
    // The client must join the same four values in this order with nothing between them. A missing
    // item enters the hash as an empty string; the hex digits may be in either case.
    if (signature.compare(sign(platform + user + password + time), Qt::CaseInsensitive) != 0) {
        reply.insert(QStringLiteral("result"), 0);
        reply.insert(QStringLiteral("message"), QStringLiteral("签名错误"));
    } else {
        bool known = false;
        const QJsonArray accounts =
            readJson(root + QStringLiteral("/shop/accounts.json")).value(QStringLiteral("accounts")).toArray();
        for (const QJsonValue& account : accounts) {
            const QJsonObject a = account.toObject();
            // An account entry without a userName reads as an empty string, which would equal a
            // userName missing from the query; the test for an empty user rules that match out.
            if (a.value(QStringLiteral("userName")).toString() == user
                && a.value(QStringLiteral("password")).toString() == password && !user.isEmpty())
                known = true;
        }
        reply.insert(QStringLiteral("result"), known ? 1 : 0);
        if (known)
            reply.insert(QStringLiteral("userName"), user);
        else
            reply.insert(QStringLiteral("message"), QStringLiteral("用户名或密码有误"));
    }
    Answer answer;
    answer.body = compact(reply);
    answer.headers.append(header("Content-Type", "application/json; charset=utf-8"));
    return answer;
}

CatalogueService::Answer CatalogueService::answerPrices(const QHash<QString, QString>& query)
{
    const QString platform = query.value(QStringLiteral("productPriceVo.platform"));
    const QString user = query.value(QStringLiteral("productPriceVo.userName"));
    const QString codes = query.value(QStringLiteral("productPriceVo.productCodes"));
    const QString time = query.value(QStringLiteral("productPriceVo.requestTime"));
    const QString signature = query.value(QStringLiteral("productPriceVo.sign"));

    QJsonObject reply;
    bool known = false;
    const QJsonArray accounts =
        readJson(root + QStringLiteral("/shop/accounts.json")).value(QStringLiteral("accounts")).toArray();
    for (const QJsonValue& account : accounts) {
        if (!user.isEmpty() && account.toObject().value(QStringLiteral("userName")).toString() == user)
            known = true;
    }
    // The codes enter the hash as the comma-joined text received, before it is split. A wrong
    // signature is reported ahead of an unknown user.
    if (signature.compare(sign(platform + user + codes + time), Qt::CaseInsensitive) != 0) {
        reply.insert(QStringLiteral("result"), 0);
        reply.insert(QStringLiteral("message"), QStringLiteral("签名错误"));
    } else if (!known) {
        reply.insert(QStringLiteral("result"), 0);
        reply.insert(QStringLiteral("message"), QStringLiteral("用户不存在"));
    } else {
        const QJsonObject prices = readJson(root + QStringLiteral("/shop/prices.json"));
        QJsonArray products;
        // Empty parts are dropped, so "12,,15" asks for two products; a code given twice is
        // answered twice.
        const QStringList list = codes.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString& code : list) {
            // This known is the product's price entry and hides the flag of the same name outside
            // the loop. A code without an entry is still answered, with market price "0", member
            // price "-1" and an empty unit, so the reply has one product per code.
            const QJsonObject known = prices.value(code).toObject();
            QJsonObject product;
            product.insert(QStringLiteral("productCode"), code);
            product.insert(QStringLiteral("marketPrice"),
                           known.isEmpty() ? QStringLiteral("0") : text(known.value(QStringLiteral("marketPrice"))));
            product.insert(QStringLiteral("memberPrice"),
                           known.isEmpty() ? QStringLiteral("-1") : text(known.value(QStringLiteral("memberPrice"))));
            product.insert(QStringLiteral("productUnit"), text(known.value(QStringLiteral("productUnit"))));
            products.append(product);
        }
        reply.insert(QStringLiteral("result"), 1);
        reply.insert(QStringLiteral("products"), products);
    }
    Answer answer;
    answer.body = compact(reply);
    answer.headers.append(header("Content-Type", "application/json; charset=utf-8"));
    return answer;
}

// Closes the request's accounting, then writes the response. The accounting runs even when the
// client has gone, or pending would stay raised for good.
void CatalogueService::send(QPointer<QTcpSocket> socket, int index, Answer answer, const Faults& faults)
{
    {
        QMutexLocker lock(&mutex);
        // The log may have been cleared during the delay, leaving the index past its end.
        if (index < log.size()) {
            log[index].status = answer.status;
            log[index].completion = completed;
        }
        ++completed;
        --pending;
    }
    if (socket)
        guard->answerSent(socket);
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;

    const bool success = answer.status >= 200 && answer.status < 300;
    // Measured before dropBodies shortens the body, so a 1000-byte file is announced as 1000 while
    // 500 bytes are sent. A HEAD without a declared length, such as a 404, announces 0.
    const qint64 trueLength = answer.head ? qMax<qint64>(answer.declaredLength, 0) : answer.body.size();
    const Length lengthFault = !success ? Length::Correct : answer.head ? faults.headLength : faults.getLength;
    bool close = false;

    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status) + "\r\n";
    for (const auto& header : answer.headers)
        out += header.first + ": " + header.second + "\r\n";
    if (lengthFault == Length::Correct) {
        out += "Content-Length: " + QByteArray::number(trueLength) + "\r\n";
    } else if (lengthFault == Length::Wrong) {
        // With the default delta a 1000-byte body is announced as 1007. Closing the connection
        // ends the client's wait for bytes that don't come; a HEAD has no body to wait for.
        out += "Content-Length: " + QByteArray::number(trueLength + faults.wrongLengthDelta) + "\r\n";
        close = !answer.head;
    } else if (!answer.head) {
        // Without a length, only the closing of the connection marks the end of the body.
        close = true;
    }
    QByteArray body = answer.head ? QByteArray() : answer.body;
    if (!answer.head && success && faults.dropBodies) {
        body.truncate(body.size() / 2);
        close = true;
    }
    const bool closeAsked = answer.afterAnswer == AfterAnswer::Close;
    // HTTP/1.1 connections stay open by default, so a plain StayOpen sends no Connection header.
    if (close || closeAsked)
        out += "Connection: close\r\n";
    else if (answer.afterAnswer == AfterAnswer::StayOpenConfirmed)
        out += "Connection: keep-alive\r\n";
    out += "\r\n";
    out += body;
    socket->write(out);
    // disconnectFromHost() still sends what is buffered before it closes, so the bytes written
    // above aren't lost. A close that only the request asked for is left to the guard.
    if (close)
        socket->disconnectFromHost();
    else if (closeAsked)
        guard->closeWhenAnswered(socket);
}
