#pragma once
#include <QFrame>

class QPushButton;

// The strip the view shows beside a selected door or window: copy, delete and close.
class DoorWindowFloatUI : public QFrame
{
    Q_OBJECT

public:
    explicit DoorWindowFloatUI(QWidget* parent = nullptr);

    // Places the panel at (x, y) of its parent, 60 x 20.
    void setPosition(int x, int y);

signals:
    void copyBtnClicked();
    void delBtnClicked();
    void closeBtnClicked();

private slots:
    void clickCopyBtn();
    void clickDelBtn();
    void clickCloseBtn();

private:
    QPushButton* copyBtn = nullptr;
    QPushButton* delBtn = nullptr;
    QPushButton* closeBtn = nullptr;
};
