/*
 * Keeps an underlay's path, scale, offset and flag as plain values that the setters overwrite
 * unchecked.
 */
#pragma once
#include "platform/PlanUnderlay.h"

// An underlay that only stores its values and has no DXF entities to paint.
class StoredPlanUnderlay : public PlanUnderlay
{
public:
    void setUnderlayPath(const QString& path) { m_path = path; }
    // An empty path reads as one space, so a caller cannot detect a missing path with isEmpty().
    QString getUnderlayPath() const override { return m_path.isEmpty() ? QStringLiteral(" ") : m_path; }
    double underlayScale() const override { return m_scale; }
    void setUnderlayScale(double scale) override { m_scale = scale; }
    QPoint underlayOffset() const override { return m_offset; }
    void setUnderlayOffset(QPoint offset) override { m_offset = offset; }
    bool underlayFlag() const override { return m_hidden; }
    void setUnderlayFlag(bool hidden) override { m_hidden = hidden; }
    void paintDxfUnderlay(QPainter*) const override {}

private:
    QString m_path;
    // Reads as 0.0 until a scale is set, so dividing by it needs a set scale.
    double m_scale = 0.0;
    QPoint m_offset;
    bool m_hidden = false;
};
