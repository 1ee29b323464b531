#pragma once
#include "Scene/Furniture.h"

#include <QFrame>


// The right tool and information panel. The main window hides it for good; the top bar
// reaches the panel's commands through its click operations, which emit the panel's
// signals back to the main window. The panel's own buttons, help pages and property
// table come with the panel itself; here are its place and its command road.
class RightWidget : public QFrame
{
    Q_OBJECT

public:
    explicit RightWidget(QWidget* parent = nullptr);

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
    // Wall drawing on (in the plan view) or, while it is on, off.
    void ClickDrawWallBtn();
    void ClickDrawHoleOnWallBtn() { emit DrawHoleOnWallBtnClicked(); }
    void ClickSplitterTooBtn() {}
    void ClickExportTopViewBtn() { emit ExportTopViewBtnClicked(); }
    void ClickExport3dsSceneBtn() { emit Export3dsSceneBtnClicked(); }
    void ClickExportPriceBtn() { emit ExportPriceBtnClicked(); }
    void ClickUndoBtn() {}
    void ClickReDoBtn() {}
    void ClickChangeViewBtn() { emit ChangeViewBtnClicked(); }
    void DisplayFurnitureInfo(CFurniture* pFur);
};
