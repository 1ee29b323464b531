#pragma once
#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

class QButtonGroup;
class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;

// The modal progress window shown while catalogue content downloads. It downloads nothing
// itself: callers start their workers, feed the bars, replace the status text and close it;
// its rejection (Escape, the close button) is the user's cancel, which callers connect to
// their own cancel slots. It lives in the view's folder because the 3D view's drops open it;
// the main window's downloads use it too.
//
// Set-ups: download (title "模型下载", a status line and the package bar; the description
// bar exists but is not shown), update (title "模型更新", a status line, a bar and a "确定"
// button shown at the end) and the update list (one row per out-of-date product).
class QDownloadProgressDialog : public QDialog
{
    Q_OBJECT

public:
    // The download set-up.
    explicit QDownloadProgressDialog(QWidget* parent);
    // The update set-up; the number is not read.
    QDownloadProgressDialog(int, QWidget* parent);
    ~QDownloadProgressDialog() override;

    // One row per entry of the model update map (on a dialog whose layout is not set yet).
    void buildUpdateList();

    QLabel* infoLabel = nullptr;
    QProgressBar* infoBar = nullptr;
    QLabel* stateLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* updateButton = nullptr;
    QGridLayout* dialogGrid = nullptr;
    QButtonGroup* buttonGroup = nullptr;
    QMap<qint64, QString> buttonTasks;
    QList<QProgressBar*> updateBars;
    QPushButton* okButton = nullptr;

signals:
    void startProgressDownload(QString id, qint64 kind);
    void startUpdateModel();

private slots:
    void startProgress();
    void StartJsonDownloadProgress() {}
    void StartModelDownloadProgress() {}

private:
    void addUpdateRow(int row, const QString& id, bool description);
};
