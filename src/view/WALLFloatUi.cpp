/*
 * Wraps one button in a frame; its click runs clickDelete, which emits deleteClicked and leaves
 * the deleting to the receiver.
 */
#include "view/WALLFloatUi.h"

#include "view/FloatButton.h"

#include <QHBoxLayout>
#include <QPushButton>

WALLFloatUi::WALLFloatUi(QWidget* parent) : QFrame(parent)
{
    auto* layout = new QHBoxLayout;
    layout->setSpacing(0);
    // Margins would take room from the 40 x 20 panel.
    layout->setContentsMargins(0, 0, 0, 0);
    deleteBtn = makeFloatButton(this, tr("删除"), 4, QStringLiteral("\t\t\t\t\t\t\t\t  "));
    layout->addWidget(deleteBtn);
    setLayout(layout);
    connect(deleteBtn, &QPushButton::clicked, this, &WALLFloatUi::clickDelete);
}

void WALLFloatUi::setPosition(int x, int y)
{
    setGeometry(x, y, 40, 20);
}

void WALLFloatUi::clickDelete()
{
    emit deleteClicked();
}
