/*
 * Pins down the text side of the exchange with the partner shop: what is signed, how the login and
 * price addresses are spelled, how replies are judged, and how returned prices reach bill items.
 * The tests follow the order of that exchange. The price half runs in two steps, first grouping
 * the flattened reply entries into one record per product, then writing those records into the
 * model and surface bills. Expected addresses and signatures use the request time 1000. Each test
 * builds its own input, so none depends on another having run.
 */
#include "catalogue/ShopProtocol.h"

#include "Scene/MaterialUsageList.h"
#include "records/ObjectInfo.h"
#include "utils/json/JsonUtils.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <gtest/gtest.h>

TEST(ShopProtocol, SignaturesAreTheMd5OfTheFields)
{
    // The signed text is platform 01, user alice, password secret and time 1000 run together
    // without separators. The same digest therefore closes the first login address in the next
    // test.
    EXPECT_EQ(ShopProtocol::sign(QStringLiteral("01alicesecret1000")), QStringLiteral("2e090d83bc9efdf8714203cb33bd598c"));
    // Empty text is hashed like any other and gives MD5's well-known digest of no bytes, not an
    // empty string.
    EXPECT_EQ(ShopProtocol::sign(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST(ShopProtocol, LoginAndPriceAddresses)
{
    struct Case { const char* user; const char* secret; const char* url; };
    // Whole addresses are compared, so the order of the parameters is fixed here as well as their
    // names and values.
    const QList<Case> logins{
        {"alice", "secret",
         "https://shop.example/external/externalAction!login.action?loginVo.platform=01&loginVo.userName=alice"
         "&loginVo.password=secret&loginVo.requestTime=1000&loginVo.sign=2e090d83bc9efdf8714203cb33bd598c"},
        // Empty fields are still sent; the signed text simply lacks them.
        {"", "",
         "https://shop.example/external/externalAction!login.action?loginVo.platform=01&loginVo.userName="
         "&loginVo.password=&loginVo.requestTime=1000&loginVo.sign=161a1b8081b22d264fcfb3777fe6c142"},
    };
    for (const Case& c : logins) {
        const QUrl url = ShopProtocol::loginUrl(QStringLiteral("https://shop.example"), QString::fromUtf8(c.user),
                                                QString::fromUtf8(c.secret));
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(c.url)) << c.user;
    }
    // Ties the digest in the second address to its source: 01, two empty fields and 1000 leave
    // just 011000.
    EXPECT_EQ(ShopProtocol::sign(QStringLiteral("011000")), QStringLiteral("161a1b8081b22d264fcfb3777fe6c142"));

    // The comma between codes has to stay a bare comma in the address, and it is part of the
    // signed text too: 01, alice, the codes with their comma, 1000.
    const QUrl prices = ShopProtocol::priceUrl(QStringLiteral("https://shop.example"), QStringLiteral("alice"),
                                               QStringLiteral("TSL-SF-2101,TSL-ZZ-1408"));
    EXPECT_EQ(prices.toString(QUrl::FullyEncoded),
              QStringLiteral("https://shop.example/external/externalAction!getProductPrice.action?"
                             "productPriceVo.platform=01&productPriceVo.userName=alice"
                             "&productPriceVo.productCodes=TSL-SF-2101,TSL-ZZ-1408&productPriceVo.requestTime=1000"
                             "&productPriceVo.sign=")
                  + ShopProtocol::sign(QStringLiteral("01aliceTSL-SF-2101,TSL-ZZ-14081000")));
    // With no codes the parameter is still sent with an empty value, and the signed text closes up
    // to 01alice1000. The endsWith check works because the signature is the last parameter.
    const QUrl noCodes = ShopProtocol::priceUrl(QStringLiteral("https://shop.example"), QStringLiteral("alice"), QString());
    EXPECT_TRUE(noCodes.toString(QUrl::FullyEncoded).contains(QStringLiteral("&productPriceVo.productCodes=&")));
    EXPECT_TRUE(noCodes.toString().endsWith(ShopProtocol::sign(QStringLiteral("01alice1000"))));
}

TEST(ShopProtocol, ValuesArePercentEncodedButSignedAsTyped)
{
    // These characters would break a query if left raw: & would start another item and = would
    // read as a separator, while the # in the password would begin the fragment and cut off
    // everything after it.
    const QString user = QStringLiteral("李 a&b=c");
    const QString secret = QStringLiteral("p+w#%?");
    const QUrl url = ShopProtocol::loginUrl(QStringLiteral("https://127.0.0.1:18661"), user, secret);
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("loginVo.userName"), QUrl::FullyDecoded), user);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("loginVo.password"), QUrl::FullyDecoded), secret);
    // The signature is made from the raw text, not the percent-encoded form. Signing after
    // encoding would give another digest for this user and password.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("loginVo.sign")),
              ShopProtocol::sign(QStringLiteral("01") + user + secret + QStringLiteral("1000")));
    // An unescaped & in the user name would split off b=c as a sixth item.
    EXPECT_EQ(query.queryItems().size(), 5);
    EXPECT_FALSE(url.hasFragment());
    EXPECT_EQ(url.path(), QStringLiteral("/external/externalAction!login.action"));
}

