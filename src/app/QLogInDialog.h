#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// Asks for the partner shop's user name and password. It only collects the two texts and
// announces the confirmation (logInChecked); its creator checks them, closes the dialog and
// logs in. Return confirms like the confirm button; every other key that reaches the dialog
// is swallowed, so Escape does not close it (the title bar's button and "取消" do).
class QLogInDialog : public QDialog
{
    Q_OBJECT

public:
    explicit QLogInDialog(QWidget* parent = nullptr);

    QString userName() const { return m_userName; }
    QString password() const { return m_password; }
    QLineEdit* userNameEdit() const { return m_userNameEdit; }
    QLineEdit* passwordEdit() const { return m_passwordEdit; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* cancelButton() const { return m_cancel; }

signals:
    void logInChecked();

public slots:
    void HitOk();
    void HitCancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_userName;
    QString m_password;
    QLineEdit* m_userNameEdit;
    QLineEdit* m_passwordEdit;
    QPushButton* m_confirm;
    QPushButton* m_cancel;
};
