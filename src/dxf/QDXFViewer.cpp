/*
 * Paints the plan underlay and turns mouse input into changes of it. The suffix of the underlay's
 * path picks one of two routes: a picture is placed by the scale and offset in the settings, while
 * the entities of a drawing each carry their own scale and view record, which panning and zooming
 * rewrite one by one. Every paint records the state it showed, and a timer started by painting
 * compares that record with the present state to catch changes made elsewhere.
 */
#include "dxf/QDXFViewer.h"

#include "dxf/DXFDocument.h"
#include "dxf/DXFLine.h"
#include "dxf/DXFMeta.h"
#include "dxf/DXFScreen.h"
#include "platform/PlanUnderlay.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDebug>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

QDXFViewer::QDXFViewer(QWidget* parent, PlanUnderlay* settings, DXFDocument* document)
    : QWidget(parent)
    , m_settings(settings)
    , m_document(document ? document : g_dxfDocument.get())
{
    // Scale, offset and hidden flag start afresh with each view, replacing what the settings held;
    // the path is left alone.
    PlanUnderlay* s = this->settings();
    s->setUnderlayScale(1.0);
    s->setUnderlayOffset(QPoint(200, 0));
    s->setUnderlayFlag(m_hidden);
    m_refresh = new QTimer(this);
    m_refresh->setInterval(refreshIntervalMs);
    connect(m_refresh, &QTimer::timeout, this, [this] {
        if (!isVisible())
            m_refresh->stop(); // the next paint starts it again
        else if (shownNow() != m_painted)
            update();
    });
}

QDXFViewer::~QDXFViewer() = default;

QDXFViewer::Shown QDXFViewer::shownNow() const
{
    const PlanUnderlay* s = settings();
    Shown shown;
    shown.path = s->getUnderlayPath();
    const QFileInfo file(shown.path);
    // For a missing file the size stays -1 and the time invalid, so a file that appears or
    // vanishes also counts as a change.
    if (file.exists()) {
        shown.fileSize = file.size();
        shown.fileModified = file.lastModified();
    }
    shown.scale = s->underlayScale();
    shown.offset = s->underlayOffset();
    shown.hidden = m_hidden;
    shown.drawingRevision = m_document->revision();
    shown.entityCount = m_document->getEntities().size();
    return shown;
}

PlanUnderlay* QDXFViewer::settings() const
{
    return m_settings ? m_settings : PlanUnderlay::currentOrStored();
}

QDXFViewer::UnderlayKind QDXFViewer::currentKind() const
{
    return classify(settings()->getUnderlayPath());
}

const QImage& QDXFViewer::picture(const Shown& shown)
{
    if (shown.path != m_picturePath || shown.fileModified != m_pictureModified || shown.fileSize != m_pictureSize) {
        // The key is stored before the read, so a file that fails to decode leaves a null image
        // and is not tried again at each paint, only once its path, time or size differs.
        m_picturePath = shown.path;
        m_pictureModified = shown.fileModified;
        m_pictureSize = shown.fileSize;
        QImageReader reader(shown.path);
        m_picture = reader.read();
    }
    return m_picture;
}

void QDXFViewer::paintEvent(QPaintEvent*)
{
    // Taken before drawing, so that the timer compares with the state this paint worked from.
    m_painted = shownNow();
    QPainter painter(this);
    const UnderlayKind kind = classify(m_painted.path);
    if (kind == UnderlayKind::Picture && !m_hidden) {
        const QImage& image = picture(m_painted);
        if (!image.isNull()) {
            double w = image.width();
            double h = image.height();
            // Pictures taller than 600 pixels are first brought to that height with their
            // proportions kept: 1200 x 1800 becomes 400 x 600, and a scale of 1.5 then shows it as
            // 600 x 900.
            if (h > 600) {
                w = w / h * 600;
                h = 600;
            }
            const int width = DXFScreen::toInt(w * m_painted.scale);
            const int height = DXFScreen::toInt(h * m_painted.scale);
            // The wheel can bring the scale to zero or below; nothing is drawn then.
            if (width > 0 && height > 0) {
                const QPoint offset = m_painted.offset;
                painter.drawImage(QRect(offset.x(), offset.y(), width, height), image);
            }
        }
    } else if (kind == UnderlayKind::Drawing && !m_hidden) {
        for (const auto& entity : m_document->getEntities())
            entity->paint(&painter);
    }
    // Keep looking for what others change.
    if (!m_refresh->isActive())
        m_refresh->start();
}

void QDXFViewer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_locked)
        return;
    const UnderlayKind kind = currentKind();
    const QPoint point = event->position().toPoint();
    if (kind == UnderlayKind::Drawing) {
        pickLine(point);
        m_lastPosition = point;
        m_pressed = true;
        update();
    } else if (kind == UnderlayKind::Picture) {
        m_lastPosition = point;
        m_pressed = true;
    }
}

