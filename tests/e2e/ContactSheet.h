/*
 * Keeps labelled screenshots in the order they are added and paints them only when a sheet is
 * asked for, so one can be composed again after more steps.
 */
#pragma once
// One picture of a run's steps: each step's screenshot scaled down, labelled, in a grid.
#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

class ContactSheet
{
public:
    void add(const QString& label, const QImage& shot) { m_steps.append({label, shot}); }
    int size() const { return int(m_steps.size()); }

    // `columns` must be at least 1: the row count divides by it.
    QImage compose(int columns = 4, int cellWidth = 400) const
    {
        if (m_steps.isEmpty())
            return QImage();
        const int cellHeight = cellWidth * 10 / 16;
        const int labelHeight = 26;
        // Rounded up so a part-filled last row has room: 5 steps in 4 columns take 2 rows.
        const int rows = (int(m_steps.size()) + columns - 1) / columns;
        QImage sheet(columns * cellWidth, rows * (cellHeight + labelHeight), QImage::Format_RGB32);
        sheet.fill(QColor(40, 40, 40));
        QPainter painter(&sheet);
        QFont font = painter.font();
        font.setPixelSize(15);
        painter.setFont(font);
        for (int i = 0; i < m_steps.size(); ++i) {
            // With the defaults, index 5 falls in column 1, row 1: x = 400, y = 250 + 26 = 276.
            const int x = (i % columns) * cellWidth, y = (i / columns) * (cellHeight + labelHeight);
            const QImage& shot = m_steps[i].shot;
            // A null screenshot leaves its cell dark but keeps its label and number, so later
            // steps stay in place.
            if (!shot.isNull())
                painter.drawImage(QRect(x + 2, y + labelHeight, cellWidth - 4, cellHeight - 2),
                                  shot.scaled(cellWidth - 4, cellHeight - 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            painter.setPen(Qt::white);
            painter.drawText(QRect(x + 6, y, cellWidth - 12, labelHeight), Qt::AlignVCenter | Qt::AlignLeft,
                             QStringLiteral("%1. %2").arg(i + 1).arg(m_steps[i].label));
        }
        painter.end();
        return sheet;
    }

private:
    struct Step
    {
        QString label;
        QImage shot;
    };
    QList<Step> m_steps;
};
