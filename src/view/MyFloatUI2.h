#pragma once
#include <QFrame>

class QPushButton;

// The strip the view shows while walls are drawn: finish and cancel. The buttons act on
// release. A second form holds only a delete button (nothing uses it).
class MyFloatUI2 : public QFrame
{
    Q_OBJECT

public:
    explicit MyFloatUI2(QWidget* parent = nullptr);
    // The delete-only form; the first two arguments are not used.
    MyFloatUI2(int, int, QWidget* parent);

    // Places the panel at (x, y) of its parent, 40 x 20.
    void setPosition(int x, int y);

signals:
    void finishBtnClicked();
    void cancelBtnClicked();
    void deleteClicked();

public slots:
    void clickFinishBtn();
    void clickcancelBtn();
    void clickDelete();

private:
    QPushButton* finishBtn = nullptr;
    QPushButton* cancelBtn = nullptr;
    QPushButton* deleteBtn = nullptr;
};
