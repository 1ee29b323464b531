/*
 * Offers two paging buttons and passes their clicks on as signals. It holds no page number:
 * whoever receives the signals does the paging and sets which button is enabled.
 */
#include "app/PageDivider.h"

#include "app/StyleFolder.h"

#include <QHBoxLayout>
#include <QPushButton>

PageDivider::PageDivider(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(2, 2, 2, 2);
    m_previous = new QPushButton(tr("上一页"), this);
    m_next = new QPushButton(tr("下一页"), this);
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    m_next->setFixedSize(50, 25);
    connect(m_previous, &QPushButton::clicked, this, &PageDivider::clickBtnPre);
    connect(m_next, &QPushButton::clicked, this, &PageDivider::clickBtnNext);
    // Comes after both buttons exist, since it uses them without a null check.
    applyStyle();
}

void PageDivider::applyStyle()
{
    m_previous->setFixedSize(50, 25);
    // The single arg fills %1 in all three rules. The folder is read at each call, so calling
    // again after g_styleDir changes reloads the pictures from the new one.
    const QString sheet = QStringLiteral("QPushButton{background-image:url(%1/1.png);font-style: italic}"
                                         "QPushButton:hover{background-image:url(%1/3.png);font-style: italic}"
                                         "QPushButton:open{background-image:url(%1/3.png);font-style: italic}")
                              .arg(g_styleDir);
    m_previous->setStyleSheet(sheet);
    m_next->setStyleSheet(sheet);
}

void PageDivider::setPreEnabled(bool enabled)
{
    m_previous->setEnabled(enabled);
}

void PageDivider::setNextEnabled(bool enabled)
{
    m_next->setEnabled(enabled);
}

// Being a public slot, it can also be called directly, and then signals even while the button is
// disabled.
void PageDivider::clickBtnPre()
{
    emit btnPreClicked();
}

void PageDivider::clickBtnNext()
{
    emit btnNextClicked();
}
