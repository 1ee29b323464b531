/*
 * Builds a strip of three picture buttons and passes each click on as a signal of its own. The
 * private slots only relay, so whoever connects to the strip's signals decides what copying,
 * deleting or closing does.
 */
#include "view/DoorWindowFloatUI.h"

#include "view/FloatButton.h"

#include <QHBoxLayout>
#include <QPushButton>

DoorWindowFloatUI::DoorWindowFloatUI(QWidget* parent) : QFrame(parent)
{
    auto* layout = new QHBoxLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    copyBtn = makeFloatButton(this, tr("复制"), 3);
    delBtn = makeFloatButton(this, tr("删除"), 4);
    closeBtn = makeFloatButton(this, tr("关闭"), 2);
    layout->addWidget(copyBtn);
    layout->addWidget(delBtn);
    layout->addWidget(closeBtn);
    setLayout(layout);
    connect(copyBtn, &QPushButton::clicked, this, &DoorWindowFloatUI::clickCopyBtn);
    connect(delBtn, &QPushButton::clicked, this, &DoorWindowFloatUI::clickDelBtn);
    connect(closeBtn, &QPushButton::clicked, this, &DoorWindowFloatUI::clickCloseBtn);
}

void DoorWindowFloatUI::setPosition(int x, int y)
{
    // The size is that of three 20 x 20 buttons side by side, with no spacing or margins.
    setGeometry(x, y, 60, 20);
}

void DoorWindowFloatUI::clickCopyBtn()
{
    emit copyBtnClicked();
}

void DoorWindowFloatUI::clickDelBtn()
{
    emit delBtnClicked();
}

void DoorWindowFloatUI::clickCloseBtn()
{
    emit closeBtnClicked();
}
