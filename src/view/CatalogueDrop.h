#pragma once
#include "records/MaterialInfo.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <utility>

class CHomeObject;
class DownloadControl;
class GLWidget;
class HouseTmplDownload;
class QDownloadProgressDialog;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

// What a catalogue drop on the 3D view does. The drag carries plain text only: ASCII digits,
// seven or more a product number, six or fewer a house-template number, anything else
// nothing. A product or template is fetched by its catalogue worker while a modal progress
// dialog runs; a finished product is put into the design where it was dropped (a door or
// window into the wall under the point, furniture on the floor, or under the ceiling in the
// walk-through view); a finished template is handed to the main window (openHouseTmp).
//
// The drop's position is kept when the drop arrives: the completion is handled inside the
// dialog's modal run or, queued just before a cancel, after it, when the event is gone.
// Every worker is stopped, waited for and deleted whatever its end (done, failed, not
// found, cancelled). GUI thread only.
class CatalogueDrop : public QObject
{
    Q_OBJECT

public:
    enum class DropKind { Nothing, Product, Template };
    // The rule for a drop's text: ASCII digits only (full-width digits are not digits here).
    static DropKind classify(const QString& text);
    // A 64-bit progress (done of total) as the int range and value of a progress bar,
    // scaled down together when the total does not fit.
    static std::pair<int, int> barRangeAndValue(qint64 done, qint64 total);

    explicit CatalogueDrop(GLWidget& view);
    ~CatalogueDrop() override;

    void dragEnter(QDragEnterEvent* event);
    void dragMove(QDragMoveEvent* event);
    void drop(QDropEvent* event);

    // Puts the product of the last completed download (droppedItem) into the design at the
    // drop point, by its category word: a door or window into the wall under the point (a
    // product named "落地窗", door or window, first sets the house's French-window size), a
    // surface material laid on the floor or wall side there, furniture on the floor or, in the
    // walk-through view, under the ceiling; any other word is logged.
    void addDroppedItem(const QString& category, const QString& path);

    // Folders the downloads fill (default "./model/" and "./HouseTmpl/").
    void setModelDir(const QString& dir) { m_modelDir = dir; }
    void setTemplateDir(const QString& dir) { m_templateDir = dir; }
    QString modelDir() const { return m_modelDir; }

    QString dropId() const { return m_dropId; }
    QPoint dropPosition() const { return m_dropPos; }
    const MaterialInfo& droppedItem() const { return m_droppedItem; }
    // The dialog of the download that runs (null between downloads).
    QDownloadProgressDialog* progressDialog() const;
    // Whether a worker of this view still exists (running or waiting to be deleted).
    bool hasWorker() const;
    // The product download's worker while it exists.
    DownloadControl* productWorker() const;
    // The template download's worker while it exists.
    HouseTmplDownload* templateWorker() const;
    // The object the last product drop put into the design (null when none).
    CHomeObject* lastPlaced() const { return m_lastPlaced; }

signals:
    void openHouseTmp(QString name);
    // A download of this view ended (placed, failed, not found or cancelled).
    void downloadEnded();

public slots:
    void UpdateDownloadProgressDialog(qint64 part, qint64 done, qint64 total);
    void eventTranslate(QString category, QString path, MaterialInfo* info);
    void ModelDownloadFail();
    void downloadFailed(QString message);
    void downloadExit();
    void downloadHouseTmplTerminate();
    void OnDownloadSucceedHouseTmp(QString file);

private:
    void startProduct();
    void startTemplate();
    void runDialog();
    // Hides the dialog without it counting as the user's cancel.
    void closeDialog();
    void stopProductWorker();
    void stopTemplateWorker();
    void inform(const QString& text);
    // Whether the report being delivered comes from the download that runs now: a report a
    // worker queued before it was stopped still arrives, and must change nothing.
    bool fromCurrentWorker() const;
    void placeOpening(const QString& category, const QString& path);
    void placeFurniture(const QString& path);
    // Lays a floor or wall material on the surface under the drop point.
    void layMaterial(const QString& path);

    GLWidget& m_view;
    QString m_modelDir;
    QString m_templateDir;
    QString m_dropId;
    QPoint m_dropPos;
    MaterialInfo m_droppedItem;
    QPointer<DownloadControl> m_downloadThread;
    QPointer<HouseTmplDownload> m_templateThread;
    QPointer<QDownloadProgressDialog> m_progressDialog;
    CHomeObject* m_lastPlaced = nullptr;
};
