#pragma once
#include "platform/FrameRequests.h"
#include "view/PaintCadence.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>

class QWidget;

// Asks the 3D view for its frames when the PaintCadence says one is due: the view reports each
// frame's start and end; input anywhere in the application (seen through an application event
// filter) and frame requests from any thread (FrameRequests, installed while this object lives)
// bring the next frame. When nothing changes no timer runs and nothing is painted.
// GUI thread only, apart from the frame requests.
class ViewPaintTimer : public QObject
{
    Q_OBJECT

public:
    // Whether something on screen moves on its own, asked after every frame.
    using MovingQuery = std::function<bool()>;

    // view (not owned) gets update() when its next frame is due.
    explicit ViewPaintTimer(QWidget* view, MovingQuery moving = nullptr);
    ~ViewPaintTimer() override;

    void frameBegins();
    void frameEnds();
    // Follows changes closely for a moment, as after input.
    void keepUp();
    // Follows changes closely until set back (work on the design under way).
    void setBusy(bool busy);
    // Something shown changed: one frame more (GUI thread; other threads use FrameRequests).
    void requestFrame();
    // Whether a frame is on its way: the timer runs, the view was asked to paint and has not
    // begun, or a request waits for this thread.
    bool frameScheduled() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // A request from another thread, arrived on this one.
    void takeQueuedRequest();
    // The next frame is due now.
    void askForFrame();

private:
    // Starts the timer for the next due frame, unless it already fires as early.
    void schedule();
    bool moving() const;

    QWidget* m_view;
    MovingQuery m_moving;
    QTimer m_next;
    PaintCadence m_cadence;
    std::atomic<bool> m_requestQueued{false};
    bool m_updateAsked = false;
    FrameRequests::Scope m_requests;
};
