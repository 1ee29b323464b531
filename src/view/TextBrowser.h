#pragma once
#include <QMouseEvent>
#include <QTextBrowser>

// A text browser that reports left presses and keeps every press from its own handling,
// so its text cannot be selected with the mouse.
class TextBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit TextBrowser(QWidget* parent = nullptr);

signals:
    void textBrowserPressEvent(QMouseEvent* event);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
