/*
 * Paces the view's repaints with a single-shot timer. Input, busy work and frame requests are
 * noted in m_cadence, and schedule() asks it how long to wait; when the timer fires, askForFrame()
 * calls update() on the view. frameBegins() and frameEnds() belong around each paint: the first
 * clears the pending mark, the second schedules the next frame if one is due.
 */
#include "view/ViewPaintTimer.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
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

ViewPaintTimer::ViewPaintTimer(QWidget* view, MovingQuery moving)
    : m_view(view), m_moving(std::move(moving)), m_requests([this] {
          if (QThread::currentThread() == thread()) {
              requestFrame();
              return;
          }
          // Many requests from a loader thread make one queued call.
          if (!m_requestQueued.exchange(true))
              QMetaObject::invokeMethod(this, "takeQueuedRequest", Qt::QueuedConnection);
      })
{
    m_next.setSingleShot(true);
    m_next.setTimerType(Qt::PreciseTimer);
    connect(&m_next, &QTimer::timeout, this, &ViewPaintTimer::askForFrame);
    // A filter on the application sees input for other widgets too, not just the view.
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
    m_updateAsked = false;
    m_cadence.frameBegins(Clock::now());
}

void ViewPaintTimer::askForFrame()
{
    m_updateAsked = true;
    m_view->update();
}

void ViewPaintTimer::frameEnds()
{
    schedule();
}

void ViewPaintTimer::keepUp()
{
    m_cadence.noteActivity(Clock::now());
    schedule();
}

void ViewPaintTimer::setBusy(bool busy)
{
    m_cadence.setBusy(busy);
    if (busy)
        keepUp();
}

void ViewPaintTimer::requestFrame()
{
    m_cadence.requestFrame();
    schedule();
}

bool ViewPaintTimer::frameScheduled() const
{
    // A frame can be waiting at three stages: a queued call, a running timer, or an update the
    // view has not painted yet.
    return m_next.isActive() || m_updateAsked || m_requestQueued.load();
}

void ViewPaintTimer::takeQueuedRequest()
{
    // Cleared before the request is handled, so one arriving meanwhile queues a new call instead
    // of being lost.
    m_requestQueued.store(false);
    requestFrame();
}

bool ViewPaintTimer::moving() const
{
    return m_moving && m_moving();
}

void ViewPaintTimer::schedule()
{
    const int delay = m_cadence.nextFrameDelay(Clock::now(), moving());
    if (delay == PaintCadence::kNoFrame)
        return;
    // A timer that fires soon enough is kept: with 5 ms left, a delay of 16 changes nothing, while
    // a delay of 2 restarts it. Frames can thus be brought forward but not pushed back.
    if (m_next.isActive() && m_next.remainingTime() <= delay)
        return;
    m_next.start(delay);
}

bool ViewPaintTimer::eventFilter(QObject* watched, QEvent* event)
{
    if (isInput(event->type()))
        keepUp();
    // The base returns false, so the event still reaches its receiver.
    return QObject::eventFilter(watched, event);
}
