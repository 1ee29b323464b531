/*
 * Makes a label the source of a product drag. The label filters its own events to turn hover entry
 * into a signal, and a press packs m_info into mime data and runs the drag until it ends. The
 * drag's result then decides whether the label closes or shrinks.
 */
#include "app/MyLabel.h"

#include "app/GalleryDragPayload.h"

#include <QDrag>
#include <QEvent>
#include <QMimeData>
#include <QPixmap>

MyLabel::MyLabel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::OpenHandCursor);
    // Without this attribute Qt sends the widget no hover events, and the filter would have
    // nothing to report.
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
}

MyLabel::MyLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
}

QString MyLabel::productId() const
{
    // getValue is called on a copy because m_info is const inside this method.
    ObjectInfo record = m_info;
    return QString::fromStdString(record.getValue("ID"));
}

bool MyLabel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
        emit imageLabelHoverOrNot(true);
        return true;
    case QEvent::HoverLeave:
    // Swallowed without a signal, so QLabel doesn't handle them either.
    case QEvent::HoverMove:
        return true;
    default:
        return QLabel::eventFilter(watched, event);
    }
}

void MyLabel::mousePressEvent(QMouseEvent*)
{
    const QPixmap picture = pixmap();
    // Keeps the proportions: a 400 by 200 picture becomes 100 by 50.
    const QPixmap dragPicture =
        picture.isNull() ? QPixmap() : picture.scaled(100, 100, Qt::KeepAspectRatio, Qt::FastTransformation);

    auto* data = new QMimeData;
    data->setData(GalleryDragPayload::mimeType(), GalleryDragPayload::encode(m_info));
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data.
    drag->setMimeData(data);
    drag->setPixmap(dragPicture);

    // The drag starts at the press; a press without a move ends as "no drop".
    if (drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction) == Qt::MoveAction) {
        close();
    } else {
        // Reached on a copy and on no drop alike. The scaled picture replaces the label's own, so
        // the next drag starts from it.
        setFixedSize(25, 25);
        show();
        setPixmap(dragPicture);
    }
}
