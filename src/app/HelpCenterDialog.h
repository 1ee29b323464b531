#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

// The help centre: picture buttons that each open one local help page in the web browser,
// a line naming customer service and a button that closes the box. Fixed geometry, no layout.
class HelpCenterDialog : public QDialog
{
    Q_OBJECT

public:
    explicit HelpCenterDialog(QWidget* parent = nullptr);
    ~HelpCenterDialog() override;

    // The help page of slot n (1 to 6) below the working folder, "/HelpCenter/flat.html" for 2;
    // empty for any other n.
    static QString pageOf(int n);
    // Customer service's contact, "name： account": TESSALY_SERVICE_CONTACT, else the built-in one
    // (its line is 101 pixels wide).
    static QString serviceContact();

public slots:
    virtual void openURL1();
    virtual void openURL2();
    virtual void openURL3();
    virtual void openURL4();
    virtual void openURL5();
    virtual void openURL6();

private:
    void setupUi();
    void retranslateUi();
    // Hands the working folder's page of slot n to the URL opener; its answer is not looked at.
    void openPage(int n);

    QLabel* label_interface = nullptr;
    QLabel* label_flat = nullptr;
    QLabel* label_panel = nullptr;
    QLabel* label_fuctionKey = nullptr;
    QLabel* label_6 = nullptr;
    QLabel* label_7 = nullptr;
    QPushButton* pushB_cancel = nullptr;
    QPushButton* pushB_interface = nullptr;
    QPushButton* pushB_flat = nullptr;
    QPushButton* pushB_panel = nullptr;
    QPushButton* pushB_functionKey = nullptr;
    QPushButton* pushB_configuration = nullptr;
    QLabel* label_configuration = nullptr;
};
