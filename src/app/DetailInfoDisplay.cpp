/*
 * Shows a product record as a picture and rows of key and value labels. Both ways of filling the
 * panel go through fill, which differs only by the look it is given. The panel keeps its labels in
 * two aligned lists and deletes them itself, then its layouts. Whether a layout has a parent tells
 * the code if it has been placed yet.
 */
#include "app/DetailInfoDisplay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include <string>

DetailInfoDisplay::DetailInfoDisplay(QWidget* parent) : QWidget(parent)
{
    setStyleSheet(QStringLiteral("background-color:#ffdafa;position: relative;"));
    m_mainColumn = new QVBoxLayout(this);
    // Unlike the main column, this layout and the row start without a parent; fill and newRow test
    // for that.
    m_valuesColumn = new QVBoxLayout;
    m_row = new QHBoxLayout;
}

DetailInfoDisplay::DetailInfoDisplay(QWidget* parent, const ObjectInfo& record) : QWidget(parent)
{
    setStyleSheet(QStringLiteral("background-color:qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,\n"
                                 "    stop: 0 #eeefee, stop: 1 #f2f8dd);"));
    m_mainColumn = new QVBoxLayout(this);
    m_mainColumn->setSpacing(0);
    m_mainColumn->setContentsMargins(0, 0, 0, 0);
    m_mainColumn->setAlignment(Qt::AlignHCenter);
    m_valuesColumn = new QVBoxLayout;
    m_valuesColumn->setSpacing(5);
    m_valuesColumn->setContentsMargins(0, 0, 0, 0);
    // The two flags are value wrapping, then row margin.
    fill(record, {"QFrame {border: 2px solid green;border-radius: 4px;padding: 5px;}", true, true});
}

DetailInfoDisplay::~DetailInfoDisplay()
{
    // The key list holds a null for a picture, and deleting null does nothing. A label deleted
    // here leaves its parent's child list, so the base destructor does not delete it again.
    for (QLabel* label : m_keyLabels)
        delete label;
    for (QLabel* label : m_valueLabels)
        delete label;
    m_keyLabels.clear();
    m_valueLabels.clear();
    // Each layout leaves its parent layout as it goes; the rows before the last one go with
    // the values column.
    delete m_row;
    delete m_valuesColumn;
    delete m_mainColumn;
}

void DetailInfoDisplay::setInfo(const ObjectInfo& record)
{
    fill(record, {"QFrame {border: 2px solid black;border-radius: 4px;padding: 4px;}", false, false});
}

QHBoxLayout* DetailInfoDisplay::newRow()
{
    // The empty panel's first row was never placed: nothing else would free it.
    if (m_row && !m_row->parent())
        delete m_row;
    m_row = new QHBoxLayout;
    return m_row;
}

void DetailInfoDisplay::fill(const ObjectInfo& record, const Look& look)
{
    m_info = record;
    for (const std::string& key : m_info.keys()) {
        const QString value = QString::fromStdString(m_info.getValue(key));
        if (key == "图片路径") {
            auto* picture = new QLabel(this);
            picture->setFixedSize(180, 160);
            picture->setScaledContents(true);
            picture->setStyleSheet(QLatin1String(look.pictureSheet));
            picture->setPixmap(QPixmap(value));
            // On the first filling the values column is not yet in the main column, so the picture
            // lands above the rows wherever its key comes in the record.
            m_mainColumn->addWidget(picture);
            // The null keeps both lists at the same index; a skipped key adds to neither.
            m_keyLabels.append(nullptr);
            m_valueLabels.append(picture);
        } else if (key == "文件路径") {
            continue;
        } else {
            QHBoxLayout* row = newRow();
            if (look.rowMargin)
                row->setContentsMargins(5, 5, 5, 5);
            auto* keyLabel = new QLabel(QString::fromStdString(key), this);
            auto* valueLabel = new QLabel(value, this);
            if (look.valueWraps) {
                valueLabel->setAlignment(Qt::AlignLeft);
                valueLabel->setWordWrap(true);
            }
            row->addWidget(keyLabel);
            row->addWidget(valueLabel);
            // Adding the row gives it a parent, so the next newRow call leaves it alone.
            m_valuesColumn->addLayout(row);
            m_keyLabels.append(keyLabel);
            m_valueLabels.append(valueLabel);
        }
    }
    // A second filling adds its rows to the column already placed.
    if (!m_valuesColumn->parent()) {
        // This sets the column's parent, so the block runs once: a layout that has a parent cannot
        // be added again, and a second stretch would share the free space.
        m_mainColumn->addLayout(m_valuesColumn);
        m_mainColumn->addStretch();
    }
}
