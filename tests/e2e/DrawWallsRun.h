#pragma once
// A person drawing walls in the running program, read back through its debug log.
#include "ProgramRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <cmath>
#include <vector>


// Screen pixels to plan centimetres, found from two probe walls: plan = a + s * pixel.
struct PlanMapping
{
    double ax = 0, sx = 1, ay = 0, sy = 1;
    QPoint toScreen(double px, double py) const
    {
        return QPoint(int(std::lround((px - ax) / sx)), int(std::lround((py - ay) / sy)));
    }
};

// One "wall added" line of the program's debug log.
struct AddedWall
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int walls = 0, rooms = 0, floors = 0, ceilings = 0;
};

// A person drawing walls in the running program: B, then strokes in the plan view with
// the mouse, read back through the debug log.
class DrawWallsRun
{
public:
    explicit DrawWallsRun(ProgramRun& program) : m_program(program) {}

    QString log() const { return m_program.debugLog(); }

    std::vector<AddedWall> addedWalls() const
    {
        static const QRegularExpression line(QStringLiteral(
            "wall added from \\((-?\\d+), (-?\\d+)\\) to \\((-?\\d+), (-?\\d+)\\); (\\d+) walls, (\\d+) rooms, "
            "(\\d+) floors, (\\d+) ceilings"));
        std::vector<AddedWall> found;
        for (auto it = line.globalMatch(log()); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            AddedWall w;
            w.x1 = m.captured(1).toInt();
            w.y1 = m.captured(2).toInt();
            w.x2 = m.captured(3).toInt();
            w.y2 = m.captured(4).toInt();
            w.walls = m.captured(5).toInt();
            w.rooms = m.captured(6).toInt();
            w.floors = m.captured(7).toInt();
            w.ceilings = m.captured(8).toInt();
            found.push_back(w);
        }
        return found;
    }

    // Waits until the log holds `count` lines with `text`.
    bool waitForLog(const QString& text, int count, int timeoutMs = 60000) const
    {
        return m_program.waitForLog(text, count, timeoutMs);
    }

    // The program takes the pointer's moves, presses and releases in the order they happen,
    // however busy it is: nothing waits for it between them. Only a press soon after a
    // release in the same place would make a double click (the X server's times, not the
    // program's, decide that), so each press comes a double-click interval after the last
    // release: a part of the input, the same on any machine.
    static constexpr int kPastDoubleClickMs = 600;

    // Moves the pointer (returns once the X server has moved it).
    void move(QPoint p) const { xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), num(p.x()), num(p.y())}); }
    void click(QPoint p) const
    {
        move(p);
        QThread::msleep(kPastDoubleClickMs);
        xdo({QStringLiteral("click"), QStringLiteral("1")});
    }

    // Rests on `from` (the hover snaps), presses, drags through the middle to `to`.
    void pressAndDrag(QPoint from, QPoint to) const
    {
        move(from);
        QThread::msleep(kPastDoubleClickMs);
        xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
        move((from + to) / 2);
        move(to);
    }
    void releaseButton() const { xdo({QStringLiteral("mouseup"), QStringLiteral("1")}); }

    // One wall: the log has one more "wall added" line afterwards (or the time ran out).
    bool stroke(QPoint from, QPoint to) const
    {
        const int before = log().count(QStringLiteral("wall added"));
        pressAndDrag(from, to);
        releaseButton();
        return waitForLog(QStringLiteral("wall added"), before + 1);
    }

    // The wall-drawing panel beside the release point: finish is its first button, cancel
    // its second (each 20 wide, the panel 10 right and 4 below the point).
    static QPoint finishButton(QPoint release) { return release + QPoint(20, 14); }
    static QPoint cancelButton(QPoint release) { return release + QPoint(40, 14); }

    // With drawing on, two probe walls near `origin` (the window's top left), each taken
    // back with the panel's cancel, give the plan's scale and offset; false (with the
    // reason in `why`) when they did not. The log then holds the two probes' lines.
    bool probeMapping(QPoint origin, PlanMapping* map, QString* why) const
    {
        const int before = addedWalls().size();
        const int removed = log().count(QStringLiteral("last wall removed; 0 walls"));
        const QPoint h1 = origin + QPoint(600, 880), h2 = origin + QPoint(800, 880);
        if (!stroke(h1, h2))
            return fail(why, QStringLiteral("the horizontal probe made no wall"));
        click(cancelButton(h2));
        if (!waitForLog(QStringLiteral("last wall removed; 0 walls"), removed + 1))
            return fail(why, QStringLiteral("the horizontal probe was not taken back"));
        const QPoint v1 = origin + QPoint(500, 300), v2 = origin + QPoint(500, 600);
        if (!stroke(v1, v2))
            return fail(why, QStringLiteral("the vertical probe made no wall"));
        click(cancelButton(v2));
        if (!waitForLog(QStringLiteral("last wall removed; 0 walls"), removed + 2))
            return fail(why, QStringLiteral("the vertical probe was not taken back"));
        const std::vector<AddedWall> added = addedWalls();
        if (int(added.size()) != before + 2)
            return fail(why, QStringLiteral("%1 walls logged, not two").arg(int(added.size()) - before));
        const AddedWall& hp = added[before];
        const AddedWall& vp = added[before + 1];
        if (hp.y1 != hp.y2 || vp.x1 != vp.x2)
            return fail(why, QStringLiteral("the probes are not horizontal and vertical"));
        map->sx = double(hp.x2 - hp.x1) / (h2.x() - h1.x());
        map->ax = hp.x1 - map->sx * h1.x();
        map->sy = double(vp.y2 - vp.y1) / (v2.y() - v1.y());
        map->ay = vp.y1 - map->sy * v1.y();
        if (map->sx < 0.2 || map->sx > 10.0)
            return fail(why, QStringLiteral("a scale of %1 cm a pixel").arg(map->sx));
        return true;
    }

private:
    static bool fail(QString* why, const QString& reason)
    {
        if (why)
            *why = reason;
        return false;
    }
    static QString num(int v) { return QString::number(v); }
    void xdo(const QStringList& args) const { m_program.xdotool(args); }

    ProgramRun& m_program;
};

