#pragma once

#include <QString>

// The catalogue's category words, as its products' "categoryname" gives them. Every comparison
// of a category goes through these names, so that a word is spelled in one place only.
namespace ProductCategories {

inline QString furniture() { return QStringLiteral("家具"); }
inline QString door() { return QStringLiteral("门"); }
inline QString window() { return QStringLiteral("窗"); }
// Surface materials.
inline QString floorBoards() { return QStringLiteral("地板"); }
inline QString tiles() { return QStringLiteral("墙地砖"); }  // wall and floor tiles
inline QString wallpaper() { return QStringLiteral("墙纸"); }
inline QString woodBoards() { return QStringLiteral("木板"); }
// Lines along the foot and the head of a wall side.
inline QString skirting() { return QStringLiteral("踢脚线"); }
inline QString cornice() { return QStringLiteral("石膏线"); }

} // namespace ProductCategories
