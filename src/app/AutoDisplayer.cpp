/*
 * Splits parallel lists of pictures, names and records into pages on a stack and lets the
 * divider's buttons step through them. Each change of the stack's index sets which buttons are
 * enabled. A hover report from a page looks the product up by name in the global model list and
 * puts a fresh detail panel into the box below; the pointer leaving the gallery removes it again.
 */
#include "app/AutoDisplayer.h"

#include "app/DetailInfoDisplay.h"
#include "app/GalleryItemRuns.h"
#include "app/Page.h"
#include "app/PageDivider.h"
#include "records/ModelInfoList.h"

#include <QEvent>
#include <QGroupBox>
#include <QStackedWidget>
#include <QVBoxLayout>

AutoDisplayer::AutoDisplayer(QWidget* parent, const QList<QString>& picturePaths, const QList<QString>& names,
                             const QList<ObjectInfo>& records, int itemsPerPage)
    : QWidget(parent)
{
    buildFrame();
    buildPages(picturePaths, names, records, itemsPerPage);
    m_stack->setCurrentIndex(0);
    // The detail box is made here too: the hover and leave handling need it whichever way the
    // gallery was built.
    buildDetailBox();
    m_mainLayout->addWidget(m_stack);
    m_mainLayout->addWidget(m_divider);
    m_mainLayout->addStretch();
    m_mainLayout->addWidget(m_detailBox);
    m_divider->setPreEnabled(false);
    if (m_pages.size() == 1)
        m_divider->setNextEnabled(false);
    // Connected once the pages are in, so filling the stack does not run the slot and the button
    // states set above stand.
    connect(m_stack, &QStackedWidget::currentChanged, this, &AutoDisplayer::doWithIndexChanged);
    installEventFilter(this);
}

AutoDisplayer::AutoDisplayer(QWidget* parent) : QWidget(parent)
{
    buildFrame();
    buildDetailBox();
    m_mainLayout->addWidget(m_stack);
    m_mainLayout->addWidget(m_divider);
    m_mainLayout->addStretch();
    m_mainLayout->addWidget(m_detailBox);
    m_divider->setPreEnabled(false);
    // The stack is still empty here, so the first page that setItems adds makes index 0 current
    // and sets the buttons through this slot.
    connect(m_stack, &QStackedWidget::currentChanged, this, &AutoDisplayer::doWithIndexChanged);
    installEventFilter(this);
    refreshDividerStyle();
}

void AutoDisplayer::buildFrame()
{
    // Without this attribute Qt sends no hover events, and eventFilter would not see the pointer
    // leave.
    setAttribute(Qt::WA_Hover);
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setFixedWidth(280);
    m_stack->setFrameShadow(QFrame::Sunken);
    m_divider = new PageDivider(this);
    connect(m_divider, &PageDivider::btnPreClicked, this, &AutoDisplayer::clickPre);
    connect(m_divider, &PageDivider::btnNextClicked, this, &AutoDisplayer::clickNext);
}

void AutoDisplayer::buildDetailBox()
{
    m_detailBox = new QGroupBox(this);
    m_detailBox->hide();
    m_detailBoxLayout = new QVBoxLayout(m_detailBox);
}

void AutoDisplayer::buildPages(const QList<QString>& picturePaths, const QList<QString>& names,
                               const QList<ObjectInfo>& records, int itemsPerPage)
{
    // The number of pages follows from the picture paths alone. All three lists are cut by the
    // same run, so entry i must mean the same product in each.
    for (const ItemRun& run : itemRuns(picturePaths.size(), itemsPerPage)) {
        auto* page = new Page(this, itemsOfRun(picturePaths, run), itemsOfRun(names, run), itemsOfRun(records, run), 3);
        connect(page, &Page::ImageLabelInPageClicked, this, &AutoDisplayer::clickPageImageLabel);
        m_pages.append(page);
        m_stack->addWidget(page);
    }
}

void AutoDisplayer::setItems(const QList<QString>& picturePaths, const QList<QString>& names,
                             const QList<ObjectInfo>& records, int itemsPerPage)
{
    // m_pages is emptied before the pages are deleted, because each deletion can change the
    // stack's index and run doWithIndexChanged, which must not count pages that are going away.
    const QList<Page*> old = m_pages;
    m_pages.clear();
    qDeleteAll(old);
    m_divider->setVisible(records.size() > itemsPerPage);
    buildPages(picturePaths, names, records, itemsPerPage);
    m_stack->setCurrentIndex(0);
}

void AutoDisplayer::refreshDividerStyle()
{
    m_divider->applyStyle();
}

void AutoDisplayer::clickPre()
{
    if (m_stack->currentIndex() != 0)
        m_stack->setCurrentIndex(m_stack->currentIndex() - 1);
}

void AutoDisplayer::clickNext()
{
    // With three pages the last index is 2, and 2 < 2 stops there; an empty stack has index -1,
    // which is not below -1 either.
    if (m_stack->currentIndex() < m_pages.size() - 1)
        m_stack->setCurrentIndex(m_stack->currentIndex() + 1);
}

void AutoDisplayer::doWithIndexChanged(int index)
{
    // Of three pages, index 0 enables only next, 1 both and 2 only previous. A single page is
    // first and last at once and takes this branch.
    if (index == 0) {
        m_divider->setPreEnabled(false);
        m_divider->setNextEnabled(true);
    } else if (index == m_pages.size() - 1) {
        m_divider->setPreEnabled(true);
        m_divider->setNextEnabled(false);
    } else {
        m_divider->setPreEnabled(true);
        m_divider->setNextEnabled(true);
    }
}

void AutoDisplayer::clickPageImageLabel(QString pn, bool hover, QString)
{
    bool found = false;
    ObjectInfo record;
    for (ObjectInfo& candidate : g_modelInfoList.snapshot()) {
        if (QString::fromStdString(candidate.getValue("名称")) == pn) {
            record = candidate;
            found = true;
            break;
        }
    }
    // An unknown name or a report without hover leaves the panel already shown as it is. Of
    // several records with the same name, the first one counts.
    if (!found || !hover)
        return;
    dropDetailPanel();
    m_detailPanel = new DetailInfoDisplay(this, record);
    m_detailBox->setTitle(pn);
    m_detailBox->show();
    m_detailBoxLayout->addWidget(m_detailPanel);
}

void AutoDisplayer::dropDetailPanel()
{
    if (!m_detailPanel)
        return;
    m_detailBoxLayout->removeWidget(m_detailPanel);
    delete m_detailPanel;
    // Reset so that a second call returns early and detailPanel() gives null, not a deleted panel.
    m_detailPanel = nullptr;
}

bool AutoDisplayer::eventFilter(QObject* watched, QEvent* event)
{
    // The gallery filters its own events, and returning true keeps this one from the widget's
    // normal handling. Both constructors make the detail box before they install the filter, so it
    // exists here.
    if (watched == this && event->type() == QEvent::HoverLeave) {
        m_detailBox->hide();
        dropDetailPanel();
        emit LeaveTheAutoDisplayer();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
