/*
 * Joins the two names with padding: a width of 900 gives 900 / 9 + 1 = 101 blanks.
 */
#include "app/WindowTitle.h"

namespace WindowTitle
{

int blankCount(int windowWidth)
{
    return windowWidth < 0 ? 0 : windowWidth / 9 + 1;
}

QString compose(const QString& productName, int windowWidth, const QString& houseName)
{
    return productName + QString(blankCount(windowWidth), QLatin1Char(' ')) + houseName;
}

} // namespace WindowTitle