TEST(ShopProtocol, LoginResultIsReadAsAScriptEngineWould)
{
    struct Case { const char* body; bool succeeds; };
    // Success means that the result, converted to a 32-bit integer as JavaScript would, is exactly
    // 1; 2 fails although it is not zero. So 1.9 is cut to 1, [1] becomes the text "1", and
    // 4294967297 is 2^32 + 1 and wraps to 1. The texts "1a" and "true" are not numbers and count
    // as 0. A body that does not parse, or is not an object, fails too, even the last one, where
    // only the closing brace is lacking.
    const QList<Case> cases{
        {R"({"result":1})", true},
        {R"({"result":"1"})", true},
        {R"({"result":true})", true},
        {R"({"result":" 1 "})", true},
        {R"({"result":1.9})", true},
        {R"({"result":"0x1"})", true},
        {R"({"result":[1]})", true},
        {R"({"result":4294967297})", true},
        {R"({"message":"x","result":1})", true},
        {R"({"result":0})", false},
        {R"({"result":2})", false},
        {R"({"result":"1a"})", false},
        {R"({"result":"true"})", false},
        {R"({"result":false})", false},
        {R"({"result":null})", false},
        {R"({"result":{}})", false},
        {R"({"result":[1,2]})", false},
        {R"({"userName":"a"})", false},
        {"", false},
        {"not json", false},
        {"[1]", false},
        {R"({"result":1)", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShopProtocol::readLoginReply(QByteArray(c.body)).succeeded, c.succeeds) << c.body;

    // Members come back as pairs of name and text, so the number 1 is expected as "1". The list
    // comparison also fixes their order.
    const ShopProtocol::LoginReply reply = ShopProtocol::readLoginReply(R"({"result":1,"userName":"tessaly"})");
    EXPECT_EQ(reply.members,
              (QList<QPair<QString, QString>>{{QStringLiteral("result"), QStringLiteral("1")},
                                              {QStringLiteral("userName"), QStringLiteral("tessaly")}}));
}

TEST(ShopProtocol, ToInt32WrapsLikeJavaScript)
{
    struct Case { double value; qint32 expected; };
    // Fractions are cut toward zero, then the value wraps modulo 2^32: 2147483648 is 2^31 and
    // lands on the smallest qint32, and -4294967297 is -(2^32) - 1 and leaves -1. The double 1e300
    // is a multiple of 2^32, hence 0. The minimum is written as a subtraction because 2147483648
    // itself does not fit an int literal.
    for (const Case c : {Case{1.0, 1}, Case{-1.5, -1}, Case{2147483648.0, -2147483647 - 1}, Case{4294967296.0, 0},
                         Case{-4294967297.0, -1}, Case{1e300, 0}, Case{std::nan(""), 0}})
        EXPECT_EQ(ShopProtocol::toInt32(c.value), c.expected) << c.value;
    EXPECT_EQ(ShopProtocol::toInt32(QJsonValue(QStringLiteral(""))), 0);
    // JavaScript allows no sign before a hexadecimal number, so this text is not a number and
    // gives 0 rather than -1.
    EXPECT_EQ(ShopProtocol::toInt32(QJsonValue(QStringLiteral("-0x1"))), 0);
    EXPECT_EQ(ShopProtocol::toInt32(QJsonValue(QStringLiteral("1e1"))), 10);
    EXPECT_EQ(ShopProtocol::toInt32(QJsonValue(QStringLiteral("Infinity"))), 0);
    EXPECT_EQ(ShopProtocol::toInt32(QJsonValue(QStringLiteral(".5"))), 0);
    EXPECT_EQ(ShopProtocol::toInt32(QJsonValue(QStringLiteral("7."))), 7);
}

TEST(ShopProtocol, PriceRepliesWithAFailedResultAreUnusable)
{
    EXPECT_TRUE(ShopProtocol::priceReplyUsable(R"({"result":1,"products":[]})"));
    // A missing result does not spoil a price reply, whereas the login reading above treats a
    // missing result as a failure. Only a result that is present and failing, or text that is no
    // JSON, makes the reply unusable.
    EXPECT_TRUE(ShopProtocol::priceReplyUsable(R"({"products":[]})"));
    EXPECT_FALSE(ShopProtocol::priceReplyUsable(R"({"result":0,"message":"签名错误"})"));
    EXPECT_FALSE(ShopProtocol::priceReplyUsable(""));
    EXPECT_FALSE(ShopProtocol::priceReplyUsable("<html>"));
}

TEST(ShopProtocol, ProductCodesSkipEmptyOnesAndKeepDuplicates)
{
    std::vector<ObjectInfo> products(4);
    products[0].setValue("customcode", "A-1");
    products[1].setValue("customcode", "");
    // This product has no customcode at all, unlike the one before it, whose code is set but
    // empty. Both must be skipped without leaving an empty place between commas.
    products[2].setValue("name", "无编码");
    products[3].setValue("customcode", "A-1");
    EXPECT_EQ(ShopProtocol::productCodes(products), QStringLiteral("A-1,A-1"));
    EXPECT_EQ(ShopProtocol::productCodes({}), QString());
    // The count is one more than the number of commas, so an empty list of codes still counts as 1
    // and a trailing comma adds a record: "A,B," gives 3.
    EXPECT_EQ(ShopProtocol::recordCount(QString()), 1);
    EXPECT_EQ(ShopProtocol::recordCount(QStringLiteral("A")), 1);
    EXPECT_EQ(ShopProtocol::recordCount(QStringLiteral("A,B,")), 3);
}

namespace {

// The flattened reply for products, as the price step reads it.
QMultiMap<QString, QString> flattened(const QList<QStringList>& products)
{
    QJsonArray array;
    for (const QStringList& p : products) {
        QJsonObject o;
        o.insert(QStringLiteral("marketPrice"), p.at(0));
        o.insert(QStringLiteral("memberPrice"), p.at(1));
        o.insert(QStringLiteral("productCode"), p.at(2));
        o.insert(QStringLiteral("productUnit"), p.at(3));
        array.append(o);
    }
    QJsonObject reply;
    reply.insert(QStringLiteral("result"), 1);
    reply.insert(QStringLiteral("products"), array);
    // The same four member names recur in each product, which is why the values are held in a
    // multimap and have to be grouped again afterwards.
    JsonUtils json;
    // This has to be EXPECT: GoogleTest's ASSERT macros return without a value and so cannot be
    // used in a function that returns one.
    EXPECT_TRUE(json.parseText(QString::fromUtf8(QJsonDocument(reply).toJson())));
    return json.allValues();
}

MaterialInfo item(const QString& code, const QString& name)
{
    MaterialInfo m;
    m.customcode = code;
    m.name = name;
    // The marker "old" lets a test tell an untouched field from one that was overwritten with
    // empty text.
    m.memberPrice = QStringLiteral("old");
    m.productUnit = QStringLiteral("old");
    return m;
}

} // namespace

TEST(ShopProtocol, PriceEntriesGroupIntoOneRecordPerProduct)
{
    // B's "-1" and C's empty price must pass through grouping unchanged; turning "-1" into "0"
    // happens only when prices are applied.
    const QMultiMap<QString, QString> entries = flattened({{"10", "8", "A", "件"}, {"20", "-1", "B", "套"},
                                                            {"30", "", "C", "张"}});
    const QList<ShopPriceRecord> records = ShopProtocol::groupPriceRecords(entries, 3);
    ASSERT_EQ(records.size(), 3);
    // The map's order may reverse the products; each record stays whole.
    QStringList seen;
    for (const ShopPriceRecord& r : records) {
        seen.append(r.productCode);
        if (r.productCode == QLatin1String("A"))
            EXPECT_EQ(QStringList({r.marketPrice, r.memberPrice, r.productUnit}), QStringList({"10", "8", "件"}));
        else if (r.productCode == QLatin1String("B"))
            EXPECT_EQ(QStringList({r.marketPrice, r.memberPrice, r.productUnit}), QStringList({"20", "-1", "套"}));
        else
            EXPECT_EQ(QStringList({r.marketPrice, r.memberPrice, r.productUnit}), QStringList({"30", "", "张"}));
    }
    seen.sort();
    EXPECT_EQ(seen, QStringList({"A", "B", "C"}));

    // More products than codes were sent: the surplus is dropped.
    EXPECT_EQ(ShopProtocol::groupPriceRecords(entries, 2).size(), 2);
    // Fewer: the records past them stay empty.
    const QList<ShopPriceRecord> wide = ShopProtocol::groupPriceRecords(entries, 5);
    EXPECT_TRUE(wide.at(3).productCode.isEmpty());
    EXPECT_TRUE(wide.at(4).memberPrice.isEmpty());
}

TEST(ShopProtocol, PricesGoToTheFirstMatchingItemModelBillFirst)
{
    CMaterialUsageList modelBill;
    CMaterialUsageList surfaceBill;
    modelBill.records = {item(QStringLiteral("A"), QStringLiteral("沙发")), item(QStringLiteral("A"), QStringLiteral("沙发二")),
                         item(QString(), QStringLiteral("无编码"))};
    surfaceBill.records = {item(QStringLiteral("A"), QStringLiteral("同码砖")), item(QStringLiteral("B"), QStringLiteral("砖")),
                           item(QStringLiteral("C"), QStringLiteral("墙纸"))};
    // The last three records must match nothing. The empty code could otherwise hit the item
    // without a code, Z is in neither bill, and a differs from A only in case.
    const QList<ShopPriceRecord> records{{"10", "8", "A", "件"}, {"20", "-1", "B", "套"}, {"30", "", "C", "张"},
                                         {"", "", "", ""}, {"1", "1", "Z", "个"}, {"1", "1", "a", "个"}};
    // The return value counts the records that found an item, here A, B and C. A counts once
    // although three items carry its code.
    EXPECT_EQ(ShopProtocol::applyPrices(records, modelBill, surfaceBill), 3);

    EXPECT_EQ(modelBill.records[0].memberPrice, QStringLiteral("8"));
    EXPECT_EQ(modelBill.records[0].productUnit, QStringLiteral("件"));
    EXPECT_EQ(modelBill.records[1].memberPrice, QStringLiteral("old"));     // only the first
    EXPECT_EQ(modelBill.records[2].memberPrice, QStringLiteral("old"));     // no code: an empty record is no match
    EXPECT_EQ(surfaceBill.records[0].memberPrice, QStringLiteral("old"));   // the model bill came first
    EXPECT_EQ(surfaceBill.records[1].memberPrice, QStringLiteral("0"));     // "-1": no member price
    EXPECT_EQ(surfaceBill.records[1].productUnit, QStringLiteral("套"));
    EXPECT_EQ(surfaceBill.records[2].memberPrice, QString());               // empty is copied
    EXPECT_EQ(surfaceBill.records[2].productUnit, QStringLiteral("张"));
}
