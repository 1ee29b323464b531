/*
 * Builds a fixed-size login form and hands the typed texts on through a signal. Confirming copies
 * both edit fields into the members behind userName() and password(), then emits logInChecked. A
 * listener should therefore read them in or after that signal, as they are empty before the first
 * confirmation. Cancelling leaves the stored texts as they were.
 */
#include "app/QLogInDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QLogInDialog::QLogInDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    m_confirm = new QPushButton(tr("&确认"));
    m_confirm->setFixedSize(80, 20);
    connect(m_confirm, &QPushButton::clicked, this, &QLogInDialog::HitOk);
    m_cancel = new QPushButton(tr("&取消"));
    m_cancel->setFixedSize(80, 20);
    connect(m_cancel, &QPushButton::clicked, this, &QLogInDialog::HitCancel);
    m_confirm->setDefault(true);

    auto* userLabel = new QLabel(QStringLiteral("用户名"));
    userLabel->setFixedSize(40, 20);
    auto* passwordLabel = new QLabel(QStringLiteral("密码"));
    passwordLabel->setFixedSize(40, 20);

    m_userNameEdit = new QLineEdit;
    m_userNameEdit->setFixedSize(160, 20);
    m_userNameEdit->setContextMenuPolicy(Qt::NoContextMenu);
    m_passwordEdit = new QLineEdit;
    m_passwordEdit->setFixedSize(160, 20);
    m_passwordEdit->setContextMenuPolicy(Qt::NoContextMenu);
    m_passwordEdit->setEchoMode(QLineEdit::Password);

    // Puts two widgets side by side. The widgets and layouts are made without a parent; setLayout
    // below makes the dialog their owner.
    auto row = [](QWidget* a, QWidget* b) {
        auto* layout = new QHBoxLayout;
        layout->setSpacing(20);
        layout->addWidget(a);
        layout->addWidget(b);
        return layout;
    };
    auto* layout = new QVBoxLayout;
    layout->setSpacing(20);
    layout->addLayout(row(userLabel, m_userNameEdit));
    layout->addLayout(row(passwordLabel, m_passwordEdit));
    layout->addLayout(row(m_confirm, m_cancel));
    setLayout(layout);
    setFixedSize(300, 200);
}

void QLogInDialog::HitOk()
{
    // Both texts are stored before the signal, so a directly connected slot already reads the new
    // values. The dialog stays open, since nothing here calls accept().
    m_userName = m_userNameEdit->text();
    m_password = m_passwordEdit->text();
    emit logInChecked();
}

void QLogInDialog::HitCancel()
{
    reject();
}

void QLogInDialog::keyPressEvent(QKeyEvent* event)
{
    // Only Return confirms (not the keypad's Enter); nothing else reaches the dialog's own
    // handling, so Escape leaves it open.
    if (event->key() == Qt::Key_Return)
        HitOk();
    event->accept();
}
