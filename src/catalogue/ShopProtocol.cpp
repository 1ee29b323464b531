/*
 * Builds the signed request addresses for the partner shop and reads its JSON replies. Both kinds
 * of reply pass through replyObject, which accepts nothing but a JSON object, and their "result"
 * is judged by toInt32 with JavaScript's loose conversions, so 1, "1", true and [1] count as
 * success. For prices, the text made by productCodes goes into priceUrl and recordCount,
 * groupPriceRecords sorts the flattened reply into that many records, and applyPrices writes them
 * into the bills. No state is kept here, so the caller must use the same codes text for the
 * request and for the count.
 */
#include "catalogue/ShopProtocol.h"

#include "Scene/MaterialUsageList.h"
#include "records/ObjectInfo.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>
#include <limits>

namespace ShopProtocol
{

namespace {

// Percent-encodes everything but unreserved characters, so a "&", "=" or "+" in a password cannot
// end its field or change its meaning. The result is pure ASCII, which makes the Latin-1
// conversion lossless.
QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The path brings its own leading "/" and trailing "?", and the query must already be encoded:
// StrictMode does not repair a malformed address but yields an invalid URL.
QUrl address(const QString& shopUrl, const char* path, const QString& query)
{
    return QUrl(shopUrl + QLatin1String(path) + query, QUrl::StrictMode);
}

// QChar::isSpace leaves out the byte order mark U+FEFF, which JavaScript trims like a blank.
bool isJsWhiteSpace(QChar c)
{
    return c.isSpace() || c == QChar(0xFEFF);
}

// JavaScript's reading of a text as a number (StringToNumber).
double stringToNumber(const QString& text)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    int begin = 0;
    int end = int(text.size());
    while (begin < end && isJsWhiteSpace(text.at(begin)))
        ++begin;
    while (end > begin && isJsWhiteSpace(text.at(end - 1)))
        --end;
    const QString s = text.mid(begin, end - begin);
    if (s.isEmpty())
        return 0.0;
    // 0x, 0o, 0b integers (no sign allowed).
    if (s.size() > 2 && s.at(0) == QLatin1Char('0')) {
        // The prefix is tested before a sign is stripped, so "-0x10" goes on to the decimal part,
        // stops at the "x" and is not a number. A bare "0x" is too short for this branch and ends
        // the same way.
        const QChar kind = s.at(1).toLower();
        const int base = kind == QLatin1Char('x') ? 16 : kind == QLatin1Char('o') ? 8 : kind == QLatin1Char('b') ? 2 : 0;
        if (base) {
            double value = 0.0;
            for (int i = 2; i < s.size(); ++i) {
                // 99 stands for "no digit" and is above each base, so the test below rejects it.
                // "0x1F" runs 1, then 1 * 16 + 15 = 31; "0b12" fails at the 2.
                const int digit = s.at(i).isDigit() ? s.at(i).digitValue()
                    : (s.at(i).toLower() >= QLatin1Char('a') && s.at(i).toLower() <= QLatin1Char('f'))
                    ? s.at(i).toLower().unicode() - 'a' + 10
                    : 99;
                if (digit >= base)
                    return nan;
                value = value * base + digit;
            }
            return value;
        }
    }
    QString body = s;
    double sign = 1.0;
    if (body.startsWith(QLatin1Char('+')) || body.startsWith(QLatin1Char('-'))) {
        sign = body.startsWith(QLatin1Char('-')) ? -1.0 : 1.0;
        body.remove(0, 1);
    }
    // Only this exact spelling is infinity; toInt32 later turns it into 0, as it does for not a
    // number.
    if (body == QLatin1String("Infinity"))
        return sign * std::numeric_limits<double>::infinity();
    // A decimal literal: digits with an optional point and exponent, nothing else.
    bool digits = false;
    int i = 0;
    // QChar::isDigit also accepts the digits of other scripts, hence the limit to ASCII.
    while (i < body.size() && body.at(i).unicode() < 128 && body.at(i).isDigit()) {
        ++i;
        digits = true;
    }
    if (i < body.size() && body.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < body.size() && body.at(i).unicode() < 128 && body.at(i).isDigit()) {
            ++i;
            digits = true;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "e5" do not.
    if (!digits)
        return nan;
    if (i < body.size() && (body.at(i) == QLatin1Char('e') || body.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < body.size() && (body.at(i) == QLatin1Char('+') || body.at(i) == QLatin1Char('-')))
            ++i;
        bool exponent = false;
        while (i < body.size() && body.at(i).unicode() < 128 && body.at(i).isDigit()) {
            ++i;
            exponent = true;
        }
        if (!exponent)
            return nan;
    }
    // Anything left over spoils the whole text: "12px" stops at i = 2 of 4 and is not a number,
    // where a prefix parser would give 12.
    if (i != body.size())
        return nan;
    bool ok = false;
    const double value = body.toDouble(&ok);
    if (!ok)
        return nan;   // not reached for a well-formed literal; out of range reads as infinity
    return sign * value;
}

// JavaScript's text of a value (ToString), as far as arrays of JSON values need it.
QString jsText(const QJsonValue& value)
{
    // An array is joined from its elements' texts, nested arrays included, and null becomes an
    // empty text: [null,1] reads ",1". So [1] converts to 1 and [] to 0, while [1,2] gives "1,2",
    // which is not a number and ends as 0.
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // JavaScript writes whole numbers below 1e21 without an exponent, so 1 must become "1" and
        // not "1.0" or "1e+0".
        if (d == std::trunc(d) && std::fabs(d) < 1e21)
            return QString::number(d, 'f', 0);
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QStringList parts;
        const QJsonArray array = value.toArray();
        for (const QJsonValue& element : array)
            parts.append(jsText(element));
        return parts.join(QLatin1Char(','));
    }
    case QJsonValue::Object:
        return QStringLiteral("[object Object]");
    }
    return QString();
}

