#include "app/RightWidget.h"

#include "app/CurrentFurniture.h"

RightWidget::RightWidget(QWidget* parent) : QFrame(parent)
{
    setFixedWidth(200);
}

void RightWidget::DisplayFurnitureInfo(CFurniture* pFur)
{
    g_currentFurniture = pFur;
}
