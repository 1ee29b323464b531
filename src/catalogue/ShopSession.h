#pragma once
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

// One member's road through the partner shop: the login request, then (when it succeeds)
// the member-price request for the custom codes of every product the design knows
// (g_modelInfoList), whose member prices and units go into the house's bills. Requests go
// to CatalogueSettings::shopUrl() (HTTPS by default; the shop's CA file is trusted besides the
// system's) with the transfer time-out of the settings. Neither the password nor an address
// that holds it is logged or kept after the request is sent. GUI thread only.
class ShopSession : public QObject
{
    Q_OBJECT

public:
    explicit ShopSession(QObject* parent = nullptr);
    ~ShopSession() override;

    // Sends the login; a request still pending is abandoned.
    void login(const QString& userName, const QString& password);
    // "0" until a login succeeds, then "1".
    QString memberPriceFlag() const { return m_flag; }
    QString lastUserName() const { return m_lastUserName; }
    // The codes of the last price request, joined with ",".
    QString productCodes() const { return m_codes; }
    bool isBusy() const { return m_reply != nullptr; }
    // False when the last login failed because the shop gave no answer (network error,
    // time-out), not because it refused the name or password.
    bool loginAnswered() const { return m_loginAnswered; }

signals:
    // Wrong user name or password, no answer, or an answer that is no login reply
    // (loginAnswered() tells the second apart).
    void loginFailed();
    // The member prices are in the bills; `flag` is the member-price flag ("1").
    void pricesApplied(const QString& flag);
    // The price request found no usable answer; the bills are as they were.
    void priceRequestFailed();

private:
    void send(const QUrl& url, void (ShopSession::*handler)(QNetworkReply*));
    void onLoginReply(QNetworkReply* reply);
    void requestPrices();
    void onPriceReply(QNetworkReply* reply);

    QNetworkAccessManager* m_network;
    QNetworkReply* m_reply = nullptr;
    QString m_userName;
    QString m_lastUserName;
    QString m_flag = QStringLiteral("0");
    QString m_codes;
    bool m_loginAnswered = true;
};
