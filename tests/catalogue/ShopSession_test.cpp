// The partner shop's road against the local service over HTTPS: login, member prices into
// the bills, and the failures a member meets.
#include "catalogue/ShopSession.h"

#include "CatalogueService.h"
#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "catalogue/ShopProtocol.h"
#include "records/ModelInfoList.h"
#include "support/TestPaths.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Holds an environment variable at a value for the object's lifetime and then puts the former
// state back. Instances nest: one made inside a test returns the variable to the fixture's value,
// not to the value from before the test.
class ScopedEnv
{
public:
    // The initialisers run before the body, so the old state is read before the variable is
    // overwritten. m_had is needed to tell a variable that was unset from one that was set to
    // nothing.
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)),
                                                           m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers here pass string
    // literals.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// Qt may call a message handler from several threads at once, so the list is touched only under
// this mutex.
QMutex g_messagesMutex;
QStringList g_messages;

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    QMutexLocker lock(&g_messagesMutex);
    g_messages.append(text);
}

// The member price is left unset, so tests recognise an item that got no price by its empty text.
MaterialInfo billItem(const QString& code, const QString& name)
{
    MaterialInfo m;
    m.id = code;
    m.customcode = code;
    m.name = name;
    m.count = 1;
    m.area = 1.0;
    return m;
}

ObjectInfo known(const char* id, const char* code)
{
    ObjectInfo info;
    info.setValue("id", id);
    info.setValue("customcode", code);
    return info;
}

const QString kUser = QStringLiteral("tessaly");
const QString kPassword = QStringLiteral("tessaly2012");

// Gives each test its own HTTPS service, two bills and a product list, and collects the Qt
// messages logged meanwhile. The environment is set here, before a test constructs its
// ShopSession.
class ShopSessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString catalogue = testpaths::workDir() + QStringLiteral("/catalogue");
        const QString crt = catalogue + QStringLiteral("/tls/localhost.crt");
        service = std::make_unique<CatalogueService>(catalogue);
        // A failed ASSERT in SetUp skips the test body, but GoogleTest still runs TearDown.
        ASSERT_NE(service->listenTls(crt, catalogue + QStringLiteral("/tls/localhost.key")), 0);
        shopUrl = std::make_unique<ScopedEnv>("TESSALY_SHOP_URL", service->tlsBaseUrl().toUtf8());
        // The service's own certificate doubles as the CA file, so the session can verify the
        // local server.
        shopCa = std::make_unique<ScopedEnv>("TESSALY_SHOP_CA_FILE", crt.toUtf8());

        house.modelBill.records = {billItem(QStringLiteral("TSL-SF-2101"), QStringLiteral("三人布艺沙发")),
                                   billItem(QStringLiteral("TSL-TC-1512"), QStringLiteral("铝合金推拉窗"))};
        house.surfaceBill.records = {billItem(QStringLiteral("TSL-CZ-6060"), QStringLiteral("抛光砖"))};
        // The fourth product has no code and must not appear in the requested codes; the first
        // test expects exactly the other three, in this order.
        g_modelInfoList.assign({known("2000001", "TSL-SF-2101"), known("2200001", "TSL-TC-1512"),
                                known("3100001", "TSL-CZ-6060"), known("9", "")});

        {
            QMutexLocker lock(&g_messagesMutex);
            g_messages.clear();
        }
        // Turns on Qt's detailed network logging, so the checks that no password is logged cover
        // Qt's own messages as well.
        QLoggingCategory::setFilterRules(QStringLiteral("qt.network.*=true\nqt.network.ssl*=true"));
        previousHandler = qInstallMessageHandler(keepMessage);
    }

    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        QLoggingCategory::setFilterRules(QString());
        g_modelInfoList.clear();
    }

    QStringList messages() const
    {
        // Returns a copy made under the lock, so a test can search it while further messages
        // arrive.
        QMutexLocker lock(&g_messagesMutex);
        return g_messages;
    }

    QList<CatalogueService::Request> shopRequests() const { return service->requests(); }

    // Members are destroyed in reverse order, so the shop variables are restored before the
    // service they point to goes away.
    std::unique_ptr<CatalogueService> service;
    std::unique_ptr<ScopedEnv> shopUrl;
    std::unique_ptr<ScopedEnv> shopCa;
    CHouse house;
    // Stays null if SetUp stops early; passing null to qInstallMessageHandler then restores Qt's
    // default handler.
    QtMessageHandler previousHandler = nullptr;
};

} // namespace

