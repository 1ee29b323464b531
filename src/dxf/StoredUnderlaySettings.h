/*
 * Keeps the underlay's path, scale, offset and hidden flag in plain members, without telling
 * anyone of a change.
 */
#pragma once
#include "dxf/UnderlaySettings.h"

// Settings that only store their values.
class StoredUnderlaySettings : public UnderlaySettings
{
public:
    void setUnderlayPath(const QString& path) { m_path = path; }
    // An unset or empty path reads as a single space, so callers do not get an empty string.
    QString getUnderlayPath() const override { return m_path.isEmpty() ? QStringLiteral(" ") : m_path; }
    double underlayScale() const override { return m_scale; }
    void setUnderlayScale(double scale) override { m_scale = scale; }
    QPoint underlayOffset() const override { return m_offset; }
    void setUnderlayOffset(QPoint offset) override { m_offset = offset; }
    bool underlayFlag() const override { return m_hidden; }
    void setUnderlayFlag(bool hidden) override { m_hidden = hidden; }

private:
    QString m_path;
    // Stays 0 until a scale is set, and a picture drawn at that scale has no size.
    double m_scale = 0.0;
    QPoint m_offset;
    bool m_hidden = false;
};
