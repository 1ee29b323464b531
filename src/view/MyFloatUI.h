#pragma once
#include <QFrame>

class QPushButton;

// The strip of buttons the view shows beside a selected piece of furniture: copy,
// delete and close. A click only emits the panel's signal; the view does the work.
class MyFloatUI : public QFrame
{
    Q_OBJECT

public:
    explicit MyFloatUI(QWidget* parent = nullptr);

    // Places the panel at (x, y) of its parent, 80 x 20.
    void setPosition(int x, int y);
    // Code of the button clicked last: 1 information, 2 move, 3 rotate, 4 copy, 5 delete,
    // 6 close, 7 parameter settings; 0 before any click.
    int getLastButton() const { return lastButton; }
    void setLastButton(int code) { lastButton = code; }

signals:
    void infoClicked();
    void translationClicked();
    void rotateClicked();
    void copyClicked();
    void deleteClicked();
    void cancelClicked();
    void paraSettingClicked();

public slots:
    void clickInfo();
    void clickTranslation();
    void clickRotate();
    void clickCopy();
    void clickDelete();
    void clickCancel();
    void clickParaSetting();

private:
    // Information, move and rotate exist as buttons but are never shown: they are the
    // panel's children (so they go with it) outside its layout, hidden for good.
    QPushButton* infoBtn = nullptr;
    QPushButton* translationBtn = nullptr;
    QPushButton* rotateBtn = nullptr;
    QPushButton* copyBtn = nullptr;
    QPushButton* deleteBtn = nullptr;
    QPushButton* cancelBtn = nullptr;
    int lastButton = 0;
};
