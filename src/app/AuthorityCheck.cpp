/*
 * Takes a user name and password from a modal dialog and hands them to the shop session, which
 * answers by signals. A failure ends in a message box, while applied prices are passed on as
 * verifySucced. The session lives as long as this object; the dialog is replaced at each showing.
 */
#include "app/AuthorityCheck.h"

#include "app/QLogInDialog.h"
#include "catalogue/ShopSession.h"
#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QLineEdit>

AuthorityCheck::AuthorityCheck() : QWidget(nullptr), m_session(new ShopSession(this))
{
    connect(m_session, &ShopSession::loginFailed, this, &AuthorityCheck::onLoginFailed);
    connect(m_session, &ShopSession::priceRequestFailed, this, &AuthorityCheck::onPriceRequestFailed);
    connect(m_session, &ShopSession::pricesApplied, this, &AuthorityCheck::verifySucced);
}

AuthorityCheck::~AuthorityCheck() = default;

int AuthorityCheck::showLoginDialog()
{
    // A closed dialog is kept so that loginDialog() still finds it, and is freed here at the next
    // showing or with its parent.
    delete m_dialog;
    m_dialog = new QLogInDialog(this);
    if (!m_session->lastUserName().isEmpty())
        m_dialog->userNameEdit()->setText(m_session->lastUserName());
    connect(m_dialog, &QLogInDialog::logInChecked, this, &AuthorityCheck::userVerify);
    return m_dialog->exec();
}

void AuthorityCheck::userVerify()
{
    if (!m_dialog)
        return;
    const QString userName = m_dialog->userName();
    const QString password = m_dialog->password();
    // The password stays in the dialog's edit no longer than the dialog is open.
    m_dialog->passwordEdit()->clear();
    // Acceptance means only that the credentials were handed in; the shop's verdict comes through
    // the session's signals, not through the result of showLoginDialog().
    m_dialog->accept();
    m_session->login(userName, password);
}

void AuthorityCheck::onLoginFailed()
{
    PromptBox box;
    box.icon = PromptBox::Information;
    box.parent = this;
    box.title = tr("验证失败");
    // A shop that gave no answer has not judged the password: retyping it would not help.
    box.text = m_session->loginAnswered() ? tr("用户名或密码有误") : tr("无法连接合作商城，请检查网络后再试。");
    box.buttons = {{QCoreApplication::translate("QMessageBox", "确定"), PromptBox::AcceptRole}};
    Prompter::current().ask(box);
}

void AuthorityCheck::onPriceRequestFailed()
{
    PromptBox box;
    box.icon = PromptBox::Warning;
    box.parent = this;
    box.title = tr("获取会员价失败");
    box.text = tr("未能从合作商城取得会员价，请稍后再试。");
    box.buttons = {{QCoreApplication::translate("QMessageBox", "确定"), PromptBox::AcceptRole}};
    Prompter::current().ask(box);
}
