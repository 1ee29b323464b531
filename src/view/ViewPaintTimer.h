#pragma once
#include "view/PaintCadence.h"

#include <QObject>
#include <QTimer>

#include <cstdint>

class QWidget;

// Asks the 3D view for its frames at the PaintCadence's pace: the view reports each frame's
// start and end, and input anywhere in the application (seen through an application event
// filter) brings the next frame forward. GUI thread only.
class ViewPaintTimer : public QObject
{
    Q_OBJECT

public:
    // view (not owned) gets update() when its next frame is due.
    explicit ViewPaintTimer(QWidget* view);
    ~ViewPaintTimer() override;

    void frameBegins();
    void frameEnds();
    // Follows changes closely for a moment, as after input.
    void keepUp();
    // Follows changes closely until set back (work on the design under way).
    void setBusy(bool busy);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_view;
    QTimer m_next;
    PaintCadence m_cadence;
    std::uint32_t m_frameStart = 0;
};
