#include "app/TopBarStyle.h"

#include "app/StyleFolder.h"

QString topBarButtonStyle(const QString& stem)
{
    return QStringLiteral("QPushButton{background-image:url(%1/%2.png)} "
                          "QPushButton:hover{background-image:url(%1/%2-hover.png)} "
                          "QPushButton:pressed{background-image:url(%1/%2.png)}")
        .arg(g_styleDir, stem);
}

QString backgroundStyle(const QString& picture, const char* repeat)
{
    return QStringLiteral("QWidget{background-image:url(%1);background-repeat:%2;}")
        .arg(QString(picture).arg(g_styleDir), QString::fromLatin1(repeat));
}
