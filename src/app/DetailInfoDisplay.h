#pragma once
#include "records/ObjectInfo.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The gallery's detail panel: a product's picture above one row per property.
class DetailInfoDisplay : public QWidget
{
    Q_OBJECT

public:
    // An empty panel; setInfo fills it.
    explicit DetailInfoDisplay(QWidget* parent);
    DetailInfoDisplay(QWidget* parent, const ObjectInfo& record);
    ~DetailInfoDisplay() override;

    void setInfo(const ObjectInfo& record);

    // Index-aligned: the key label (null for the picture) and the value label (the picture
    // label for the picture) of each shown key.
    const QList<QLabel*>& keyLabels() const { return m_keyLabels; }
    const QList<QLabel*>& valueLabels() const { return m_valueLabels; }

private:
    struct Look
    {
        const char* pictureSheet;
        bool valueWraps;      // value labels left-aligned and word-wrapped
        bool rowMargin;       // rows with a margin of 5
    };
    void fill(const ObjectInfo& record, const Look& look);
    // A new property row; the previous one stays in the values column.
    QHBoxLayout* newRow();

    ObjectInfo m_info;
    QList<QLabel*> m_keyLabels;
    QList<QLabel*> m_valueLabels;
    QVBoxLayout* m_mainColumn = nullptr;
    QVBoxLayout* m_valuesColumn = nullptr;
    QHBoxLayout* m_row = nullptr;
};
