#include "view/ViewPaintTimer.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

ViewPaintTimer::ViewPaintTimer(QWidget* view) : m_view(view)
{
    m_next.setSingleShot(true);
    m_next.setTimerType(Qt::PreciseTimer);
    connect(&m_next, &QTimer::timeout, m_view, qOverload<>(&QWidget::update));
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

ViewPaintTimer::~ViewPaintTimer()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void ViewPaintTimer::frameBegins()
{
    m_frameStart = Clock::now();
}

void ViewPaintTimer::frameEnds()
{
    m_next.start(m_cadence.delayAfterFrame(m_frameStart, Clock::now()));
}

void ViewPaintTimer::keepUp()
{
    m_cadence.noteActivity(Clock::now());
    // A frame waiting at the idle pace comes now.
    if (m_next.isActive() && m_next.remainingTime() > int(PaintCadence::kActiveIntervalMs))
        m_next.start(0);
}

void ViewPaintTimer::setBusy(bool busy)
{
    m_cadence.setBusy(busy);
    if (busy)
        keepUp();
}

bool ViewPaintTimer::eventFilter(QObject* watched, QEvent* event)
{
    if (isInput(event->type()))
        keepUp();
    return QObject::eventFilter(watched, event);
}
