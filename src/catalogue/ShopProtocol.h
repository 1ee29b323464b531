#pragma once
#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMultiMap>
#include <QPair>
#include <QString>
#include <QUrl>

#include <vector>

class CMaterialUsageList;
class ObjectInfo;

// One product of the partner shop's price reply.
struct ShopPriceRecord
{
    QString marketPrice;
    QString memberPrice;
    QString productCode;
    QString productUnit;
};

// The partner shop's protocol, as the shop speaks it: a login request and a member-price
// request, each a GET whose whole content is in the query, signed with the MD5 of its fields;
// JSON replies. Plain functions, no network.
//
//   <shop>/external/externalAction!login.action?loginVo.platform=01&loginVo.userName=U
//       &loginVo.password=P&loginVo.requestTime=1000&loginVo.sign=md5(01 U P 1000)
//   <shop>/external/externalAction!getProductPrice.action?productPriceVo.platform=01
//       &productPriceVo.userName=U&productPriceVo.productCodes=A,B&productPriceVo.requestTime=1000
//       &productPriceVo.sign=md5(01 U A,B 1000)
//
// The values are percent-encoded in the address (the codes one by one, joined with ","); the
// signature is taken over the plain texts.
namespace ShopProtocol
{
inline constexpr const char* kPlatform = "01";
inline constexpr const char* kRequestTime = "1000";

// Lower-case hexadecimal MD5 of the text's UTF-8 bytes.
QString sign(const QString& text);
QUrl loginUrl(const QString& shopUrl, const QString& userName, const QString& password);
QUrl priceUrl(const QString& shopUrl, const QString& userName, const QString& productCodes);

// The conversion of a value to a 32-bit integer that a JavaScript engine makes (ToInt32):
// numbers are truncated and wrapped modulo 2^32, texts read as JavaScript numbers (blank: 0,
// "0x10", "Infinity", otherwise not a number), true is 1; null, missing values, objects and
// anything not a number give 0; an array reads as its elements' texts joined with ",".
qint32 toInt32(const QJsonValue& value);
qint32 toInt32(double value);

struct LoginReply
{
    bool succeeded = false;
    // The reply object's top-level members as (name, text), for the log.
    QList<QPair<QString, QString>> members;
};
// A login succeeded when the reply is a JSON object whose "result" converts to 1.
LoginReply readLoginReply(const QByteArray& body);
// A price reply is usable when it is a JSON object whose "result", if it has one, converts to 1.
bool priceReplyUsable(const QByteArray& body);

// The custom codes of the products ("customcode"), empty ones left out, joined with ",".
QString productCodes(const std::vector<ObjectInfo>& products);
// The number of records a price reply is grouped into: the parts of the codes text split at
// "," (an empty text is one part).
qint64 recordCount(const QString& productCodes);
// Groups the flattened reply (member name -> text, in the map's order) into n records: the
// k-th "marketPrice", "memberPrice", "productCode" and "productUnit" entries form record k;
// entries past n are dropped.
QList<ShopPriceRecord> groupPriceRecords(const QMultiMap<QString, QString>& entries, qint64 n);
// Writes each record's member price ("-1": "0") and unit into the first item of the model bill
// whose custom code equals the record's code, else into the first such item of the surface
// bill. Records without a code change nothing. Returns the number of items changed.
int applyPrices(const QList<ShopPriceRecord>& records, CMaterialUsageList& modelBill, CMaterialUsageList& surfaceBill);
} // namespace ShopProtocol
