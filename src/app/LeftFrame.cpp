#include "app/LeftFrame.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

LeftFrame::LeftFrame(QWidget* parent) : QFrame(parent)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int desktopHeight = screen ? screen->virtualGeometry().height() : 0;
    setMinimumSize(minimumSizeFor(desktopHeight));
    resize(minimumSize());
    setStyleSheet(QStringLiteral("LeftFrame{background-color:#f1f1f1;border-right:1px solid #c8c8c8;}"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(tr("产品目录"), this);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setStyleSheet(QStringLiteral("QLabel{font-size:14px;color:#606060;}"));
    layout->addWidget(caption);
    layout->addStretch();
}

QSize LeftFrame::minimumSizeFor(int desktopHeight)
{
    return QSize(385, desktopHeight > 800 ? 860 : 600);
}
