#pragma once
// A hand on the catalogue page of the left panel: finds a product's card by its preview
// picture (scrolling the page with the wheel when the card is below the fold) and drags it
// onto a point of the 3D view as a person does; and the program started on the catalogue
// service, as the roads with the page begin.
#include "ProgramRun.h"
#include "ScreenPictures.h"
#include "ServiceRun.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

class CatalogueHand
{
public:
    CatalogueHand(ProgramRun& program, ServiceRun& service, const QRect& window)
        : m_program(program), m_service(service),
          m_panel(window.x() + 4, window.y() + 130, 360, window.height() - 130 - 30),
          m_menuBar(window.x() + window.width() / 2, window.y() + 12)
    {
    }

    QRect panel() const { return m_panel; }

    // The card's picture as the page shows it: the service's 200 x 200 preview in a
    // 100 x 100 box.
    static QImage cardPicture(const QString& id)
    {
        const QImage preview(QStringLiteral(TESSALY_WORK_DIR "/catalogue/products/") + id + QStringLiteral("/preview.jpg"));
        return preview.isNull() ? QImage()
                                : preview.scaled(100, 100, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                      .convertToFormat(QImage::Format_RGB32);
    }

    // Where the card's picture shows whole in the panel: its centre, or an invalid point.
    // Compared on a sparse grid; the page's own scaling differs a little from ours.
    QPoint findCard(const QImage& shown, const QImage& picture) const
    {
        if (picture.isNull() || shown.isNull())
            return QPoint();
        const QImage screen = shown.convertToFormat(QImage::Format_RGB32);
        QList<QPoint> grid;
        QList<QRgb> colours;
        for (int y = 2; y < picture.height(); y += 6)
            for (int x = 2; x < picture.width(); x += 6) {
                grid << QPoint(x, y);
                colours << picture.pixel(x, y);
            }
        const QRect r = m_panel.intersected(screen.rect());
        long best = std::numeric_limits<long>::max();
        QPoint at;
        const auto score = [&](int x, int y, long bound) {
            long sum = 0;
            for (int i = 0; i < grid.size() && sum < bound; ++i) {
                const QRgb p = colours[i];
                const QRgb s = reinterpret_cast<const QRgb*>(screen.constScanLine(y + grid[i].y()))[x + grid[i].x()];
                sum += std::abs(qRed(p) - qRed(s)) + std::abs(qGreen(p) - qGreen(s)) + std::abs(qBlue(p) - qBlue(s));
            }
            return sum;
        };
        // Coarse steps first, then the neighbourhood of the best.
        for (int y = r.top(); y + picture.height() <= r.bottom() + 1; y += 2) {
            for (int x = r.left(); x + picture.width() <= r.right() + 1; x += 2) {
                const long sum = score(x, y, best);
                if (sum < best) {
                    best = sum;
                    at = QPoint(x, y);
                }
            }
        }
        const QPoint coarse = at;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p = coarse + QPoint(dx, dy);
                if (!r.contains(QRect(p, picture.size())))
                    continue;
                const long sum = score(p.x(), p.y(), best);
                if (sum < best) {
                    best = sum;
                    at = p;
                }
            }
        }
        // On average less than 15 levels per channel off.
        if (grid.isEmpty() || best > long(grid.size()) * 45)
            return QPoint();
        return at + QPoint(picture.width() / 2, picture.height() / 2);
    }

    // Waits until the product's card shows on the page as it opened (its pictures come in
    // after the page itself).
    bool waitForCard(const QString& id, const QString& shotName, int timeoutMs = 300000)
    {
        const QImage picture = cardPicture(id);
        if (!picture.isNull() &&
            e2e::waitUntil([&] { return !findCard(m_program.screenshot(shotName), picture).isNull(); }, timeoutMs))
            return true;
        m_missed = m_program.missedStep(QStringLiteral("the card of ") + id + QStringLiteral(" shows"));
        return false;
    }

    // The card where the page shows it whole: as the page stands, or else from the page's top
    // down, three notches of the wheel at a time (less than the panel's height less a card's,
    // so no card is passed over). Each look is taken once the page stands still.
    QPoint showCard(const QString& id, const QString& shotName)
    {
        const QImage picture = cardPicture(id);
        if (picture.isNull())
            return QPoint();
        QImage screen = m_program.settledScreenshot(shotName, m_panel);
        QPoint card = findCard(screen, picture);
        if (!card.isNull())
            return card;
        wheel(4, 40);
        for (int look = 0; look < 15; ++look) {
            screen = m_program.settledScreenshot(shotName, m_panel);
            if (screen.isNull())
                return QPoint();
            card = findCard(screen, picture);
            if (!card.isNull())
                return card;
            wheel(5, 3);
        }
        return QPoint();
    }

    // Drags the product's card onto `target` as a hand does, until the service is asked for
    // the product. A drag that does not take hold (the view never sees it, or the drop asks
    // for nothing) is not made again: false, with the step and its screenshot in missed().
    // A drag that comes into the view with another product (a busy page was still scrolling
    // when it was looked at, and another card had moved under the pointer) is let go over the
    // menu bar, where nothing takes a drop, and the card is looked for again.
    bool drag(const QString& id, QPoint target, const QString& shotName)
    {
        for (int attempt = 1;; ++attempt) {
            const QPoint card = showCard(id, shotName);
            if (card.isNull()) {
                m_missed = m_program.missedStep(QStringLiteral("find the card of ") + id);
                return false;
            }
            const QString held = carry(card, target);
            if (held.isEmpty()) {
                m_missed = m_program.missedStep(QStringLiteral("drag the card of ") + id + QStringLiteral(" into the view"));
                m_program.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
                return false;
            }
            if (held == id)
                break;
            std::fprintf(stderr, "The page gave %s for the card of %s: let go over the menu bar.\n", qPrintable(held),
                         qPrintable(id));
            moveTo(m_menuBar);
            m_program.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
            if (attempt == 3) {
                m_missed = m_program.missedStep(QStringLiteral("take up the card of ") + id +
                                                QStringLiteral(" (the page gave ") + held + QLatin1Char(')'));
                return false;
            }
        }
        // The view answered the drag as it came in (the program is its own drag's target, and
        // Qt follows the enter with a move at once, both accepted before the next input), and
        // takes it anywhere over it: let go at the target, it drops there.
        moveTo(target);
        m_program.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        if (!m_service.waitFor(QStringLiteral("HEAD /ProductDetail.aspx?id=") + id, 120000)) {
            m_missed = m_program.missedStep(QStringLiteral("drop ") + id + QStringLiteral(" into the view"));
            return false;
        }
        return true;
    }

    // The step that did not take hold in the last drag() or waitForCard(), with its screenshot.
    std::string missed() const { return m_missed; }

