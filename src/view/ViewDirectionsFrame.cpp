/*
 * Shows either a caption or the hints for a view mode in an embedded text browser. A left press in
 * the browser reaches framePressEvent(), which flips the flag and emits the signal but leaves the
 * text alone; the new text appears when updateHints() is called.
 */
#include "view/ViewDirectionsFrame.h"

#include "Scene/SceneMan.h"
#include "view/TextBrowser.h"

#include <QMouseEvent>
#include <QVBoxLayout>

ViewDirectionsFrame::ViewDirectionsFrame(QWidget* parent) : QFrame(parent)
{
    auto* layout = new QVBoxLayout;
    m_browser = new TextBrowser;
    m_browser->setText(hintsText(false, 0));
    layout->addWidget(m_browser);
    setLayout(layout);
    setMinimumSize(350, 65);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser->setStyleSheet(QStringLiteral("QTextBrowser{border:0px;margin:0px;font-size:12px;color:#F0F0F0;}"));
    connect(m_browser, &TextBrowser::textBrowserPressEvent, this, &ViewDirectionsFrame::framePressEvent);
    setStyleSheet(QStringLiteral("QFrame{background-color:#848484;}"));
    // Right clicks get no browser menu; Qt leaves them to the parent widget.
    m_browser->setContextMenuPolicy(Qt::NoContextMenu);
}

QString ViewDirectionsFrame::hintsText(bool expanded, int viewMode)
{
    // One character per line makes the caption read downwards.
    if (!expanded)
        return tr("视\n图\n说\n明");
    switch (viewMode) {
    case 0:
        return tr("鼠标左键选择墙体,双击墙体弹出墙体属性修改框;鼠标左键点击空白区域进行平移拖动;"
                  "鼠标中键滚轮实现网格放大缩小;双击铺贴过材质的地面弹出浮动按钮进行调整.");
    case 1:
        return tr("鼠标左键选择墙体;鼠标左键点击空白区域进行平移拖动;鼠标右键点击空白区域进行旋转;"
                  "鼠标中键滚轮实现界面放大缩小;双击铺贴过材质的墙面弹出浮动按钮进行调整.");
    case 2:
        return tr("鼠标左键选择模型,点击模型弹出浮动按钮;按下左键实现模型平移,按下右键实现模型旋转功能,"
                  "鼠标中键实现模型上下移动;键盘WASD键实现前后左右移动;鼠标右键点击空白区域进行360度环绕观察;"
                  "鼠标中键滚轮实现视角前进后退.");
    default:
        return QString();
    }
}

void ViewDirectionsFrame::updateHints()
{
    if (!m_expanded) {
        m_browser->setText(hintsText(false, 0));
        return;
    }
    const int mode = g_sceneMan->getViewMode();
    // Without this check hintsText() would return an empty string and blank the browser.
    if (mode < 0 || mode > 2)
        return;
    m_browser->setText(hintsText(true, mode));
}

void ViewDirectionsFrame::framePressEvent(QMouseEvent* event)
{
    (void)event;
    // Flipped before the signal, so a slot that calls updateHints() already gets the new state.
    m_expanded = !m_expanded;
    emit mouseClickViewDirecitonsFrame(m_expanded);
}
