#pragma once
#include "platform/RunCompletion.h"

#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>

class PackageTransfer;

// Fetches a house template dropped on the 3D view: its package travels in one part into
// "test.zip" in the template folder "./HouseTmpl/", is unpacked into a folder of its own,
// "./HouseTmpl/<number>/", so that a template never replaces the plans the user saved in the
// template folder, and the name of its house file (the entry ending in ".xml"), relative to
// the template folder, is reported.
//
// Threads: run() and everything it starts execute in the worker's own thread; the signals
// reach the view queued. stop() (any thread) ends a running transfer cooperatively.
class HouseTmplDownload : public QThread
{
    Q_OBJECT
public:
    HouseTmplDownload();
    ~HouseTmplDownload() override;

    // A template number (digits only); an empty number leaves the address as it was.
    void setTemplateId(const QString& id);
    void setTemplateDir(const QString& dir);   // default "./HouseTmpl/"; before start()
    QString address() const { return url; }
    void stop();

signals:
    void DownloadSucceedHouseTmp(QString xmlName);
    void UpdateProgressDialog(qint64 phase, qint64 received, qint64 total);
    void HouseTmplNotExist();
    // The template could not be fetched or unpacked, or holds no house file.
    void DownloadError(QString message);

public slots:
    void SubPartFinished(QString modelId);
    void TranslateDownloadProgress(qint64 received, qint64 total);

protected:
    void run() override;

private:
    void startDownload();
    void downloadTemplate();
    bool unzipTemplate();

    QPointer<PackageTransfer> transfer;
    QString url;
    QString zipPath;
    QString xmlName;
    QString templateId;
    QString templateDir;
    std::atomic<bool> stopped{false};
    RunCompletion runCompletion;
};