TEST_F(ShopSessionTest, TheSampleMemberGetsMemberPricesInBothBills)
{
    ShopSession session;
    QSignalSpy applied(&session, &ShopSession::pricesApplied);
    QSignalSpy failed(&session, &ShopSession::loginFailed);
    QSignalSpy priceFailed(&session, &ShopSession::priceRequestFailed);
    EXPECT_EQ(session.memberPriceFlag(), QStringLiteral("0"));
    session.login(kUser, kPassword);
    // QSignalSpy::wait sees only signals emitted after it is called. The count is checked first,
    // or a signal that had already come would cost the full 20 seconds and fail the test.
    ASSERT_TRUE(applied.count() > 0 || applied.wait(20000)) << messages().join('\n').toStdString();
    EXPECT_EQ(failed.count(), 0);
    EXPECT_EQ(priceFailed.count(), 0);
    EXPECT_EQ(applied.first().first().toString(), QStringLiteral("1"));
    EXPECT_EQ(session.memberPriceFlag(), QStringLiteral("1"));
    EXPECT_EQ(session.productCodes(), QStringLiteral("TSL-SF-2101,TSL-TC-1512,TSL-CZ-6060"));

    {
        // The bills are read under the document lock, which is held for this block only.
        DocumentLock lock;
        EXPECT_EQ(house.modelBill.records[0].memberPrice, QStringLiteral("3399.15"));
        EXPECT_EQ(house.modelBill.records[0].productUnit, QStringLiteral("件"));
        EXPECT_EQ(house.modelBill.records[1].memberPrice, QStringLiteral("0"));   // the shop's "-1"
        EXPECT_EQ(house.modelBill.records[1].productUnit, QStringLiteral("樘"));
        EXPECT_EQ(house.surfaceBill.records[0].memberPrice, QStringLiteral("142.80"));
        EXPECT_EQ(house.surfaceBill.records[0].productUnit, QStringLiteral("平方米"));
    }

    // Both requests went over HTTPS with valid signatures (the shop answers "签名错误" otherwise,
    // and no prices would have come).
    const QList<CatalogueService::Request> requests = shopRequests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].path, QStringLiteral("/external/externalAction!login.action"));
    EXPECT_EQ(requests[1].path, QStringLiteral("/external/externalAction!getProductPrice.action"));
    EXPECT_TRUE(requests[1].query.contains(QStringLiteral("productPriceVo.userName=tessaly")));

    // The reply members were logged, the password and its signature never.
    const QString log = messages().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("result"))) << log.toStdString();
    EXPECT_FALSE(log.contains(kPassword)) << log.toStdString();
    // Rebuilds the signed login text, 01, user, password and 1000, to look for its digest in the
    // log.
    EXPECT_FALSE(log.contains(ShopProtocol::sign(QStringLiteral("01") + kUser + kPassword + QStringLiteral("1000"))));
    EXPECT_FALSE(log.contains(QStringLiteral("loginVo")));
    EXPECT_EQ(session.lastUserName(), kUser);
}

TEST_F(ShopSessionTest, AWrongPasswordFailsAndAsksForNoPrices)
{
    ShopSession session;
    QSignalSpy applied(&session, &ShopSession::pricesApplied);
    QSignalSpy failed(&session, &ShopSession::loginFailed);
    session.login(kUser, QStringLiteral("wrong"));
    ASSERT_TRUE(failed.count() > 0 || failed.wait(20000));
    // Keeps the event loop running a little longer, so a price request wrongly sent after the
    // refusal would show up in the counts below.
    QTest::qWait(200);
    EXPECT_EQ(applied.count(), 0);
    EXPECT_EQ(session.memberPriceFlag(), QStringLiteral("0"));
    EXPECT_TRUE(session.loginAnswered()) << "the shop answered: a refusal";
    EXPECT_EQ(shopRequests().size(), 1);
    EXPECT_EQ(house.modelBill.records[0].memberPrice, QString());
    EXPECT_FALSE(messages().join('\n').contains(QStringLiteral("wrong")));
}

TEST_F(ShopSessionTest, APriceRequestWithoutAnAnswerIsReportedNotApplied)
{
    // 700 ms is well below the 5000 ms delay of the price answer, so that request times out while
    // the undelayed login gets through.
    ScopedEnv timeout("TESSALY_TRANSFER_TIMEOUT_MS", "700");
    CatalogueService::Faults faults;
    faults.getDelaysMs = {0, 5000};   // the login is answered at once, the prices too late
    service->setFaults(faults);
    ShopSession session;
    QSignalSpy applied(&session, &ShopSession::pricesApplied);
    QSignalSpy priceFailed(&session, &ShopSession::priceRequestFailed);
    session.login(kUser, kPassword);
    ASSERT_TRUE(priceFailed.count() > 0 || priceFailed.wait(20000));
    EXPECT_EQ(applied.count(), 0);
    EXPECT_EQ(house.modelBill.records[0].memberPrice, QString());
    EXPECT_FALSE(messages().join('\n').contains(kPassword));
}

TEST_F(ShopSessionTest, AnUnreachableShopIsAFailedLogin)
{
    // A port nothing listens on (the service's own plain port is closed here).
    quint16 closedPort = 0;
    {
        // Port 0 lets the system choose a free port. The probe is destroyed at the end of the
        // block, which leaves a port number that was just valid but has no listener.
        CatalogueService probe(testpaths::workDir());
        closedPort = probe.listen(0);
    }
    ASSERT_NE(closedPort, 0);
    ScopedEnv unreachable("TESSALY_SHOP_URL", QStringLiteral("https://127.0.0.1:%1").arg(closedPort).toUtf8());
    ShopSession session;
    QSignalSpy failed(&session, &ShopSession::loginFailed);
    session.login(kUser, kPassword);
    ASSERT_TRUE(failed.count() > 0 || failed.wait(20000));
    // Both a refusal and silence emit loginFailed; loginAnswered is what tells them apart.
    EXPECT_FALSE(session.loginAnswered()) << "no answer is not a refusal";
    EXPECT_FALSE(messages().join('\n').contains(kPassword));
}
