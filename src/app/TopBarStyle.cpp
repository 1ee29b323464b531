/*
 * Fills picture paths under the style folder into style sheet templates. The folder is read at the
 * call, so a sheet already made does not follow a later change of g_styleDir.
 */
#include "app/TopBarStyle.h"

#include "app/StyleFolder.h"

// thirdState names a button pseudo-state. Its rule comes last, so it wins over hover when both
// apply, and shows the normal picture.
QString topBarButtonStyle(const QString& stem, const char* thirdState)
{
    return QStringLiteral("QPushButton{background-image:url(%1/%2.png)} "
                          "QPushButton:hover{background-image:url(%1/%2-hover.png)} "
                          "QPushButton:%3{background-image:url(%1/%2.png)}")
        .arg(g_styleDir, stem, QLatin1String(thirdState));
}

QString pictureButtonStyle(const QString& normal, const QString& hover, const QString& open)
{
    return QStringLiteral("QPushButton{background-image:url(%1/%2)} "
                          "QPushButton:hover{background-image:url(%1/%3)} "
                          "QPushButton:open{background-image:url(%1/%4)}")
        .arg(g_styleDir, normal, hover, open);
}

QString backgroundStyle(const QString& picture, const char* repeat)
{
    // The picture is itself a template: "%1/a.png" with the folder "s" becomes "s/a.png".
    return QStringLiteral("QWidget{background-image:url(%1);background-repeat:%2;}")
        .arg(QString(picture).arg(g_styleDir), QString::fromLatin1(repeat));
}
