/*
 * Runs the partner shop's login and the price request that follows it, one request at a time. Both
 * go through send, which keeps the pending reply in m_reply and passes the finished one to the
 * given handler. A successful login leads straight to requestPrices, and its answer ends in the
 * house's bills. The outcome is reported by one of three signals; a request replaced by a newer
 * one reports nothing.
 */
#include "catalogue/ShopSession.h"

#include "catalogue/CatalogueSettings.h"
#include "catalogue/ShopProtocol.h"
#include "Scene/DocumentLock.h"
#include "Scene/House.h"
#include "records/ModelInfoList.h"
#include "utils/json/JsonUtils.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QtDebug>

// Error texts of the network layer may quote the address, which holds the password: only
// error codes are logged.

ShopSession::ShopSession(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this)) {}

// abort() emits finished at once, so the connection is cut first; otherwise the handler would run
// on a session being destroyed.
ShopSession::~ShopSession()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
}

void ShopSession::send(const QUrl& url, void (ShopSession::*handler)(QNetworkReply*))
{
    if (m_reply) {
        // m_reply is cleared and the connection cut before abort(), whose finished signal would
        // otherwise report the old request as failed. deleteLater is used because this may run
        // inside one of that reply's own signals.
        QNetworkReply* old = m_reply;
        m_reply = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(CatalogueSettings::transferTimeoutMs());
    const QString caFile = CatalogueSettings::shopCaCertificatesFile();
    // The file's certificates are added to the default ones, not put in their place. Without the
    // file, or over plain HTTP, the request keeps Qt's default configuration.
    if (url.scheme() == QLatin1String("https") && QFileInfo::exists(caFile)) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(QSslCertificate::fromPath(caFile));
        request.setSslConfiguration(tls);
    }
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, handler] {
        if (reply != m_reply)
            return;
        // Cleared before the handler runs, because onLoginReply sends the next request from there,
        // and so that isBusy() is already false for slots of the final signals. The reply itself
        // lives until control returns to the event loop, so the handler can still read it.
        m_reply = nullptr;
        reply->deleteLater();
        (this->*handler)(reply);
    });
}

void ShopSession::login(const QString& userName, const QString& password)
{
    m_userName = userName;
    m_lastUserName = userName;
    send(ShopProtocol::loginUrl(CatalogueSettings::shopUrl(), userName, password), &ShopSession::onLoginReply);
}

void ShopSession::onLoginReply(QNetworkReply* reply)
{
    // A network error is turned into an empty body, which readLoginReply takes as no success, so
    // both kinds of failure leave through the same loginFailed below. m_loginAnswered is set
    // before that signal for its slots to read.
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    m_loginAnswered = reply->error() == QNetworkReply::NoError;
    if (!m_loginAnswered)
        qWarning("partner shop: the login got no answer (network error %d)", int(reply->error()));
    const ShopProtocol::LoginReply login = ShopProtocol::readLoginReply(body);
    for (const auto& member : login.members)
        qInfo().noquote() << QStringLiteral("partner shop login: %1 = %2").arg(member.first, member.second);
    if (!login.succeeded) {
        emit loginFailed();
        return;
    }
    m_flag = QStringLiteral("1");
    requestPrices();
}

void ShopSession::requestPrices()
{
    // The codes are kept because onPriceReply must split the answer into as many records as were
    // asked for.
    m_codes = ShopProtocol::productCodes(g_modelInfoList.snapshot());
    send(ShopProtocol::priceUrl(CatalogueSettings::shopUrl(), m_userName, m_codes), &ShopSession::onPriceReply);
}

void ShopSession::onPriceReply(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        qWarning("partner shop: the price request got no answer (network error %d)", int(reply->error()));
        emit priceRequestFailed();
        return;
    }
    const QByteArray body = reply->readAll();
    JsonUtils json;
    // Both checks come before the bills are touched, so an unusable reply changes nothing.
    if (!ShopProtocol::priceReplyUsable(body) || !json.parseText(QString::fromUtf8(body))) {
        qWarning("partner shop: the price reply is unusable");
        emit priceRequestFailed();
        return;
    }
    const QList<ShopPriceRecord> records =
        ShopProtocol::groupPriceRecords(json.allValues(), ShopProtocol::recordCount(m_codes));
    int changed = 0;
    {
        // The lock covers only the writing and is released before pricesApplied is emitted, so
        // slots do not run under it. Without a house nothing is written, yet the signal still goes
        // out.
        DocumentLock lock;
        if (g_house)
            changed = ShopProtocol::applyPrices(records, g_house->modelBill, g_house->surfaceBill);
    }
    qInfo("partner shop: member prices for %d products", changed);
    emit pricesApplied(m_flag);
}
