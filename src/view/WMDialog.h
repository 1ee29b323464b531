#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The wall property dialog: length, thickness and height in millimetres, "所有墙体" for
// thickness and height, and the load-bearing flag. "修改" sends all four values, in
// centimetres (millimetres divided by ten, truncating), and closes the dialog.
class WMDialog : public QDialog
{
    Q_OBJECT

public:
    explicit WMDialog(QWidget* parent = nullptr);
    ~WMDialog() override;

    // Centimetres in; the dialog shows them as millimetres.
    void setValues(int length, int width, int height, bool loadBearing);

signals:
    void changeWallLength(int length);
    void changeWallWidth(int width, bool changeAll);
    void changeWallHeight(int height, bool changeAll);
    void changeWallFlag(bool change);

private slots:
    void lengthChanged(const QString& text);
    void heightChanged(const QString& text);
    void widthChanged(const QString& text);
    void modifyButtonClicked();

private:
    QLabel* lengthLabel = nullptr;
    QLabel* widthLabel = nullptr;
    QLabel* heightLabel = nullptr;
    QLabel* lengthUnit = nullptr;
    QLabel* widthUnit = nullptr;
    QLabel* heightUnit = nullptr;
    QLineEdit* lengthEdit = nullptr;
    QLineEdit* widthEdit = nullptr;
    QLineEdit* heightEdit = nullptr;
    QCheckBox* widthAllCheck = nullptr;
    QCheckBox* heightAllCheck = nullptr;
    QCheckBox* loadBearingCheck = nullptr;
    QPushButton* modifyButton = nullptr;
    QPushButton* closeButton = nullptr;
    // Millimetres.
    int length = 0;
    int width = 0;
    int height = 0;
};
