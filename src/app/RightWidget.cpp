/*
 * Builds the side panel and turns its button clicks into signals or view changes. The property
 * table and the help browser share one layout, and showing one normally hides the other. The
 * browser is replaced for a new page and is null after removeHelpPage, so code that uses it checks
 * first. The furniture on show is held in the global g_currentFurniture, a borrowed pointer that
 * has to be dropped through forgetFurniture before the piece is destroyed.
 */
#include "app/RightWidget.h"

#include "RenderSystem/AutoMapRenderSystem.h"
#include "Scene/Furniture.h"
#include "Scene/Utils.h"
#include "app/CurrentFurniture.h"
#include "app/MyPushButton.h"
#include "app/TopBarStyle.h"
#include "app/TreeView.h"
#include "app/ViewModeCommand.h"
#include "records/MaterialInfo.h"
#include "utils/json/JsonUtils.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace
{

// The Tool value is the index into kTools, clickSlots and m_buttons alike, so a new tool needs the
// same position in the enum and both tables. The grid cell is independent of that order: Quotation
// is index 4 but sits to the right of ChangeView, index 5.
struct ToolButtonRow
{
    const char* helpPage;
    int row;
    int column;
    int picture; // nine-png/modify/<n>-1.png, -2, -3
};

// In the order of RightWidget::Tool.
const ToolButtonRow kTools[RightWidget::ToolCount] = {
    {"./HelpInfo/墙体构造.htm", 0, 0, 1},
    {"./HelpInfo/全屏显示.htm", 0, 1, 2},
    {"./HelpInfo/导出图片.htm", 1, 0, 4},
    {"./HelpInfo/导出模型.htm", 1, 1, 5},
    {"./HelpInfo/报价清单.htm", 2, 1, 6},
    {"./HelpInfo/切换视角.htm", 2, 0, 9},
};

} // namespace

QString RightWidget::toolPicture(int picture, int state)
{
    return QStringLiteral("nine-png/modify/%1-%2.png").arg(picture).arg(state);
}

namespace
{

QString toolStyle(int picture)
{
    return pictureButtonStyle(RightWidget::toolPicture(picture, 1), RightWidget::toolPicture(picture, 2),
                              RightWidget::toolPicture(picture, 3));
}

// A relative page is resolved against the process's current directory, so the help pages are found
// when the program runs from the folder that holds HelpInfo.
QUrl pageUrl(const QString& page)
{
    return QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath());
}

} // namespace

RightWidget::RightWidget(QWidget* parent) : QFrame(parent)
{
    // Starts with no piece on show, so forgetFurniture returns early until DisplayFurnitureInfo
    // has set one.
    g_currentFurniture = nullptr;
    setFixedWidth(200);

    auto* outerBox = new QGroupBox(this);
    m_infoBox = new QGroupBox(tr("基本信息"), outerBox);
    m_infoBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* toolBox = new QGroupBox(tr("工具"), outerBox);
    auto* outerLayout = new QVBoxLayout(outerBox);
    outerLayout->addWidget(toolBox);
    outerLayout->addWidget(m_infoBox);

    m_table = new TreeView(m_infoBox);
    m_table->hide();
    m_helpBrowser = new QTextBrowser(m_infoBox);
    m_helpBrowser->setSource(pageUrl(QString::fromUtf8(kTools[DrawWall].helpPage)));
    m_infoLayout = new QVBoxLayout(m_infoBox);
    m_infoLayout->addWidget(m_table);
    m_infoLayout->addWidget(m_helpBrowser);

    auto* grid = new QGridLayout(toolBox);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setHorizontalSpacing(7);
    grid->setVerticalSpacing(7);
    // Same order as Tool, because the loop connects entry i to button i.
    void (RightWidget::*const clickSlots[ToolCount])() = {
        &RightWidget::ClickDrawWallBtn,      &RightWidget::ClickDrawHoleOnWallBtn, &RightWidget::ClickExportTopViewBtn,
        &RightWidget::ClickExport3dsSceneBtn, &RightWidget::ClickExportPriceBtn,    &RightWidget::ClickChangeViewBtn,
    };
    for (int i = 0; i < ToolCount; ++i) {
        auto* button = new MyPushButton(toolBox);
        button->setHtmlPage(QString::fromUtf8(kTools[i].helpPage));
        m_buttons.append(button);
        // A checkable button has already toggled when clicked is emitted. runCommand and
        // ClickChangeViewBtn therefore uncheck it at the end, while the draw-wall slot leaves its
        // own button's state alone.
        button->setCheckable(true);
        button->setFlat(true);
        button->setFixedSize(60, 53);
        connect(button, &QPushButton::clicked, this, clickSlots[i]);
        connect(button, &MyPushButton::showHtml, this, &RightWidget::DisplayHtml);
        grid->addWidget(button, kTools[i].row, kTools[i].column);
    }
    m_buttons[DrawWall]->setShortcut(QKeySequence(Qt::Key_B));

    m_alwaysShow = new QCheckBox(tr("总是显示"), this);
    m_alwaysShow->setCheckable(true);
    m_alwaysShow->setChecked(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_alwaysShow);
    layout->addWidget(outerBox);

    // WA_Hover makes Qt send the hover events, and the panel filters its own events to catch them
    // in eventFilter.
    setAttribute(Qt::WA_Hover, true);
    installEventFilter(this);
    m_table->hide();
    m_helpBrowser->show();
    applyStyleSheets();
}

void RightWidget::applyStyleSheets()
{
    for (int i = 0; i < ToolCount; ++i)
        m_buttons[i]->setStyleSheet(toolStyle(kTools[i].picture));
}

