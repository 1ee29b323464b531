#pragma once
#include <QDialog>
#include <QString>

class QPushButton;
class QTextEdit;
class QWidget;

// The about box: the product title with version and build, the maker's lines, a link to
// the maker's home page and a button that asks for the user agreement.
class AboutSoftware : public QDialog
{
    Q_OBJECT

public:
    explicit AboutSoftware(QWidget* parent = nullptr);

    // The maker's home page: TESSALY_MAKER_URL, else the catalogue site.
    static QString makerHomeUrl();
    // The banner picture of the working folder.
    static QString bannerPath();
    // The font of the box's texts: the one asked for where it exists, else the nearest
    // Chinese one.
    static QFont textFont(int pointSize = -1);

    QTextEdit* textEdit() const { return m_textEdit; }
    QPushButton* linkButton() const { return m_linkButton; }
    QPushButton* userProButton() const { return m_userProButton; }
    QPushButton* okButton() const { return m_okButton; }
    QWidget* banner() const { return m_banner; }

signals:
    void showUserProtocolUI();

public slots:
    virtual void onLinkBtnClicked();
    virtual void onUserProBtnClicked();

private:
    QTextEdit* m_textEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QWidget* m_banner = nullptr;
    QPushButton* m_linkButton = nullptr;
    QPushButton* m_userProButton = nullptr;
};
