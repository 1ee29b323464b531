#pragma once
#include <QSplashScreen>

class QApplication;
class QProgressBar;

// The start-up splash: the start picture with a thin progress bar 60 px above its bottom
// edge. The bar reports no real work; start-up moves it through five timed steps, and
// each new value is painted at once although the GUI thread sleeps between the steps.
class SplashScreen : public QSplashScreen
{
    Q_OBJECT

public:
    SplashScreen(QApplication* application, const QPixmap& picture);

    void setProgress(int value);
    QProgressBar* progressBar() const { return m_progressBar; }
    QWidget* bottomStrip() const { return m_bottomStrip; }

protected:
    void drawContents(QPainter* painter) override;

private slots:
    void progressBarUpdated(int value);

private:
    QProgressBar* m_progressBar = nullptr;
    QWidget* m_bottomStrip = nullptr;
};
