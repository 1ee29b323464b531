/*
 * Reads the agreement file, decodes it and shows it in a text browser that fills the dialog. All
 * of it happens in the constructor, so a later change to the file shows only in a new dialog.
 */
#include "app/UserProtocolDialog.h"

#include "platform/TextDecoding.h"

#include "app/AboutSoftware.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextCodec>
#include <QtDebug>

QString UserProtocolDialog::agreementPath()
{
    return QStringLiteral("./HelpCenter/Tessaly软件用户许可协议.txt");
}

QString UserProtocolDialog::decodeAgreement(const QByteArray& bytes)
{
    return decodeUtf8OrGb18030(bytes);
}

UserProtocolDialog::UserProtocolDialog(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    QFile file(agreementPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug("Can not open");
        // Leaves before the browser is created, so m_textBrowser keeps its null default.
        return;
    }
    setObjectName(QStringLiteral("UserProtocol"));
    resize(526, 312);
    setWindowTitle(tr("用户协议"));
    m_textBrowser = new QTextBrowser(this);
    m_textBrowser->setObjectName(QStringLiteral("textBrowser"));
    m_textBrowser->setGeometry(0, 0, 531, 311);
    m_textBrowser->setFont(AboutSoftware::textFont());
    // setText() itself guesses whether the text is plain or rich.
    m_textBrowser->setText(decodeAgreement(file.readAll()));
}
