#pragma once
#include <QFrame>
#include <QList>
#include <QString>

class CFurniture;
class MyPushButton;
class QCheckBox;
class QGroupBox;
class QTextBrowser;
class QVBoxLayout;
class TreeView;

// The right tool and information panel: a pin "总是显示", six tool buttons (draw walls,
// full screen, export picture, export model, quotation, change view) and the group
// "基本信息", which shows the help page of the tool under the mouse or the catalogue
// attributes of the selected furniture. The main window hides it for good; the top bar
// reaches the commands through the panel's click operations, which emit the panel's
// signals back to the main window.
class RightWidget : public QFrame
{
    Q_OBJECT

public:
    // The tool buttons in the order of the panel's list.
    enum Tool { DrawWall, FullScreen, ExportPicture, ExportModel, Quotation, ChangeView, ToolCount };

    explicit RightWidget(QWidget* parent = nullptr);

    // Puts the tool buttons' pictures (style folder) on them.
    void applyStyleSheets();
    // A tool picture of the style folder: nine-png/modify/<picture>-<state>.png, state 1
    // normal, 2 hover, 3 open.
    static QString toolPicture(int picture, int state);
    // Shows a help page in a new browser in place of the old one.
    void showHelpPage(const QString& page);
    void removeHelpPage();
    void setAlwaysShow(bool on);
    bool isAlwaysShow() const;
    void uncheckDrawWallBtn();
    void uncheckOthers(MyPushButton* button);
    // Forgets `piece` (null: any piece) when the property table shows it, showing the
    // help page again: the piece is about to be destroyed.
    void forgetFurniture(const CFurniture* piece);

    // ---- For tests ----
    MyPushButton* toolButton(Tool tool) const { return m_buttons.value(tool); }
    QCheckBox* alwaysShowBox() const { return m_alwaysShow; }
    TreeView* propertyTable() const { return m_table; }
    QTextBrowser* helpBrowser() const { return m_helpBrowser; }

signals:
    void mouseOverRightWidget();
    void mouseOutRightWidget();
    void DrawWallBtnClicked();
    void DrawHoleOnWallBtnClicked();
    void SplitterTooBtnClicked();
    void ExportTopViewBtnClicked();
    void Export3dsSceneBtnClicked();
    void ExportPriceBtnClicked();
    void UndoBtnClicked();
    void ReDoBtnClicked();
    void ChangeViewBtnClicked();

public slots:
    void ClickDrawWallBtn();
    void ClickDrawHoleOnWallBtn();
    void ClickSplitterTooBtn() {}
    void ClickExportTopViewBtn();
    void ClickExport3dsSceneBtn();
    void ClickExportPriceBtn();
    void ClickUndoBtn() {}
    void ClickReDoBtn() {}
    void ClickChangeViewBtn();
    void DisplayFurnitureInfo(CFurniture* pFur);
    void DisplayHtml(QString page, bool on = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The command buttons' click: the others unchecked, the signal, the button unchecked.
    void runCommand(Tool tool, void (RightWidget::*signal)());

    QTextBrowser* m_helpBrowser = nullptr;
    TreeView* m_table = nullptr;
    QGroupBox* m_infoBox = nullptr;
    QVBoxLayout* m_infoLayout = nullptr;
    QCheckBox* m_alwaysShow = nullptr;
    QList<MyPushButton*> m_buttons;
};
