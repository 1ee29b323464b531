/*
 * Tries strict UTF-8 first and falls back only when that decoding reports an error.
 */
#include "platform/TextDecoding.h"

#include <QStringDecoder>
#include <QTextCodec>

QString decodeUtf8OrGb18030(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    if (QTextCodec* gb = QTextCodec::codecForName("GB18030"))
        return gb->toUnicode(bytes);
    return QString::fromLatin1(bytes);
}
