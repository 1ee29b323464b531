#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/QLogInDialog.h"
class ShopSession;

// The partner shop's check before a member quotation: the login dialog, then the login and
// member-price requests (ShopSession), whose prices go into the house's bills; then
// verifySucced with the member-price flag. A widget that is never shown: it parents the
// dialog and owns the session. A refused login gives the box "用户名或密码有误", a login the
// shop did not answer "无法连接合作商城…"; a price request without a usable answer gives its
// own box and no verifySucced.
class AuthorityCheck : public QWidget
{
    Q_OBJECT

public:
    AuthorityCheck();
    ~AuthorityCheck() override;

    // Opens a new login dialog (pre-filled with the last user name) modally; its result.
    int showLoginDialog();
    QLogInDialog* loginDialog() const { return m_dialog; }
    ShopSession* session() const { return m_session; }

signals:
    void verifySucced(const QString& flag);

public slots:
    void userVerify();

private:
    void onLoginFailed();
    void onPriceRequestFailed();

    QPointer<QLogInDialog> m_dialog;
    ShopSession* m_session;
};