// For the log, objects and arrays keep their JSON form and null its name; jsText would reduce them
// to "[object Object]", a bare list or nothing.
QString logText(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isNull())
        return QStringLiteral("null");
    return jsText(value);
}

// A parse error, an empty body and a top-level array all give an empty object with *isObject
// false. Callers must look at the flag, as a valid "{}" is empty too.
QJsonObject replyObject(const QByteArray& body, bool* isObject)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    *isObject = error.error == QJsonParseError::NoError && document.isObject();
    return *isObject ? document.object() : QJsonObject();
}

} // namespace

QString sign(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QUrl loginUrl(const QString& shopUrl, const QString& userName, const QString& password)
{
    const QString platform = QLatin1String(kPlatform);
    const QString time = QLatin1String(kRequestTime);
    // The signature covers the plain values in the order platform, name, password, time, without
    // separators; changing the order or signing the encoded texts gives another MD5. Being
    // hexadecimal, it needs no encoding itself.
    const QString query = QStringLiteral("loginVo.platform=") + encoded(platform)
        + QStringLiteral("&loginVo.userName=") + encoded(userName) + QStringLiteral("&loginVo.password=")
        + encoded(password) + QStringLiteral("&loginVo.requestTime=") + encoded(time)
        + QStringLiteral("&loginVo.sign=") + sign(platform + userName + password + time);
    return address(shopUrl, "/external/externalAction!login.action?", query);
}

QUrl priceUrl(const QString& shopUrl, const QString& userName, const QString& productCodes)
{
    const QString platform = QLatin1String(kPlatform);
    const QString time = QLatin1String(kRequestTime);
    QStringList codes;
    // Each code is encoded alone so that the commas between them stay literal: "A/1,B" is sent as
    // "A%2F1,B", while the signature is taken over "A/1,B".
    const QStringList parts = productCodes.split(QLatin1Char(','));
    for (const QString& code : parts)
        codes.append(encoded(code));
    const QString query = QStringLiteral("productPriceVo.platform=") + encoded(platform)
        + QStringLiteral("&productPriceVo.userName=") + encoded(userName)
        + QStringLiteral("&productPriceVo.productCodes=") + codes.join(QLatin1Char(','))
        + QStringLiteral("&productPriceVo.requestTime=") + encoded(time) + QStringLiteral("&productPriceVo.sign=")
        + sign(platform + userName + productCodes + time);
    return address(shopUrl, "/external/externalAction!getProductPrice.action?", query);
}

qint32 toInt32(double value)
{
    // Not a number and the infinities must leave here, since converting them to an integer below
    // would be undefined.
    if (!std::isfinite(value))
        return 0;
    const double truncated = std::trunc(value);
    // fmod keeps the sign of its first operand, so a negative remainder is lifted into 0 to 2^32 -
    // 1 before the cast. 4294967297 wraps to 1; -1 becomes 4294967295, whose bits read as qint32
    // are -1 again.
    double wrapped = std::fmod(truncated, 4294967296.0);
    if (wrapped < 0)
        wrapped += 4294967296.0;
    const quint32 bits = quint32(wrapped);
    return qint32(bits);
}

qint32 toInt32(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Double:
        return toInt32(value.toDouble());
    case QJsonValue::String:
        return toInt32(stringToNumber(value.toString()));
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Array:
        return toInt32(stringToNumber(jsText(value)));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
    case QJsonValue::Object:
        return 0;
    }
    return 0;
}

