/*
 * Lays a progress bar over the lower part of the splash picture and paints its changes at once.
 * setProgress changes the bar, whose valueChanged signal runs progressBarUpdated, so the new value
 * is visible before setProgress returns, with no event loop needed.
 */
#include "app/SplashScreen.h"

#include "app/StyleFolder.h"

#include <QApplication>
#include <QProgressBar>
#include <QVBoxLayout>

SplashScreen::SplashScreen(QApplication* application, const QPixmap& picture) : QSplashScreen(picture)
{
    (void)application;
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();

    m_progressBar = new QProgressBar(this);
    m_progressBar->setFixedHeight(15);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    m_progressBar->setStyleSheet(
        QStringLiteral("QProgressBar:horizontal {border: 2px solid #dbf289; border-radius: 3px;padding: 1px;"
                       "background-image:url(%1/startimagemiddle.png); }\n"
                       "QProgressBar::chunk {\n"
                       "background-color: #EE9714;width: 10px;margin: 0.5px;}")
            .arg(g_styleDir));
    layout->addWidget(m_progressBar);

    // The strip keeps the bar 60 px above the bottom edge; its rule names push buttons
    // only, so the splash picture shows through it.
    m_bottomStrip = new QWidget(this);
    m_bottomStrip->setFixedSize(499, 60);
    m_bottomStrip->setStyleSheet(
        QStringLiteral("QPushButton{background-image:url(%1/startimagebottom.png)}").arg(g_styleDir));
    layout->addWidget(m_bottomStrip);
    setLayout(layout);

    // Connected last, so setting the initial value above causes no repaint during construction.
    connect(m_progressBar, &QProgressBar::valueChanged, this, &SplashScreen::progressBarUpdated);
}

// An unchanged value emits no signal and so repaints nothing; a value outside 0 to 100, such as
// 150, is ignored by the bar.
void SplashScreen::setProgress(int value)
{
    m_progressBar->setValue(value);
}

void SplashScreen::drawContents(QPainter* painter)
{
    QSplashScreen::drawContents(painter);
}

void SplashScreen::progressBarUpdated(int)
{
    // repaint() paints immediately, where update() would wait for the event loop. processEvents()
    // can run other handlers before setProgress returns.
    repaint();
    QApplication::processEvents();
}
