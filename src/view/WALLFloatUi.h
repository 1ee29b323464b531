#pragma once
#include <QFrame>

class QPushButton;

// The delete button the view shows beside a wall selected by a click.
class WALLFloatUi : public QFrame
{
    Q_OBJECT

public:
    explicit WALLFloatUi(QWidget* parent = nullptr);

    // Places the panel at (x, y) of its parent, 40 x 20.
    void setPosition(int x, int y);

signals:
    void deleteClicked();

public slots:
    void clickDelete();

private:
    QPushButton* deleteBtn = nullptr;
};
