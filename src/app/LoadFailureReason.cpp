#include "app/LoadFailureReason.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("LoadFailureReason", text);
}

} // namespace

QString loadFailureReason(const QString& loggedReason)
{
    // The readers' messages for the person (a house beyond the bounds, memory running out)
    // are Chinese sentences already: shown as they are, up to the first full stop; what may
    // follow (an exception's own words) is for the log.
    if (!loggedReason.isEmpty() && loggedReason.at(0).script() == QChar::Script_Han) {
        const int stop = loggedReason.indexOf(QChar(0x3002));
        return stop < 0 ? loggedReason : loggedReason.left(stop + 1);
    }
    if (loggedReason.contains(QLatin1String("cannot open")))
        return tr("文件不存在或无法打开。");
    if (loggedReason.contains(QLatin1String("cannot read")))
        return tr("文件无法读取。");
    if (loggedReason.contains(QLatin1String("too large")))
        return tr("文件太大。");
    if (loggedReason.contains(QLatin1String("no root element")))
        return tr("文件中没有户型内容。");
    // tinyxml2 names its errors XML_ERROR_* and gives the line it stopped on.
    if (loggedReason.contains(QLatin1String("XML_ERROR")) || loggedReason.contains(QLatin1String("XML_NO_"))) {
        static const QRegularExpression lineNumber(QStringLiteral("[Ll]ine(?: number)?[=: ]+(\\d+)"));
        const QRegularExpressionMatch m = lineNumber.match(loggedReason);
        if (m.hasMatch() && m.captured(1).toInt() > 0)
            return tr("文件不是完整的XML文档（第 %1 行有误），可能已损坏或不完整。").arg(m.captured(1));
        return tr("文件不是完整的XML文档，可能已损坏或不完整。");
    }
    return tr("文件中的户型数据有误。");
}
