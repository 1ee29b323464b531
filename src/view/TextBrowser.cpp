/*
 * Emits left presses as a signal, then accepts each press so it stops here.
 */
#include "view/TextBrowser.h"

#include <QMouseEvent>

TextBrowser::TextBrowser(QWidget* parent) : QTextBrowser(parent) {}

void TextBrowser::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit textBrowserPressEvent(event);
    event->accept();
}
