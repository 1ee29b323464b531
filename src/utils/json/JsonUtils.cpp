/*
 * Turns a JSON text into maps from name to text. loadFile and parseText both end in parseUtf8,
 * which has JsonCpp read the whole document first and only then lets flatten walk the tree.
 * flatten calls itself for arrays and objects and stores each leaf through add, except null, which
 * it writes itself. Nesting leaves no trace in the keys: {"a":{"x":1}} gives x = 1.
 */
#include "utils/json/JsonUtils.h"

#include <QDebug>
#include <QFile>
#include <QStringDecoder>
#include <QTextCodec>

#include <json/json.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace {

// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark is dropped), else GB18030, the
// encoding of older description files.
QString decodeFileText(const QByteArray& bytes)
{
    // A decoder object is used because it reports invalid bytes through hasError; plain
    // QString::fromUtf8 would replace them silently, and the GB18030 road would not be taken.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    if (QTextCodec* gb = QTextCodec::codecForName("GB18030"))
        return gb->toUnicode(bytes);
    return text;
}

QString fromUtf8(const char* begin, const char* end)
{
    return QString::fromUtf8(begin, static_cast<qsizetype>(end - begin));
}

} // namespace

JsonUtils::JsonUtils() = default;
JsonUtils::~JsonUtils() = default;

bool JsonUtils::loadFile(const QString& path)
{
    m_fileName = path;
    QString text;
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text = decodeFileText(file.readAll());
    }
    // A missing or unreadable file arrives here as empty text, which the reader rejects, so these
    // cases return false the same way as invalid JSON.
    const QByteArray utf8 = text.toUtf8();
    qDebug().noquote() << text;
    return parseUtf8(utf8);
}

bool JsonUtils::parseText(const QString& text)
{
    return parseUtf8(text.toUtf8());
}

bool JsonUtils::parseUtf8(const QByteArray& utf8)
{
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    const char* begin = utf8.constData();
    // Cleared before parsing, so that a failed document does not keep the answer of the one
    // before.
    m_rootIsObject = false;
    try {
        if (!reader->parse(begin, begin + utf8.size(), &root, &errors))
            return false;
    } catch (const std::exception&) {
        // The reader throws when the nesting is deeper than its stack limit.
        return false;
    }
    m_rootIsObject = root.isObject();
    flatten(QString(), root);
    return true;
}

QMap<QString, QString> JsonUtils::values() const
{
    return m_valuesMap;
}

QMultiMap<QString, QString> JsonUtils::allValues() const
{
    return m_allValuesMap;
}

QString JsonUtils::fileName() const
{
    return m_fileName;
}

void JsonUtils::add(const QString& key, const QString& text)
{
    m_valuesMap.insert(key, text);
    m_allValuesMap.insert(key, text);
}

void JsonUtils::flatten(const QString& key, const Json::Value& value)
{
    switch (value.type()) {
    case Json::nullValue:
        // Not done through add: the two maps get different texts for a null.
        m_valuesMap.insert(key, QStringLiteral("NULL"));
        m_allValuesMap.insert(key, QString());
        break;
    case Json::intValue:
        add(key, QString::number(value.asLargestInt()));
        break;
    case Json::uintValue:
        add(key, QString::number(value.asLargestUInt()));
        break;
    case Json::realValue:
        add(key, formatReal(value.asDouble()));
        break;
    case Json::stringValue: {
        const char* begin = nullptr;
        const char* end = nullptr;
        if (value.getString(&begin, &end))
            add(key, fromUtf8(begin, end));
        else
            add(key, QString());
        break;
    }
    case Json::booleanValue:
        add(key, value.asBool() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case Json::arrayValue:
        // The array's own key is dropped: "sizes":[5,{"w":3}] stores 5 under the empty key and 3
        // under w.
        for (Json::ArrayIndex i = 0; i < value.size(); ++i)
            flatten(QString(), value[i]);
        break;
    case Json::objectValue: {
        std::vector<std::string> names = value.getMemberNames();
        // The order decides which duplicate values() keeps: in {"b":{"x":2},"a":{"x":1}} member a
        // is walked first, so x ends as 2.
        std::sort(names.begin(), names.end());  // byte order
        for (const std::string& name : names) {
            // Names are passed as a range, so one with an embedded zero byte is still found whole.
            const char* begin = name.data();
            const char* end = begin + name.size();
            if (const Json::Value* member = value.find(begin, end))
                flatten(fromUtf8(begin, end), *member);
        }
        break;
    }
    }
}

QString JsonUtils::formatReal(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%#.16g", value);
    // The C library writes the locale's decimal point; the maps always hold '.'.
    const char* point = std::localeconv()->decimal_point;
    if (point && point[0] != '\0' && point[0] != '.' && point[1] == '\0')
        std::replace(buffer, buffer + std::strlen(buffer), point[0], '.');

    const std::size_t length = std::strlen(buffer);
    if (length == 0 || buffer[length - 1] != '0')
        return QString::fromLatin1(buffer);
    // Trailing zeros: step back to the last non-zero character, then make sure only digits lie
    // between it and the decimal point (no exponent); keep one zero after the last non-zero digit.
    std::size_t i = length - 1;
    // 600 prints as 600.0000000000000: the scan stops on the point at index 3, and the cut at
    // index 5 leaves 600.0.
    while (i > 0 && buffer[i] == '0')
        --i;
    const std::size_t lastNonZero = i;
    for (;;) {
        const char c = buffer[i];
        if (c == '.') {
            // In range even when only one zero trails: the cut then falls on the existing
            // terminator.
            buffer[lastNonZero + 2] = '\0';
            break;
        }
        // 1e20 prints as 1.000000000000000e+20; the walk back meets the plus sign and leaves the
        // text whole.
        if (c < '0' || c > '9' || i == 0)
            break;
        --i;
    }
    return QString::fromLatin1(buffer);
}
