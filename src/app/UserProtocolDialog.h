#pragma once
#include <QDialog>
#include <QString>

class QTextBrowser;

// The user agreement, read from the working folder's text file. Without the file the
// dialog stays empty and the debug log says "Can not open".
class UserProtocolDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UserProtocolDialog(QWidget* parent = nullptr);

    // The agreement file, relative to the working folder.
    static QString agreementPath();
    // The agreement's text: UTF-8, or GB18030 for a file that is not valid UTF-8.
    static QString decodeAgreement(const QByteArray& bytes);

    // Null when the file could not be opened.
    QTextBrowser* textBrowser() const { return m_textBrowser; }

private:
    QTextBrowser* m_textBrowser = nullptr;
};
