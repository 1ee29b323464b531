#pragma once
#include "Scene/Furniture.h"
#include "Scene/House.h"
#include "Scene/SceneMan.h"

#include <QMouseEvent>
#include <QWheelEvent>

// Pieces of furniture and mouse events for the picker's tests.
namespace furniture_fixtures {

// A box of sizeX x sizeY x sizeZ cm standing on the floor with its centre over (x, z), as
// furniture of the house in the drawing list (the house owns it). Its mesh is centred on
// its origin, as the box computation leaves every piece.
inline CFurniture* block(CHouse* house, float sizeX, float sizeY, float sizeZ, float x, float z)
{
    auto* piece = new CFurniture();
    const float hx = sizeX / 2, hy = sizeY / 2, hz = sizeZ / 2;
    const float corners[8][3] = {{-hx, -hy, -hz}, {hx, -hy, -hz}, {hx, hy, -hz}, {-hx, hy, -hz},
                                 {-hx, -hy, hz},  {hx, -hy, hz},  {hx, hy, hz},  {-hx, hy, hz}};
    for (const auto& c : corners)
        piece->vertices.insert(piece->vertices.end(), {c[0], c[1], c[2]});
    static const unsigned faces[12][3] = {{0, 1, 2}, {0, 2, 3}, {4, 6, 5}, {4, 7, 6}, {0, 4, 5}, {0, 5, 1},
                                          {3, 2, 6}, {3, 6, 7}, {0, 3, 7}, {0, 7, 4}, {1, 5, 6}, {1, 6, 2}};
    std::vector<unsigned>& list = piece->indexLists[MATERIAL3D()];
    for (const auto& f : faces)
        list.insert(list.end(), {f[0], f[1], f[2]});
    piece->setPosition(x, hy, z);
    house->furniture.append(piece);
    g_sceneMan->addObject(piece);
    return piece;
}

inline QMouseEvent press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    return QMouseEvent(QEvent::MouseButtonPress, QPointF(at), QPointF(at), button, button, Qt::NoModifier);
}

inline QMouseEvent drag(QPoint to, Qt::MouseButtons held = Qt::LeftButton)
{
    return QMouseEvent(QEvent::MouseMove, QPointF(to), QPointF(to), Qt::NoButton, held, Qt::NoModifier);
}

inline QWheelEvent wheel(int delta)
{
    return QWheelEvent(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
}

} // namespace furniture_fixtures