// Deletes the old browser and makes a new one, so a pointer taken earlier from helpBrowser()
// dangles after this call.
void RightWidget::showHelpPage(const QString& page)
{
    removeHelpPage();
    m_helpBrowser = new QTextBrowser(this);
    m_infoLayout->addWidget(m_helpBrowser);
    m_helpBrowser->setSource(pageUrl(page));
    m_table->hide();
    m_helpBrowser->show();
}

void RightWidget::removeHelpPage()
{
    if (!m_helpBrowser)
        return;
    m_infoLayout->removeWidget(m_helpBrowser);
    delete m_helpBrowser;
    // Null marks the browser as gone for DisplayFurnitureInfo, DisplayHtml and a second call of
    // this method.
    m_helpBrowser = nullptr;
}

void RightWidget::setAlwaysShow(bool on)
{
    m_alwaysShow->setChecked(on);
}

bool RightWidget::isAlwaysShow() const
{
    return m_alwaysShow->isChecked();
}

void RightWidget::uncheckDrawWallBtn()
{
    m_buttons[DrawWall]->setChecked(false);
}

// Passing null unchecks all the buttons. setChecked does not emit clicked, so no command runs from
// here.
void RightWidget::uncheckOthers(MyPushButton* button)
{
    for (MyPushButton* other : m_buttons) {
        if (other != button)
            other->setChecked(false);
    }
}

// Calling a signal through its member pointer is the same as emitting it. Directly connected slots
// have finished by the time the button is unchecked.
void RightWidget::runCommand(Tool tool, void (RightWidget::*signal)())
{
    uncheckOthers(m_buttons[tool]);
    (this->*signal)();
    m_buttons[tool]->setChecked(false);
}

// Despite its name this slot serves the FullScreen tool; the listener to DrawHoleOnWallBtnClicked
// gets that command.
void RightWidget::ClickDrawHoleOnWallBtn()
{
    runCommand(FullScreen, &RightWidget::DrawHoleOnWallBtnClicked);
}

void RightWidget::ClickExportTopViewBtn()
{
    runCommand(ExportPicture, &RightWidget::ExportTopViewBtnClicked);
}

void RightWidget::ClickExport3dsSceneBtn()
{
    runCommand(ExportModel, &RightWidget::Export3dsSceneBtnClicked);
}

void RightWidget::ClickExportPriceBtn()
{
    runCommand(Quotation, &RightWidget::ExportPriceBtnClicked);
}

// Unlike the runCommand slots, this one does the work itself and emits the signal after the
// switch. The pictures follow the mode that switchTo returns, not the one requested, and the
// normal and open states share one picture.
void RightWidget::ClickChangeViewBtn()
{
    MyPushButton* button = m_buttons[ChangeView];
    uncheckOthers(button);
    const int mode = ViewModeCommand::switchTo(ViewModeCommand::next(ViewModeCommand::current()));
    const QString stem = ViewModeCommand::pictureStem(mode);
    button->setStyleSheet(pictureButtonStyle(stem + QStringLiteral(".png"), stem + QStringLiteral("-hover.png"),
                                             stem + QStringLiteral(".png")));
    emit ChangeViewBtnClicked();
    button->setChecked(false);
}

// A null piece just swaps the table for the help page and leaves g_currentFurniture as it is,
// which is why forgetFurniture clears that pointer itself.
void RightWidget::DisplayFurnitureInfo(CFurniture* pFur)
{
    if (!pFur) {
        m_table->hide();
        if (m_helpBrowser)
            m_helpBrowser->show();
        return;
    }
    m_table->show();
    if (m_helpBrowser)
        m_helpBrowser->hide();
    g_currentFurniture = pFur;

    JsonUtils description;
    description.loadFile(jsonPathFromModelPath(pFur->getModelPath()));
    const QMap<QString, QString> values = description.values();
    const QMap<QString, QString> labels = Utils::modelInfoLabels();
    // Attributes without a label are dropped. The map is keyed by label, so if two keys had the
    // same label, the value of the later key would remain.
    QMap<QString, QString> labelled;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const auto label = labels.constFind(it.key());
        if (label != labels.cend())
            labelled.insert(label.value(), it.value());
    }
    m_table->showProperties(labelled);
}

void RightWidget::forgetFurniture(const CFurniture* piece)
{
    if (!g_currentFurniture || (piece && piece != g_currentFurniture))
        return;
    g_currentFurniture = nullptr;
    // The table is emptied here because the null call below merely hides it.
    m_table->showProperties({});
    DisplayFurnitureInfo(nullptr);
}

// When on is false the page is ignored and just the layout changes: the browser stays alive
// outside it and the table is added at the end. Showing and hiding are left to showHelpPage and
// DisplayFurnitureInfo.
void RightWidget::DisplayHtml(QString page, bool on)
{
    if (on) {
        showHelpPage(page);
        return;
    }
    if (m_helpBrowser)
        m_infoLayout->removeWidget(m_helpBrowser);
    m_infoLayout->addWidget(m_table);
}

// The mini-map is told the pin state on any event of the panel, not just on hover, so a change of
// the pin reaches it with the panel's next event. While the pin is on, the hover signals are held
// back. Returning true ends the handling of the hover event here.
bool RightWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != this)
        return QFrame::eventFilter(watched, event);
    // With the pin on, the corner mini-map keeps clear of the panel.
    if (CAutoMapRenderSystem* miniMap = g_autoMapRenderSystem)
        miniMap->setSidePanelShown(m_alwaysShow->isChecked());
    if (event->type() == QEvent::HoverEnter) {
        if (!m_alwaysShow->isChecked())
            emit mouseOverRightWidget();
        return true;
    }
    if (event->type() == QEvent::HoverLeave) {
        if (!m_alwaysShow->isChecked())
            emit mouseOutRightWidget();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
