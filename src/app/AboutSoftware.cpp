/*
 * Builds a fixed-size style of dialog entirely in the constructor, from a banner, a disabled
 * rich-text block and three buttons. The link button's label and its click both take the address
 * from makerHomeUrl. The agreement is not shown here: its button emits a signal, and whoever owns
 * the dialog connects to it.
 */
#include "app/AboutSoftware.h"

#include "catalogue/CatalogueSettings.h"
#include "platform/UrlOpener.h"

#include <QPushButton>
#include <QTextEdit>
#include <QUrl>

QString AboutSoftware::makerHomeUrl()
{
    // The catalogue site is passed as the fallback, and the slash is appended to whichever base
    // comes back.
    return CatalogueSettings::baseUrlSetting("TESSALY_MAKER_URL", CatalogueSettings::catalogueSiteUrl()) +
           QLatin1Char('/');
}

QString AboutSoftware::bannerPath()
{
    // A relative path is resolved against the process's current folder, which need not be the
    // folder of the executable.
    return QStringLiteral("./安装显示条.jpg");
}

QFont AboutSoftware::textFont(int pointSize)
{
    QFont font;
    // The maker's font is seldom installed: the next ones stand in.
    font.setFamilies({QStringLiteral("SimSun-ExtB"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                      QStringLiteral("Noto Sans CJK SC")});
    // QFont refuses sizes of zero or below, so the default of -1 keeps the application's own point
    // size.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

AboutSoftware::AboutSoftware(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutSoftware"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    // The children get fixed coordinates and no layout, so they stay put when the dialog is
    // enlarged. Longer texts need new rectangles here.
    resize(495, 231);
    setWindowTitle(QStringLiteral("AboutSoftware"));

    m_banner = new QWidget(this);
    m_banner->setObjectName(QStringLiteral("widget"));
    m_banner->setGeometry(0, 0, 495, 70);
    m_banner->setAttribute(Qt::WA_StyledBackground, true);
    // The selector matches the object name set above; renaming the widget without changing the
    // selector would lose the picture.
    m_banner->setStyleSheet(QStringLiteral("QWidget#widget{background-image:url(%1);}").arg(bannerPath()));

    const QString linkStyle = QStringLiteral("QPushButton{color:#27AEF1;} QPushButton:hover{color:#FF0000};");

    m_textEdit = new QTextEdit(this);
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setGeometry(10, 80, 291, 71);
    m_textEdit->setEnabled(false);
    m_textEdit->setFont(textFont());
    m_textEdit->setAutoFillBackground(false);
    m_textEdit->setStyleSheet(QStringLiteral("border:0px;"));
    m_textEdit->setLineWidth(1);
    m_textEdit->setCursorWidth(1);
    // The edit takes no input: disabled, its text reads in the dialog's disabled colour.
    m_textEdit->setHtml(QStringLiteral(
        "<html><body style=\"font-family:'SimSun-ExtB','SimSun','WenQuanYi Micro Hei'; font-size:9pt;\">"
        "<p style=\"margin:0px;\"><span style=\"font-family:'SimSun','WenQuanYi Micro Hei'; font-size:10pt;\">"
        "Tessaly虚拟装修软件V2</span><span style=\"font-family:'SimSun','WenQuanYi Micro Hei'; font-size:9pt;\">"
        ".0(3110)</span></p>"
        "<p style=\"margin:0px;\"><span style=\"font-family:'SimSun','WenQuanYi Micro Hei'; font-size:10pt;\">"
        "家居室内设计与装修报价软件</span></p>"
        "<p style=\"margin:0px;\"><span style=\"font-family:'SimSun','WenQuanYi Micro Hei'; font-size:10pt;\">"
        "Tessaly 工作室 2012-2026 版权所有</span></p>"
        "</body></html>"));

    m_linkButton = new QPushButton(this);
    m_linkButton->setObjectName(QStringLiteral("linkButton"));
    // The text edit covers y 80 to 150 and this button starts at 140, so they overlap by 11 rows.
    // Later siblings stack above earlier ones, which keeps the button visible and clickable.
    m_linkButton->setGeometry(10, 140, 161, 31);
    m_linkButton->setFlat(true);
    m_linkButton->setCheckable(false);
    m_linkButton->setFont(textFont());
    m_linkButton->setStyleSheet(linkStyle);
    m_linkButton->setText(makerHomeUrl());

    m_userProButton = new QPushButton(this);
    m_userProButton->setObjectName(QStringLiteral("userProButton"));
    m_userProButton->setGeometry(330, 140, 120, 31);
    m_userProButton->setFlat(true);
    m_userProButton->setFont(textFont());
    m_userProButton->setStyleSheet(linkStyle);
    m_userProButton->setText(tr("查看用户协议"));

    m_okButton = new QPushButton(this);
    m_okButton->setObjectName(QStringLiteral("pushButton"));
    m_okButton->setGeometry(390, 190, 75, 23);
    m_okButton->setFont(textFont());
    m_okButton->setText(tr("确定"));

    // OK closes through reject, as Escape does, so exec() returns Rejected and callers cannot use
    // the result to tell them apart.
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_linkButton, &QPushButton::clicked, this, &AboutSoftware::onLinkBtnClicked);
    connect(m_userProButton, &QPushButton::clicked, this, &AboutSoftware::onUserProBtnClicked);
}

void AboutSoftware::onLinkBtnClicked()
{
    UrlOpener::openOrSay(QUrl(makerHomeUrl()), this);
}

void AboutSoftware::onUserProBtnClicked()
{
    emit showUserProtocolUI();
}
