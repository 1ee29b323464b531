#pragma once
#include "Scene/Furniture.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class GLWidget;
class QDXFViewer;
class QGroupBox;
class QPushButton;
class QTabWidget;

// The main window's central view: a tab widget whose pages are the 3D view and the plan
// underlay view, under a 30 px header strip of two text buttons that stands in for the
// collapsed tab bar. It relays the 3D view's furniture selection and wall-drawing end and
// the tab widget's close request to the main window.
class MainViewWidget3 : public QWidget
{
    Q_OBJECT

public:
    // `mainWindow` must be a QMainWindow, else nothing is built; the category lists are
    // taken and not used. The widget itself has no parent.
    MainViewWidget3(QWidget* mainWindow, const QStringList& categoryNames,
                    const QList<QStringList>& subNames, const QList<QStringList>& subTexts,
                    const QList<QList<QStringList>>& items, const QList<QList<QStringList>>& itemsAgain);

    // "3D" or "DXF" makes that page current when it is a page; other names do nothing.
    void selectTab(const QString& name);
    GLWidget* glWidget() const { return m_glWidget; }
    QDXFViewer* dxfViewer() const { return m_dxfViewer; }
    QWidget* headerStrip() const { return m_headerStrip; }
    QWidget* headerSpacer() const { return m_headerSpacer; }
    QTabWidget* tabWidget() const { return m_tabs; }
    QPushButton* glButton() const { return m_glButton; }
    QPushButton* dxfButton() const { return m_dxfButton; }
    // Index of the 3D page, -1 when it is not a page.
    int glTabIndex() const;
    void setTabBarHidden(bool hidden);
    // Hooks of the style and full-screen commands; nothing to do here.
    void restyle() {}
    void setFullScreenFlag(bool) {}
    void setSpareValue(int) {}

    static const char* activeButtonStyle();
    static const char* inactiveButtonStyle();

signals:
    void ClickSomeFurnitureInMainWidget(CFurniture* pFur);
    void tabCloseRequested(int index);
    void UncheckedDrawWallBtn();

public slots:
    void doWithDisplayGroupBox(bool visible, QGroupBox* groupbox);
    void showGroupBoxAfterAnimation();
    void doWithClickSomeFurnitureInGLWidget(CFurniture* pFur);
    void tabButtonClicked();
    void change3DViewSLOT(bool close);
    void changeDXFViewSLOT(bool close);
    void closeTheTabSLOT(int index);

private:
    void styleButtons(bool glActive);

    QTabWidget* m_tabs = nullptr;
    QPushButton* m_glButton = nullptr;
    QPushButton* m_dxfButton = nullptr;
    QWidget* m_headerSpacer = nullptr;
    QDXFViewer* m_dxfViewer = nullptr;
    GLWidget* m_glWidget = nullptr;
    QWidget* m_sideWidget = nullptr;
    QGroupBox* m_pendingGroupBox = nullptr;
    bool m_pendingShow = false;
    QWidget* m_headerStrip = nullptr;
};