LoginReply readLoginReply(const QByteArray& body)
{
    LoginReply reply;
    bool isObject = false;
    const QJsonObject object = replyObject(body, &isObject);
    if (!isObject)
        return reply;
    // The members are collected whether or not the login succeeded, so a refusal can be logged
    // with the shop's own explanation.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        reply.members.append(qMakePair(it.key(), logText(it.value())));
    reply.succeeded = object.contains(QStringLiteral("result")) && toInt32(object.value(QStringLiteral("result"))) == 1;
    return reply;
}

bool priceReplyUsable(const QByteArray& body)
{
    bool isObject = false;
    const QJsonObject object = replyObject(body, &isObject);
    if (!isObject)
        return false;
    // Unlike a login, a reply without "result" is accepted here. The contains test is needed for
    // that, because a missing value converts to 0 and would read as a refusal.
    return !object.contains(QStringLiteral("result")) || toInt32(object.value(QStringLiteral("result"))) == 1;
}

QString productCodes(const std::vector<ObjectInfo>& products)
{
    QStringList codes;
    // The products' order is kept and so are repeated codes: two products with code A give "A,A",
    // which counts as two records.
    for (ObjectInfo product : products) {
        const QString code = QString::fromStdString(product.getValue("customcode"));
        if (!code.isEmpty())
            codes.append(code);
    }
    return codes.join(QLatin1Char(','));
}

qint64 recordCount(const QString& productCodes)
{
    // Agrees with the split in priceUrl: "A,B" gives 2, and an empty text gives 1. That single
    // record stays without a code if the reply holds none, and applyPrices then skips it.
    return productCodes.count(QLatin1Char(',')) + 1;
}

QList<ShopPriceRecord> groupPriceRecords(const QMultiMap<QString, QString>& entries, qint64 n)
{
    QList<ShopPriceRecord> records;
    if (n <= 0)
        return records;
    records.resize(n);
    // p is the record the next entry goes to. The map is sorted by name, so all entries of one
    // field come together, and p returns to 0 when a new field starts. With n = 2, two market
    // prices fill records 0 and 1 and leave p at 2; the first "memberPrice" sets it back to 0.
    // "marketPrice" sorts first of the four and so needs no such reset.
    qint64 p = 0;
    bool memberSeen = false;
    bool codeSeen = false;
    bool unitSeen = false;
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const QString& name = it.key();
        QString ShopPriceRecord::*field = nullptr;
        if (name == QLatin1String("marketPrice")) {
            field = &ShopPriceRecord::marketPrice;
        } else if (name == QLatin1String("memberPrice")) {
            if (!memberSeen) {
                memberSeen = true;
                p = 0;
            }
            field = &ShopPriceRecord::memberPrice;
        } else if (name == QLatin1String("productCode")) {
            if (!codeSeen) {
                codeSeen = true;
                p = 0;
            }
            field = &ShopPriceRecord::productCode;
        } else if (name == QLatin1String("productUnit")) {
            if (!unitSeen) {
                unitSeen = true;
                p = 0;
            }
            field = &ShopPriceRecord::productUnit;
        } else {
            // Other members of the reply are passed over without moving p, so they cannot shift
            // the prices.
            continue;
        }
        // p goes on counting past n while the surplus entries are dropped, which keeps the index
        // inside the list.
        if (p < n)
            records[p].*field = it.value();
        ++p;
    }
    return records;
}

// Changes the bills in place, so the caller holds the document lock, as ShopSession does. The
// market price is not written. If two records carry the same code, both go to the same item and
// the later one stands.
int applyPrices(const QList<ShopPriceRecord>& records, CMaterialUsageList& modelBill, CMaterialUsageList& surfaceBill)
{
    int changed = 0;
    for (const ShopPriceRecord& record : records) {
        // A record the reply left empty has no code: it would price an item without one.
        if (record.productCode.isEmpty())
            continue;
        MaterialInfo* target = nullptr;
        for (CMaterialUsageList* bill : {&modelBill, &surfaceBill}) {
            for (MaterialInfo& item : bill->items()) {
                if (item.customcode == record.productCode) {
                    target = &item;
                    break;
                }
            }
            // A match in the model bill ends the search, so the surface bill is tried only for
            // codes the model bill lacks.
            if (target)
                break;
        }
        if (!target)
            continue;
        target->memberPrice = record.memberPrice == QLatin1String("-1") ? QStringLiteral("0") : record.memberPrice;
        target->productUnit = record.productUnit;
        ++changed;
    }
    return changed;
}

} // namespace ShopProtocol
