/*
 * Sorts products by comparing their category text with the ProductCategories names, and derives
 * the path of a description file.
 */
#include "records/MaterialInfo.h"

#include "records/ProductCategories.h"

bool isMaterialCategory(const QString& category)
{
    return category == ProductCategories::floorBoards() || category == ProductCategories::tiles() ||
           category == ProductCategories::wallpaper();
}

bool isWindowCategory(const QString& category)
{
    return category == ProductCategories::window();
}

bool isDoorCategory(const QString& category)
{
    return category == ProductCategories::door();
}

bool isFurnitureCategory(const QString& category)
{
    return category == ProductCategories::furniture();
}

QString jsonPathFromModelPath(const QString& path)
{
    QString normalised = path;
    // Done before the search for the last slash, which would otherwise miss a Windows separator.
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = normalised.lastIndexOf(QLatin1Char('/'));
    // Lower-cased before the replacements so that ".3DS" matches too: "./Model/12/AB.3DS" gives
    // "./Model/12/ab.json".
    QString fileName = normalised.mid(slash + 1).toLower();
    fileName.replace(QLatin1String(".3ds"), QLatin1String(".json"));
    fileName.replace(QLatin1String(".jpg"), QLatin1String(".json"));
    const QString folder = slash < 0 ? normalised : normalised.left(slash);
    return folder + QLatin1Char('/') + fileName;
}
