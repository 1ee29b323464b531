#pragma once
#include <QPushButton>
#include <QString>

// A tool button of the right panel that announces its help page when the mouse comes
// over it.
class MyPushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit MyPushButton(QWidget* parent = nullptr);

    void setHtmlPage(const QString& path) { m_htmlPage = path; }
    QString htmlPage() const { return m_htmlPage; }

signals:
    void showHtml(QString page, bool on = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_htmlPage;
};
