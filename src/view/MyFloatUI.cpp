/*
 * Shows a strip of small buttons over the view and turns each click into a signal. Every click
 * slot stores its own number in lastButton before it emits, so a directly connected receiver can
 * already read which button was pressed. The number stays until the next click.
 */
#include "view/MyFloatUI.h"

#include "view/FloatButton.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

QPushButton* makeHiddenButton(QWidget* panel, const QString& text)
{
    auto* button = new QPushButton(text, panel);
    button->setToolTip(text);
    button->setFixedSize(20, 20);
    button->setVisible(false);
    return button;
}

} // namespace

MyFloatUI::MyFloatUI(QWidget* parent) : QFrame(parent)
{
    auto* layout = new QHBoxLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    // These three are connected but hidden and not in the layout. Showing one without placing it
    // would put it at the panel's top left corner, over the copy button.
    infoBtn = makeHiddenButton(this, tr("信息"));
    translationBtn = makeHiddenButton(this, tr("平移"));
    rotateBtn = makeHiddenButton(this, tr("旋转"));
    connect(infoBtn, &QPushButton::clicked, this, &MyFloatUI::clickInfo);
    connect(translationBtn, &QPushButton::clicked, this, &MyFloatUI::clickTranslation);
    connect(rotateBtn, &QPushButton::clicked, this, &MyFloatUI::clickRotate);

    copyBtn = makeFloatButton(this, tr("复制"), 3);
    deleteBtn = makeFloatButton(this, tr("删除"), 4);
    cancelBtn = makeFloatButton(this, tr("关闭"), 2);
    layout->addWidget(copyBtn);
    layout->addWidget(deleteBtn);
    layout->addWidget(cancelBtn);
    setLayout(layout);
    connect(copyBtn, &QPushButton::clicked, this, &MyFloatUI::clickCopy);
    connect(deleteBtn, &QPushButton::clicked, this, &MyFloatUI::clickDelete);
    connect(cancelBtn, &QPushButton::clicked, this, &MyFloatUI::clickCancel);
    // 0 means nothing has been clicked yet; the slots store 1 to 7.
    lastButton = 0;
}

void MyFloatUI::setPosition(int x, int y)
{
    // 80 wide although three 20-pixel buttons show: the width the view has always used.
    setGeometry(x, y, 80, 20);
}

void MyFloatUI::clickInfo()
{
    lastButton = 1;
    emit infoClicked();
}

void MyFloatUI::clickTranslation()
{
    lastButton = 2;
    emit translationClicked();
}

void MyFloatUI::clickRotate()
{
    lastButton = 3;
    emit rotateClicked();
}

void MyFloatUI::clickCopy()
{
    lastButton = 4;
    emit copyClicked();
}

void MyFloatUI::clickDelete()
{
    lastButton = 5;
    emit deleteClicked();
}

// Only reports the click: closing or hiding the panel is left to the receiver.
void MyFloatUI::clickCancel()
{
    lastButton = 6;
    emit cancelClicked();
}

void MyFloatUI::clickParaSetting()
{
    lastButton = 7;
    emit paraSettingClicked();
}
