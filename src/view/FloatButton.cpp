/*
 * Makes the small picture buttons of the floating panels and the style sheet that gives them their
 * pictures. The style folder is read when a button is made, so a later change of it does not reach
 * existing buttons.
 */
#include "view/FloatButton.h"

#include "platform/StyleFolder.h"

#include <QPushButton>
#include <QStringList>

QString floatButtonStyle(int picture, const QString& joiner)
{
    // The number is joined in as text, which leaves "%1" for the folder alone: picture 3 uses
    // 3-4.png normally and 3-5.png under the mouse.
    const QString n = QString::number(picture);
    const QStringList rules = {
        QStringLiteral("QPushButton{background-image:url(%1/floatui/") + n + QStringLiteral("-4.png)}"),
        QStringLiteral("QPushButton:hover{background-image:url(%1/floatui/") + n + QStringLiteral("-5.png)}"),
        QStringLiteral("QPushButton:open {background-image:url(%1/floatui/") + n + QStringLiteral("-5.png)}"),
    };
    // One arg() for the whole sheet puts the folder in for every "%1".
    return rules.join(joiner).arg(g_styleDir);
}

QPushButton* makeFloatButton(QWidget* parent, const QString& toolTip, int picture, const QString& joiner)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setFixedSize(20, 20);
    button->setToolTip(toolTip);
    button->setStyleSheet(floatButtonStyle(picture, joiner));
    return button;
}
