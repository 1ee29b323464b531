#pragma once
#include "records/ObjectInfo.h"

#include <QLabel>

// A gallery thumbnail: carries its product's record, reports the pointer entering it and
// starts a drag of the product as soon as it is pressed.
class MyLabel : public QLabel
{
    Q_OBJECT

public:
    explicit MyLabel(QWidget* parent = nullptr);
    MyLabel(const QString& text, QWidget* parent = nullptr);

    void setInfo(const ObjectInfo& record) { m_info = record; }
    ObjectInfo info() const { return m_info; }
    // The record's "ID"; empty without one.
    QString productId() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // Sent with true when the pointer enters the thumbnail; leaving sends nothing.
    void imageLabelHoverOrNot(bool hover);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    ObjectInfo m_info;
};
