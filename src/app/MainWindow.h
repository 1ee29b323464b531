#pragma once

#include <QMainWindow>

#include <memory>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

class AuthorityCheck;
class LeftFrame;
class CatalogueDownloads;
class QDownloadProgressDialog;
class QPrinter;
class MaterialReportDialog;
class MainViewWidget3;
class QAction;
class QMenu;
class QProgressDialog;
class QPushButton;
class QSplitter;
class QToolBar;
class QToolButton;
class RightWidget;
struct StartupHouse;
class ViewDirectionsFrame;

// The program's one top-level window. Its constructor creates the document's managers
// (house, textures, GL contexts, model cache), makes the data folders, builds the
// command surfaces (actions, hidden menu bar, tool bar, top and bottom bars) and the
// panels (main view with the 3D view, catalogue panel, right panel, hints strip) and
// wires them; its destructor removes the managers in reverse and leaves their globals
// null.
class DocumentSession;
class HouseOpening;
struct HouseOpeningResult;
struct HousePrescan;
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // The product name at the head of the title.
    static QString productName();

    MainWindow();
    ~MainWindow() override;

    void updateWindowTitle();
    void setHouseName(const QString& name) { houseName = name; }
    QString currentHouseName() const { return houseName; }

    // Whether the design holds walls or furniture (closing asks to save it then).
    static bool hasContent();
    // The save prompt: false when the user chose "取消" (the caller must not go on).
    bool askToSave();
    // Switches the 3D view to the plan view (the underlay imports call it).
    void switchToTopView();
    // Opens the house named on the command line as one opened from the menu shows: the file
    // names the design and the title, the view looks at its view centre, a file that does
    // not open says why in the failure box. Then switches to its view mode, if it names one.
    void openStartupHouse(const StartupHouse& startup);

    // ---- For the window's tests ----
    MainViewWidget3* mainViewWidget() const { return mainView; }
    RightWidget* rightWidget() const { return rightPanel; }
    LeftFrame* catalogueFrame() const { return catalogPanel; }
    ViewDirectionsFrame* viewHintsFrame() const { return viewHints; }
    QPushButton* catalogueTabButton() const { return catalogTabBtn; }
    QSplitter* centralSplitter() const { return splitter; }
    QToolBar* mainToolBar() const { return toolBar; }
    QWidget* topBarWidget() const { return topBar; }
    QWidget* bottomBarWidget() const { return bottomBar; }
    QWidget* logoWidget() const { return logoArea; }
    QPushButton* changeViewButton() const { return changeViewBtn; }
    QPushButton* timeOfDayButton() const { return timeOfDayBtn; }
    QPushButton* renderModeButton() const { return renderModeBtn; }
    QPushButton* deleteButton() const { return deleteBtn; }
    QAction* view3DAction() const { return view3DAct; }
    QAction* viewPlanAction() const { return viewPlanAct; }
    QString currentFilePath() const { return currentPath; }
    void setCurrentFilePath(const QString& path) { currentPath = path; }
    QToolButton* settingsButton() const { return settingsToolButton; }
    // The file the design was opened from or last saved to; empty for a new design.
    QString currentHousePath() const { return currentPath; }
    // The paths and product numbers the last pre-scan found missing.
    QStringList missingHouseFiles() const { return missingFiles; }
    QStringList missingProductIds() const { return idsToDownload; }
    MaterialReportDialog* quotationWindow() const { return reportDialog; }
    // The products the last download road could not find on the catalogue service.
    QStringList failedProductIds() const;
    // The progress window of the running download or update road (null when none runs).
    QDownloadProgressDialog* catalogueProgressDialog() const;
    // Whether a model update worker is still alive.
    bool modelUpdateRunning() const;
    AuthorityCheck* partnerShopCheck() const { return authorityCheck; }

signals:
    void change3DView(bool close);
    void changeDXFView(bool close);
    void loadXMLtoScreen(bool close);
    void loadDXFtoScreen(bool close);
    void removeTheTab(int index);

public slots:
    void toggleFullScreen();
    void show3DViewSLOT();
    void showDXFViewSLOT();
    void updateCheckedState(int index);
    void UncheckedDrawWallBtnSLOT();
    // The quotation (MainWindowQuotation.cpp): market prices, a given pricing flag, and the
    // partner shop's login before a member quotation (no command reaches it).
    void MaterialExportNoLogin();
    void MaterialExportToTable(const QString& flag);
    void MaterialExport();

