#pragma once
#include "platform/PlanUnderlay.h"

#include <QDateTime>
#include <QImage>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstddef>

class DXFDocument;
class QTimer;

// The plan view that shows the plan underlay: a picture (suffix "png", "jpg" or "bmp") or a DXF
// drawing (suffix "dxf") whose entities the document holds. The left button pans, the wheel
// zooms, a left click picks a line of the drawing, and the context menu hides or shows the
// underlay and locks or unlocks it. GUI thread only.
class QDXFViewer : public QWidget
{
    Q_OBJECT

public:
    using UnderlayKind = PlanUnderlay::Kind;

    // settings: where the underlay's path, scale, offset and hidden flag live (null: the
    // installed underlay, PlanUnderlay::currentOrStored(), looked up at every use); document: the
    // drawing (null: the program's one document).
    explicit QDXFViewer(QWidget* parent = nullptr, PlanUnderlay* settings = nullptr,
                        DXFDocument* document = nullptr);
    ~QDXFViewer() override;

    // What the file at the path is shown as (PlanUnderlay::kindOf).
    static UnderlayKind classify(const QString& path) { return PlanUnderlay::kindOf(path); }

    bool isPressed() const { return m_pressed; }
    bool isLocked() const { return m_locked; }
    bool isUnderlayHidden() const { return m_hidden; }
    // The context menu opened last (null before the first).
    QMenu* lastMenu() const { return m_menu; }

    // How often the view looks, while shown, whether what it painted has changed without it
    // being told (the underlay settings, the picture file, the drawing); only then it repaints.
    static constexpr int refreshIntervalMs = 100;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void showHide(bool);
    void lock(bool);

private:
    // What a paint shows that others may change without telling the view.
    struct Shown {
        QString path;
        qint64 fileSize = -1;
        QDateTime fileModified;
        double scale = 0.0;
        QPoint offset;
        bool hidden = false;
        unsigned long drawingRevision = 0;
        std::size_t entityCount = 0;
        bool operator==(const Shown& o) const
        {
            return path == o.path && fileSize == o.fileSize && fileModified == o.fileModified &&
                   scale == o.scale && offset == o.offset && hidden == o.hidden &&
                   drawingRevision == o.drawingRevision && entityCount == o.entityCount;
        }
        bool operator!=(const Shown& o) const { return !(*this == o); }
    };
    Shown shownNow() const;

    PlanUnderlay* settings() const;
    UnderlayKind currentKind() const;
    void pickLine(QPoint point);
    // The picture of the underlay file, read again when the file or its time stamp changes.
    const QImage& picture(const Shown& shown);

    PlanUnderlay* m_settings;
    DXFDocument* m_document;
    bool m_pressed = false;
    bool m_locked = false;
    bool m_hidden = false;
    QPoint m_lastPosition;
    QPointer<QMenu> m_menu;
    QTimer* m_refresh = nullptr;
    // What the last paint showed.
    Shown m_painted;

    QString m_picturePath;
    QDateTime m_pictureModified;
    qint64 m_pictureSize = -1;
    QImage m_picture;
};
