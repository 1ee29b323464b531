#include "records/MaterialInfo.h"

bool isMaterialCategory(const QString& category)
{
    return category == QStringLiteral("地板") || category == QStringLiteral("墙地砖")
        || category == QStringLiteral("墙纸");
}

bool isWindowCategory(const QString& category)
{
    return category == QStringLiteral("窗");
}

bool isDoorCategory(const QString& category)
{
    return category == QStringLiteral("门");
}

bool isFurnitureCategory(const QString& category)
{
    return category == QStringLiteral("家具");
}

QString jsonPathFromModelPath(const QString& path)
{
    QString normalised = path;
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = normalised.lastIndexOf(QLatin1Char('/'));
    QString fileName = normalised.mid(slash + 1).toLower();
    fileName.replace(QLatin1String(".3ds"), QLatin1String(".json"));
    fileName.replace(QLatin1String(".jpg"), QLatin1String(".json"));
    const QString folder = slash < 0 ? normalised : normalised.left(slash);
    return folder + QLatin1Char('/') + fileName;
}