private slots:
    bool newFile();
    void openDxf();
    void openXML();
    void openBgPic();
    bool save();
    void saveAs();
    void print();
    void printPre();
    void setMofifyStyle();
    void setVistaStyle();
    void cailiaoButtonClicked();
    void MouseOverRightTab();
    void MouseOutRightTab();
    void ExportRendScene();
    void ExportModels();
    void onExportPriceBtnClicked();
    void OnOpenHouseTmp(QString name);
    void showSettingDialog();
    void onUserModelsButtonClicked();
    void onMouseClickViewDirecitonsFrame(bool expanded);
    void onNavRectangleClicked();
    void showHelpCenter();
    void VersionUpdate();
    void UpdateModelInfo();
    void showAboutSoftware();
    bool onClickNewHouseBtn();
    void onClickTimeFrameBtn();
    void onClickRenderModeBtn();
    void onClickDeleteBtn();
    void onClickChangeViewBtn();
    void onClickEffectFirstBtn();
    void onClickTimeFirstBtn();
    void showUserProtocol();

    // ---- Designs are kept (MainWindowFiles.cpp) ----
    bool saveToFile(QString fileName);

    // ---- Exports, underlays, printing (MainWindowExports.cpp) ----
    void printPreview(QPrinter* printer);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public:
    // No context menu on the tool bar.
    QMenu* createPopupMenu() override;

private:
    // ---- Designs are kept (MainWindowFiles.cpp) ----
    // What an opened house file becomes: the design kept in that file, or a new design made
    // from a catalogue template, which has no file until it is saved (the template's folder
    // is the download's, and the next download of the template replaces its file).
    enum class OpenedAs { TheFile, NewDesign };
    // Opens a house file from the menu's road (HouseOpening); the design takes `name` when
    // the file opened whole.
    void openHouseFile(const QString& path, const QString& name, OpenedAs as = OpenedAs::TheFile);
    void houseOpeningEnded(const HouseOpeningResult& result, const QString& name, OpenedAs as);
    // The missing-model question after the pre-scan; true when the opening goes on.
    bool askAboutMissingModels(const HousePrescan& scan);
    void showSkippedModels(const QStringList& skipped);
    bool reserveHouseName(const QString& name);
    // The missing models of the last pre-scan; true when loading goes on.
    bool downloadMissingModel();
    // The 3D page, then the save prompt before the design is discarded; false when the design
    // must stay.
    bool promptToSaveBeforeDiscarding();
    // "文档非空，需要保存信息吗？": true when the design may go ("放弃保存", or "保存" and the
    // save succeeded), false on "取消" or a failed save.
    bool askSaveChoice();
    // Whether the drawing list holds anything besides the ground slab.
    static bool sceneHasObjects();
    // Empties the design (and what goes with it: panels, underlay, left-out note) and forgets
    // its file.
    void clearDesign();
    // Before a save over the file that still holds objects left out at opening: write it
    // anyway (dropping them), save elsewhere instead, or stop.
    enum class LeftOutAnswer { Overwrite, SaveElsewhere, Stop };
    LeftOutAnswer askBeforeDroppingLeftOut();
    bool holdsLeftOut(const QString& fileName) const;
    // The design on show came from file and `count` of its objects were left out (none: 0).
    void noteLeftOut(const QString& file, int count);
    // An empty design named 新户型 in the orbit view, without a file (after the save prompt).
    void startNewDesign();
    // The design on show belongs to no file: named 新户型, and 保存 asks where. Every clearing
    // of the design does it.
    void forgetHouseFile();
    // The cameras look at the house's view centre (before its objects are read).
    void aimCamerasAtViewCentre();
    // The editor's state of the current mode, the ground slab fitted to the walls among it,
    // made anew for an opened house.
    void refitViewToHouse();
    // "失败!": the file could not be opened, with the reason in Chinese (the opening logged the
    // reader's own words).
    void showLoadFailure(const QString& fileName, const QString& reason);
    void showInformation(const QString& title, const QString& text, const QString& button);
    void setExportCommandsEnabled(bool enabled);
    // The underlay commands' shared start (MainWindowExports.cpp): the plan page, the save
    // question, the design cleared, then the file; empty when the person stops (the design is
    // untouched only when the save question was refused).
    QString askUnderlayFile(const QString& caption, const QString& folder, const QString& filter);
    // The design goes, with the plan page current, for an underlay.
    void startUnderlayDesign();

    QPointer<HouseOpening> opening;  // the house being opened, while it is

