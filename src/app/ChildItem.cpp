/*
 * Builds a thumbnail cell around one fixed-size label and passes that label's hover signal on,
 * adding the product name, the label itself and its product id.
 */
#include "app/ChildItem.h"

#include "app/MyLabel.h"

#include <QPixmap>
#include <QVBoxLayout>

ChildItem::ChildItem(QWidget* parent, const QString& picturePath, const QString& productName,
                     const ObjectInfo& record)
    : QWidget(parent), m_picturePath(picturePath), m_productName(productName)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(2, 2, 2, 2);

    m_label = new MyLabel(this);
    m_label->setScaledContents(true);
    m_label->setInfo(record);
    m_label->setFixedSize(80, 80);
    // A path that names no readable picture leaves the thumbnail empty.
    const QPixmap picture(picturePath);
    // Scaling keeps the proportions, so a 160 × 80 picture becomes an 80 × 40 pixmap.
    if (!picture.isNull())
        m_label->setPixmap(picture.scaled(80, 80, Qt::KeepAspectRatio, Qt::FastTransformation));
    layout->addWidget(m_label);

    connect(m_label, &MyLabel::imageLabelHoverOrNot, this, &ChildItem::clickImageLabel);
}

void ChildItem::highlight()
{
    // This replaces the label's whole style sheet, which is why unhighlight can remove the frame
    // by setting an empty one.
    m_label->setStyleSheet(QStringLiteral("QFrame {border: 2px solid #c8e463;border-radius: 4px;padding: 2px;}"));
}

void ChildItem::unhighlight()
{
    m_label->setStyleSheet(QString());
}

void ChildItem::clickImageLabel(bool hover)
{
    emit imageLabelClickedInChildItem(m_productName, hover, m_label, m_label->productId());
}
