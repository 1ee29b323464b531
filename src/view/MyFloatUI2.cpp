/*
 * Builds a bare row of small text buttons and passes each button's Qt signal on as a signal of the
 * panel, so that a listener connects to the panel and not to its buttons. The constructor chosen
 * decides which buttons exist; the pointers of the others stay null.
 */
#include "view/MyFloatUI2.h"

#include "view/FloatButton.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

QHBoxLayout* tightRow()
{
    // Made without a parent: setLayout() in the constructors hands it to the panel, which then
    // owns it.
    auto* layout = new QHBoxLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

MyFloatUI2::MyFloatUI2(QWidget* parent) : QFrame(parent)
{
    QHBoxLayout* layout = tightRow();
    finishBtn = makeFloatButton(this, tr("确定"), 1);
    cancelBtn = makeFloatButton(this, tr("取消"), 2);
    layout->addWidget(finishBtn);
    layout->addWidget(cancelBtn);
    setLayout(layout);
    // On release: the press that started on the button does not end the drawing yet.
    connect(finishBtn, &QPushButton::released, this, &MyFloatUI2::clickFinishBtn);
    connect(cancelBtn, &QPushButton::released, this, &MyFloatUI2::clickcancelBtn);
}

MyFloatUI2::MyFloatUI2(int, int, QWidget* parent) : QFrame(parent)
{
    QHBoxLayout* layout = tightRow();
    deleteBtn = makeFloatButton(this, tr("删除"), 4);
    layout->addWidget(deleteBtn);
    setLayout(layout);
    connect(deleteBtn, &QPushButton::clicked, this, &MyFloatUI2::clickDelete);
}

void MyFloatUI2::setPosition(int x, int y)
{
    setGeometry(x, y, 40, 20);
}

void MyFloatUI2::clickFinishBtn()
{
    emit finishBtnClicked();
}

void MyFloatUI2::clickcancelBtn()
{
    emit cancelBtnClicked();
}

void MyFloatUI2::clickDelete()
{
    emit deleteClicked();
}
