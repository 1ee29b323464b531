#pragma once
#include "housefile/HousePrescan.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class FurnitureLoaderThread;
class GLWidget;
class QProgressDialog;
class QWidget;
class WALLLoaderThread;

// How the opening of a house file ended.
struct HouseOpeningResult
{
    enum class Outcome { Opened, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    QString path;
    // The reader's reason for a failure (the failure box gives it in Chinese); empty otherwise.
    QString failure;
    // Whether the house gave way to the file; when not, the opening left it as it found it.
    bool designReplaced = false;
    // Objects left out because their model did not load, other than those the pre-scan had
    // found missing (the person chose to go on without those).
    QStringList skippedModels;
    // How many objects of the file were left out for want of their model, those the pre-scan
    // found missing included: the file still holds them, and the design on show does not.
    int leftOut = 0;
};

// Opens one house file, from reading it to the texture pass, and says how it ended with one
// finished() before run() returns. The file is read from disk once: the pre-scan, the check of
// the whole file and the loaders all parse the same bytes, so a file changed or removed while
// the person answers the missing-model question does not mix two houses.
//
// The menu's road: the pre-scan (afterPrescan decides whether to go on), the check of the whole
// file, designGivesWay(), the wall and furniture loader threads under the modal busy dialog
// (closing it stops both at their next object; a loader failure stops both), then the texture
// pass under its own dialog. The start road (a file named on the command line): the whole file
// read in place on the GUI thread, no question and no dialog; the house gives way to a sound
// file only. One object per opening.
class HouseOpening : public QObject
{
    Q_OBJECT

public:
    enum class Road { Menu, Start };

    // The view (may be null) keeps painting during the load and lends its context to the
    // texture pass; the dialogs are the parent's.
    HouseOpening(QString path, Road road, GLWidget* view, QWidget* dialogParent);
    ~HouseOpening() override;

    // The menu's road, with the pre-scan of a file that parsed: false stops the opening before
    // anything of the file comes in (a cancelled opening). Without one the opening goes on.
    std::function<bool(const HousePrescan&)> afterPrescan;

    void run();
    // Ends a texture pass under way after the object at hand (the window is closing, or
    // another command discards the design).
    void stopTexturePass();

signals:
    // The file is sound: the open design must go now; the house's view centre is the file's.
    void designGivesWay();
    void finished(const HouseOpeningResult& result);

private:
    enum class LoadState { Loading, Loaded, Cancelled, Failed };

    void runMenuRoad();
    void runStartRoad();
    void fail(const QString& reason, const char* stage);
    // Starts both loaders and waits in the busy dialog until they report or it is closed.
    void loadUnderBusyDialog();
    void loaderFinished();
    void loaderFailed();
    void cancelLoad();
    void stopLoaders();
    void runTexturePass();

    const QString m_path;
    const Road m_road;
    QPointer<GLWidget> m_view;
    QPointer<QWidget> m_dialogParent;
    QByteArray m_bytes;
    QStringList m_missingFiles;
    HouseOpeningResult m_result;

    WALLLoaderThread* m_walls = nullptr;
    FurnitureLoaderThread* m_furniture = nullptr;
    LoadState m_state = LoadState::Loading;
    int m_loadersDone = 0;
    QPointer<QProgressDialog> m_busyDialog;
    QPointer<QProgressDialog> m_textureDialog;
};
