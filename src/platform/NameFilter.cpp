/*
 * Cuts a filter list down to its first pattern by text alone and gives back what follows the "*.",
 * provided no wildcard is left in it.
 */
#include "platform/NameFilter.h"

#include <QRegularExpression>
#include <QStringList>

namespace NameFilter
{

QString firstSuffix(const QString& filter)
{
    QString first = filter.section(QStringLiteral(";;"), 0, 0).trimmed();
    // "label (patterns)": the patterns are inside the last parentheses.
    const int open = first.lastIndexOf(QLatin1Char('('));
    const int close = first.lastIndexOf(QLatin1Char(')'));
    if (open >= 0 && close > open)
        first = first.mid(open + 1, close - open - 1);
    const QStringList patterns = first.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (patterns.isEmpty() || !patterns.first().startsWith(QLatin1String("*.")))
        return QString();
    const QString suffix = patterns.first().mid(2);
    // Inner dots are allowed, so "*.tar.gz" gives "tar.gz", while a star, question mark or bracket
    // anywhere makes the result empty.
    static const QRegularExpression plain(QStringLiteral("^[^*?\\[\\]]+$"));
    return plain.match(suffix).hasMatch() ? suffix : QString();
}

} // namespace NameFilter
