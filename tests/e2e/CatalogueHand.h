#pragma once
// A hand on the catalogue page of the left panel: finds a product's card by its preview
// picture (scrolling the page with the wheel when the card is below the fold) and drags it
// onto a point of the 3D view as a person does.
#include "ProgramRun.h"
#include "ScreenPictures.h"
#include "ServiceRun.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QThread>

#include <cstdlib>
#include <limits>

class CatalogueHand
{
public:
    CatalogueHand(ProgramRun& program, ServiceRun& service, const QRect& window)
        : m_program(program), m_service(service),
          m_panel(window.x() + 4, window.y() + 130, 360, window.height() - 130 - 30)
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
    QPoint findCard(const QImage& screen, const QImage& picture) const
    {
        if (picture.isNull())
            return QPoint();
        QList<QPoint> grid;
        for (int y = 2; y < picture.height(); y += 6)
            for (int x = 2; x < picture.width(); x += 6)
                grid << QPoint(x, y);
        const QRect r = m_panel.intersected(screen.rect());
        long best = std::numeric_limits<long>::max();
        QPoint at;
        const auto score = [&](int x, int y, long bound) {
            long sum = 0;
            for (int i = 0; i < grid.size() && sum < bound; ++i) {
                const QRgb p = picture.pixel(grid[i]);
                const QRgb s = screen.pixel(x + grid[i].x(), y + grid[i].y());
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

    // Scrolls the page to its top, then down notch by notch until the card shows whole.
    QPoint showCard(const QString& id, const QString& shotName)
    {
        const QImage picture = cardPicture(id);
        wheel(4, 40);
        QThread::sleep(1);
        for (int notch = 0; notch < 40; ++notch) {
            const QImage screen = m_program.screenshot(shotName);
            const QPoint card = findCard(screen, picture);
            if (!card.isNull())
                return card;
            wheel(5, 1);
            QThread::msleep(700);
        }
        return QPoint();
    }

    // Drags the product's card onto `target` until the service sees the product asked for
    // (a loaded machine can be slow to start the page's drag: at most three drags).
    bool drag(const QString& id, QPoint target, const QString& shotName)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            const QPoint card = showCard(id, shotName);
            if (card.isNull())
                return false;
            QThread::sleep(1);
            moveTo(card, 1000);
            m_program.xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
            QThread::msleep(2000);
            // The first moves start the page's drag, which a loaded machine is slow to do;
            // once it runs, the rest of the way only has to be seen by the view.
            for (int step = 1; step <= 8; ++step)
                moveTo(card + (target - card) * step / 8 + QPoint(step < 3 ? 8 * step : 0, 0), step <= 3 ? 1000 : 250);
            for (int wiggle = 0; wiggle < 4; ++wiggle)
                moveTo(target + QPoint(wiggle % 2 ? 3 : -3, 0), 250);
            moveTo(target, 1000);
            m_program.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
            if (m_service.waitFor(QStringLiteral("HEAD /ProductDetail.aspx?id=") + id, 45000))
                return true;
        }
        return false;
    }

private:
    // Moves the pointer and gives the program `settleMs` to follow.
    void moveTo(QPoint p, int settleMs)
    {
        m_program.xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
        QThread::msleep(settleMs);
    }
    // Wheel button 4 scrolls up, 5 down; over the page's middle.
    void wheel(int button, int notches)
    {
        const QPoint over = m_panel.center();
        m_program.xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y())});
        m_program.xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(notches),
                           QStringLiteral("--delay"), QStringLiteral("60"), QString::number(button)});
    }

    ProgramRun& m_program;
    ServiceRun& m_service;
    QRect m_panel;
};