private:
    // Presses on the card and carries it over to `target` until the view says a drag came in:
    // what that drag carries (the view logs its text, the product's number), empty when none
    // came. The button stays down.
    QString carry(QPoint card, QPoint target)
    {
        const int before = draggedIn().size();
        moveTo(card);
        m_program.xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        // The page starts its drag on moves with the button held: a few small ones on the
        // card, then the way over.
        for (int step = 1; step <= 3; ++step)
            moveTo(card + QPoint(8 * step, 0));
        for (int step = 1; step <= 8; ++step)
            moveTo(card + (target - card) * step / 8);
        // The page's drag starts in the program's own time, and X tells a drag of the
        // pointer only when it moves: the hand hovers over the target, a few pixels to and
        // fro, until the view has seen the drag come in.
        QStringList carried;
        int wiggle = 0;
        e2e::waitUntil(
            [&] {
                moveTo(target + QPoint(++wiggle % 2 ? 3 : -3, 0));
                carried = draggedIn();
                return carried.size() > before;
            },
            120000);
        return carried.size() > before ? carried.at(before) : QString();
    }

    // What each catalogue drag that came into the view carried, in order, as the view logs it.
    QStringList draggedIn() const
    {
        static const QRegularExpression entered(QStringLiteral("catalogue drag entered the view: (.*)$"),
                                                QRegularExpression::MultilineOption);
        QStringList carried;
        for (auto it = entered.globalMatch(m_program.debugLog()); it.hasNext();)
            carried << it.next().captured(1);
        return carried;
    }

    // Moves the pointer; returns once the X server has moved it.
    void moveTo(QPoint p)
    {
        m_program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(p.x()),
                           QString::number(p.y())});
    }
    // Wheel button 4 scrolls up, 5 down; over the page's middle.
    void wheel(int button, int notches)
    {
        moveTo(m_panel.center());
        m_program.xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(notches),
                           QStringLiteral("--delay"), QStringLiteral("60"), QString::number(button)});
    }

    ProgramRun& m_program;
    ServiceRun& m_service;
    QRect m_panel;
    // An empty stretch of the menu bar.
    QPoint m_menuBar;
    std::string m_missed;
};

// The program started on the catalogue service: the main window, and the page loaded up to
// its last picture (the house template's). Its window and frame, or the reason it did not
// come in `error`.
struct CatalogueStart
{
    QString window;
    QRect frame;
    std::string error;
};

inline CatalogueStart startWithCatalogue(ProgramRun& program, ServiceRun& service)
{
    CatalogueStart started;
    const QString address = service.start();
    if (address.isEmpty()) {
        started.error = "the catalogue service did not start";
        return started;
    }
    program.setEnvironment(QStringLiteral("TESSALY_CATALOGUE_URL"), address);
    program.setEnvironment(QStringLiteral("TESSALY_CATALOGUE_SITE_URL"), address);
    if (!program.start()) {
        started.error = program.error().toStdString();
        return started;
    }
    started.window = program.waitForMainWindow();
    if (started.window.isEmpty()) {
        started.error = "no main window; the program said:\n" + program.errorOutput().toStdString();
        return started;
    }
    // The page's engine shares a busy GUI thread with the painted view: a generous budget.
    if (!service.waitFor(QStringLiteral("GET /tessaly/preview/1001.jpg"), 300000)) {
        started.error = "the catalogue page was not loaded; the service saw:\n" + service.log().toStdString();
        started.window.clear();
        return started;
    }
    started.frame = program.windowGeometry(started.window);
    return started;
}
