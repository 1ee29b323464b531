/*
 * Filters the button's own events, with hover events switched on, and answers the pointer's entry
 * by sending the stored page path.
 */
#include "app/MyPushButton.h"

#include <QEvent>

MyPushButton::MyPushButton(QWidget* parent) : QPushButton(parent)
{
    setAttribute(Qt::WA_Hover, true);
    installEventFilter(this);
}

bool MyPushButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::HoverEnter) {
        emit showHtml(m_htmlPage, true);
        return true;
    }
    return QPushButton::eventFilter(watched, event);
}