// Toggles each line within 10 pixels of the point, then deselects everything but the last one hit
// in document order. Clicking a lone selected line therefore deselects it, and a click that hits
// nothing leaves the selection as it was.
void QDXFViewer::pickLine(QPoint point)
{
    auto& entities = m_document->getEntities();
    std::size_t lastHit = entities.size();
    for (std::size_t i = 0; i < entities.size(); ++i) {
        DXFMeta* entity = entities[i].get();
        int maxY = 0, minY = 0, minX = 0, maxX = 0;
        entity->getScreenBounds(maxY, minY, minX, maxX);
        // The distance below is to the endless line, so this box test is what confines a hit to
        // the entity's own area.
        if (point.x() < minX || point.x() > maxX || point.y() < minY || point.y() > maxY)
            continue;
        if (entity->getTypeName() != "LINE")
            continue;
        auto* line = dynamic_cast<DXFLine*>(entity);
        if (!line)
            continue;
        QPoint p1;
        QPoint p2;
        line->getScreenPoints(p1, p2);
        // Squared distance to the line through both ends, truncated; 128 bits hold the square
        // of the dot product for any pair of int points. Both ends on one pixel: the distance
        // to that pixel.
        const __int128 vx = static_cast<__int128>(point.x()) - p1.x();
        const __int128 vy = static_cast<__int128>(point.y()) - p1.y();
        const __int128 dx = static_cast<__int128>(p2.x()) - p1.x();
        const __int128 dy = static_cast<__int128>(p2.y()) - p1.y();
        const __int128 vv = vx * vx + vy * vy;
        const __int128 dd = dx * dx + dy * dy;
        const __int128 vd = vx * dx + vy * dy;
        // Pythagoras without a root: for a line from (0, 0) to (10, 0) and the point (4, 3), vv =
        // 25, vd = 40 and dd = 100, which gives 25 - 1600 / 100 = 9, the square of 3.
        const __int128 distance = dd == 0 ? vv : vv - (vd * vd) / dd;
        if (distance <= 100) {
            line->setSelected(!line->isSelected());
            lastHit = i;
        }
    }
    if (lastHit == entities.size())
        return;
    for (std::size_t i = 0; i < entities.size(); ++i) {
        if (i != lastHit)
            entities[i]->setSelected(false);
    }
}

void QDXFViewer::mouseReleaseEvent(QMouseEvent*) { m_pressed = false; }

void QDXFViewer::mouseMoveEvent(QMouseEvent* event)
{
    if (m_locked || m_hidden)
        return;
    const UnderlayKind kind = currentKind();
    const QPoint point = event->position().toPoint();
    if (kind == UnderlayKind::Drawing) {
        if (m_pressed) {
            const int dx = point.x() - m_lastPosition.x();
            const int dy = point.y() - m_lastPosition.y();
            for (const auto& entity : m_document->getEntities()) {
                const double scale = entity->getScale();
                // One drawing unit takes 20 pixels at scale 1. At scale 2, k is 1/40, so dragging
                // 40 pixels to the right lowers leftX by one unit.
                const double k = 1.0 / (scale * 20);
                DXFView view = entity->getViewRecord();
                view.leftX = view.leftX - dx * k;
                // Pixel y grows downward and drawing y upward, hence the opposite sign to leftX.
                view.bottomY = view.bottomY + dy * k;
                // The far edges are derived from the moved near ones and the widget's size, so the
                // window keeps matching the scale: 800 pixels at scale 2 span 20 units. Both near
                // edges must be updated first.
                view.topY = (view.bottom - view.top) / scale / 20 + view.bottomY;
                view.rightX = (view.right - view.left) / scale / 20 + view.leftX;
                entity->setViewRecord(view);
            }
            update();
        }
        // Moved on with every event, so the next step covers only the distance since this one.
        m_lastPosition = point;
    } else if (kind == UnderlayKind::Picture) {
        // No repaint is requested here; the refresh timer finds the changed offset through
        // shownNow().
        settings()->setUnderlayOffset(settings()->underlayOffset() + (point - m_lastPosition));
        m_lastPosition = point;
    }
}

void QDXFViewer::wheelEvent(QWheelEvent* event)
{
    if (m_locked || m_hidden)
        return;
    const UnderlayKind kind = currentKind();
    const int delta = event->angleDelta().y();
    if (kind == UnderlayKind::Drawing) {
        for (const auto& entity : m_document->getEntities()) {
            const double scale = entity->getScale();
            // Zoom steps multiply, so one step up and one down cancel out apart from rounding.
            entity->setScale(delta > 0 ? scale * 1.5 : scale / 1.5);
        }
        update();
    } else if (kind == UnderlayKind::Picture) {
        // Picture steps add instead. Growth stops once the scale is above 20, and a downward step
        // from below zero returns to 1: 0.04 goes to -0.016, then to 1.
        double s = settings()->underlayScale();
        if (delta > 0) {
            if (s <= 20)
                s += 0.056;
        } else if (s >= 0) {
            s -= 0.056;
        } else {
            s = 1;
        }
        settings()->setUnderlayScale(s);
    }
}

void QDXFViewer::contextMenuEvent(QContextMenuEvent*)
{
    // The menu opened last may still be on the stack of a nested event loop: let it go once
    // control is back in the main loop.
    if (m_menu)
        m_menu->deleteLater();
    // Built anew each time because the captions depend on the current flags. exec() blocks until
    // the menu closes, and the chosen slot runs meanwhile.
    m_menu = new QMenu(this);
    QAction* hide = m_menu->addAction(m_hidden ? tr("显示") : tr("隐藏"));
    QAction* lockAction = m_menu->addAction(m_locked ? tr("解锁") : tr("锁定"));
    connect(hide, &QAction::triggered, this, &QDXFViewer::showHide);
    connect(lockAction, &QAction::triggered, this, &QDXFViewer::lock);
    m_menu->exec(QCursor::pos());
}

void QDXFViewer::showHide(bool)
{
    m_hidden = !m_hidden;
    // Painting goes by m_hidden; the settings get a copy for their other readers.
    settings()->setUnderlayFlag(m_hidden);
    qDebug() << (m_hidden ? tr("隐藏状态") : tr("显示状态"));
    update();
}

void QDXFViewer::lock(bool)
{
    // The lock stops presses, moves and the wheel, but not the context menu, which is the way to
    // unlock again.
    m_locked = !m_locked;
    qDebug() << (m_locked ? tr("锁定中") : tr("解锁状态"));
}