private:
    void createManagers();
    void destroyManagers();

    std::unique_ptr<DocumentSession> m_session;  // the open design and its managers
    void createActions();
    void createMenus();
    void createToolBars();
    void createTopBar();
    void applyStyleSheets();
    void applyStyleFile();
    void leaveFullScreen();
    // The document hooks of the window's panels (the furniture on show is forgotten when
    // it goes), installed while the window lives.
    void installDocumentHooks();
    void removeDocumentHooks();
    // Gives a top-bar button a picture of the style folder (normal and `thirdState`).
    static void setButtonPicture(QPushButton* button, const QString& stem, const char* thirdState);
    QPushButton* makeTopBarButton(const QString& stem, const QSize& size, bool checkable);
    // The hints strip at the main view's bottom right, collapsed or expanded.
    void placeViewHints();
    // The panels over the main view: the right panel and the hints strip at its right edge,
    // the catalogue panel no taller than the view.
    void placeOverlays();
    void closeQuotation();

    double dxfExtents[4] = {0.0, 0.0, 0.0, 0.0};

    QMenu* fileMenu = nullptr;
    QMenu* viewMenu = nullptr;
    QMenu* helpMenu = nullptr;
    QToolBar* toolBar = nullptr;
    QToolButton* fileToolButton = nullptr;
    QToolButton* viewToolButton = nullptr;
    QToolButton* settingsToolButton = nullptr;
    QToolButton* helpToolButton = nullptr;

    QAction* newAct = nullptr;
    QAction* saveAct = nullptr;
    QAction* saveAsAct = nullptr;
    QAction* printAct = nullptr;
    QAction* printPreviewAct = nullptr;
    QAction* userModelAct = nullptr;
    QAction* exitAct = nullptr;
    QAction* openDxfAct = nullptr;
    QAction* openXmlAct = nullptr;
    QAction* openPictureAct = nullptr;
    QAction* view3DAct = nullptr;
    QAction* viewPlanAct = nullptr;
    QAction* blueStyleAct = nullptr;
    QAction* greenStyleAct = nullptr;
    QAction* helpCenterAct = nullptr;
    QAction* checkUpdateAct = nullptr;
    QAction* modelUpdateAct = nullptr;
    QAction* aboutAct = nullptr;

    QWidget* topBar = nullptr;
    QWidget* bottomBar = nullptr;
    QWidget* logoArea = nullptr;
    QPushButton* newHouseBtn = nullptr;
    QPushButton* timeOfDayBtn = nullptr;
    QPushButton* exportPictureBtn = nullptr;
    QPushButton* exportModelBtn = nullptr;
    QPushButton* drawWallBtn = nullptr;
    QPushButton* renderModeBtn = nullptr;
    QPushButton* changeViewBtn = nullptr;
    QPushButton* quotationBtn = nullptr;
    QPushButton* deleteBtn = nullptr;

    MainViewWidget3* mainView = nullptr;
    RightWidget* rightPanel = nullptr;
    LeftFrame* catalogPanel = nullptr;
    ViewDirectionsFrame* viewHints = nullptr;
    QPushButton* catalogTabBtn = nullptr;
    QSplitter* splitter = nullptr;

    QPixmap frameGrab;
    QString currentPath;
    // The file the design on show was opened from when objects of it were left out for want of
    // their model (how many): saving over that file would drop them, so the save asks first.
    QString leftOutFile;
    int leftOutCount = 0;
    QString houseName;
    QStringList idsToDownload;
    QStringList missingFiles;
    qint64 renderModeClicks = 0;
    QString userHouseTmplDir;
    QString userModelDir;
    MaterialReportDialog* reportDialog = nullptr;   // the open quotation window, no parent
    AuthorityCheck* authorityCheck = nullptr;       // made by the first MaterialExport

    // ---- Catalogue commands (MainWindowCatalogue.cpp) ----
    CatalogueDownloads* catalogueDownloads = nullptr;  // the download and update roads (a child)
    // Fits the grab of the 3D view onto a printer's page with the caption.
    void paintViewOnPrinter(QPrinter* printer);
};
