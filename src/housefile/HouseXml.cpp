#include "housefile/HouseXml.h"

#include "housefile/HouseLimits.h"
#include "platform/AtomicFileWriter.h"
#include "platform/NativePath.h"

#include <QDebug>
#include <QFile>
#include <QStringDecoder>
#include <QTextCodec>

#include <tinyxml2.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The text between leading and trailing blanks.
void trimmed(const char* text, const char** first, const char** last)
{
    const char* b = text;
    const char* e = text + std::strlen(text);
    while (b < e && isBlank(*b))
        ++b;
    while (e > b && isBlank(e[-1]))
        --e;
    *first = b;
    *last = e;
}

}  // namespace

QByteArray HouseXml::formatInt(long long value)
{
    return QByteArray::number(value);
}

namespace {

// The shortest text that reads back as exactly value; a whole number below 2^53 in plain
// digits ("10000000", never "1e+07"), so whole numbers stay whole numbers in the file.
template <typename Number>
QByteArray shortestText(Number value)
{
    char buffer[64];
    const bool whole = std::trunc(value) == value && std::fabs(double(value)) < 9007199254740992.0;
    const auto result = whole ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, value);
    if (result.ec != std::errc())
        return QByteArrayLiteral("0");
    return QByteArray(buffer, int(result.ptr - buffer));
}

}  // namespace

QByteArray HouseXml::formatDouble(double value)
{
    if (!std::isfinite(value))
        return QByteArrayLiteral("0");
    if (value == 0.0)
        value = 0.0;  // no "-0"
    return shortestText(value);
}

QByteArray HouseXml::formatFloat(float value)
{
    if (!std::isfinite(value))
        return QByteArrayLiteral("0");
    if (value == 0.0f)
        value = 0.0f;
    // The reader parses every number as a double and the program narrows it to float: the
    // float's own shortest text must survive that too, else the double's text is written.
    const QByteArray text = shortestText(value);
    double read = 0.0;
    if (parseDouble(text.constData(), &read) && float(read) == value)
        return text;
    return shortestText(double(value));
}

bool HouseXml::parseDouble(const char* text, double* out)
{
    if (!text) {
        *out = 0.0;
        return true;
    }
    const char* b;
    const char* e;
    trimmed(text, &b, &e);
    if (b == e) {
        *out = 0.0;
        return true;
    }
    // from_chars takes no leading '+'; older writers never wrote one, but accept it.
    if (*b == '+' && e - b > 1 && b[1] != '-')
        ++b;
    double value = 0.0;
    const auto result = std::from_chars(b, e, value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != e || !std::isfinite(value))
        return false;
    *out = value;
    return true;
}

bool HouseXml::parseInt(const char* text, int* out)
{
    if (!text)
        return false;
    const char* b;
    const char* e;
    trimmed(text, &b, &e);
    if (*b == '+' && e - b > 1 && b[1] != '-')
        ++b;
    long long value = 0;
    const auto result = std::from_chars(b, e, value, 10);
    if (b == e || result.ec != std::errc() || result.ptr != e || value < INT_MIN || value > INT_MAX)
        return false;
    *out = int(value);
    return true;
}

QString HouseXml::text(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

QString HouseXml::normalisePath(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

const char* HouseXml::declarationText()
{
    return "\t<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";
}

QByteArray HouseXml::toUtf8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf8.hasError())
        return bytes;
    if (QTextCodec* gb = QTextCodec::codecForName("GB18030"))
        return gb->toUnicode(bytes).toUtf8();
    return asUtf8.toUtf8();
}

namespace {

// How the bytes of one text or attribute value read.
enum class ValueBytes {
    Plain,        // ASCII, or valid UTF-8 with nothing beyond Latin-1
    Chinese,      // valid UTF-8 with characters from U+0800 on (UTF-8 Chinese is this)
    Doubtful,     // valid UTF-8 made only of two-byte characters beyond Latin-1, which GB18030
                  // text often happens to form ("墙纸" is C7 BD D6 BD)
    NotUtf8,
};

ValueBytes classify(const char* text)
{
    bool ascii = true;
    for (const char* p = text; *p; ++p)
        ascii = ascii && static_cast<unsigned char>(*p) < 0x80;
    if (ascii)
        return ValueBytes::Plain;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(QByteArrayView(text, qsizetype(std::strlen(text))));
    if (utf8.hasError())
        return ValueBytes::NotUtf8;
    bool beyondLatin1 = false;
    for (const QChar c : decoded) {
        if (c.unicode() >= 0x800)
            return ValueBytes::Chinese;
        beyondLatin1 = beyondLatin1 || c.unicode() >= 0x100;
    }
    return beyondLatin1 ? ValueBytes::Doubtful : ValueBytes::Plain;
}

QByteArray fromGb18030(const char* text)
{
    QTextCodec* gb = QTextCodec::codecForName("GB18030");
    const QByteArray bytes(text);
    return gb ? gb->toUnicode(bytes).toUtf8() : QString::fromLatin1(bytes).toUtf8();
}

// One text or attribute value of the document.
struct Value
{
    tinyxml2::XMLElement* element = nullptr;   // the attribute's element, or the text's parent
    tinyxml2::XMLText* text = nullptr;         // null for an attribute
    std::string attribute;
    ValueBytes bytes = ValueBytes::Plain;
};

// Older writers used the system's code page. Each text and attribute value is decided on its
// own, so one stray byte elsewhere in a file cannot change how the rest is read: a value that
// is not valid UTF-8 is read as GB18030, a valid one as UTF-8. The one exception: in a file
// with no UTF-8 Chinese anywhere and some values that are not UTF-8 (an old file), a value
// whose UTF-8 reading gives only two-byte characters beyond Latin-1 is GB18030 that merely
// looks like UTF-8. Every value read as GB18030 is logged. Comments are not read.
void decodeLegacyValues(tinyxml2::XMLDocument& doc)
{
    std::vector<Value> values;
    bool anyChinese = false;
    bool anyNotUtf8 = false;
    auto add = [&](Value value, const char* bytes) {
        value.bytes = classify(bytes);
        anyChinese = anyChinese || value.bytes == ValueBytes::Chinese;
        anyNotUtf8 = anyNotUtf8 || value.bytes == ValueBytes::NotUtf8;
        if (value.bytes == ValueBytes::NotUtf8 || value.bytes == ValueBytes::Doubtful)
            values.push_back(std::move(value));
    };
    std::vector<tinyxml2::XMLNode*> pending{doc.FirstChild()};
    while (!pending.empty()) {
        tinyxml2::XMLNode* node = pending.back();
        pending.pop_back();
        if (!node)
            continue;
        pending.push_back(node->NextSibling());
        if (tinyxml2::XMLElement* element = node->ToElement()) {
            for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next())
                add(Value{element, nullptr, a->Name()}, a->Value());
            pending.push_back(element->FirstChild());
        } else if (tinyxml2::XMLText* text = node->ToText()) {
            add(Value{text->Parent() ? text->Parent()->ToElement() : nullptr, text, std::string()}, text->Value());
        }
    }

    const bool oldFile = anyNotUtf8 && !anyChinese;
    constexpr int kLoggedValues = 20;
    int decoded = 0;
    for (const Value& value : values) {
        if (value.bytes == ValueBytes::Doubtful && !oldFile)
            continue;
        const QString elementName = QString::fromUtf8(value.element ? value.element->Name() : "");
        QByteArray utf8;
        QString where;
        if (value.text) {
            utf8 = fromGb18030(value.text->Value());
            value.text->SetValue(utf8.constData());
            where = QStringLiteral("the text of <%1>").arg(elementName);
        } else {
            utf8 = fromGb18030(value.element->Attribute(value.attribute.c_str()));
            value.element->SetAttribute(value.attribute.c_str(), utf8.constData());
            where = QStringLiteral("attribute %1 of <%2>").arg(QString::fromUtf8(value.attribute.c_str()), elementName);
        }
        if (++decoded <= kLoggedValues)
            qInfo().noquote() << QStringLiteral("house file: %1 read as GB18030: %2").arg(where, QString::fromUtf8(utf8));
    }
    if (decoded > kLoggedValues)
        qInfo().noquote() << QStringLiteral("house file: %1 values in all were read as GB18030").arg(decoded);
}

}  // namespace

bool HouseXml::parseDocument(const QByteArray& bytes, tinyxml2::XMLDocument& doc, QString* error)
{
    doc.Clear();
    // GB18030 never uses the bytes of XML's markup in a character, so the document parses as
    // it is and its values are decoded one by one afterwards.
    const tinyxml2::XMLError result = doc.Parse(bytes.constData(), size_t(bytes.size()));
    if (result != tinyxml2::XML_SUCCESS) {
        if (error) {
            const char* description = doc.ErrorStr();
            *error = description && *description ? QString::fromUtf8(description)
                                                 : QString::fromLatin1(doc.ErrorIDToName(result));
        }
        return false;
    }
    if (!doc.RootElement()) {
        if (error)
            *error = QStringLiteral("the document has no root element");
        return false;
    }
    decodeLegacyValues(doc);
    return true;
}

bool HouseXml::readFile(const QString& path, QByteArray* bytes, QString* error)
{
    // By the file system's own bytes: a name that is not UTF-8 opens too.
    QString reason;
    qint64 size = 0;
    if (!NativePath::readFile(path, maxFileBytes, bytes, &reason, &size)) {
        if (error)
            *error = reason.isEmpty() ? HouseLimits::fileRefusal(size) : reason;
        return false;
    }
    return true;
}

bool HouseXml::loadDocument(const QString& path, tinyxml2::XMLDocument& doc, QString* error)
{
    QByteArray bytes;
    return readFile(path, &bytes, error) && parseDocument(bytes, doc, error);
}

QByteArray HouseXml::printDocument(const tinyxml2::XMLDocument& doc)
{
    tinyxml2::XMLPrinter printer;
    doc.Print(&printer);
    // CStrSize counts the terminating null.
    return QByteArray(printer.CStr(), printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0);
}

bool HouseXml::saveDocument(const tinyxml2::XMLDocument& doc, const QString& path)
{
    return AtomicFileWriter::write(path, printDocument(doc));
}

tinyxml2::XMLElement* initHouseDocument(tinyxml2::XMLDocument* doc)
{
    if (!doc)
        return nullptr;
    doc->Parse(HouseXml::declarationText());
    tinyxml2::XMLElement* root = doc->NewElement("TessalyProject");
    root->SetAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    root->SetAttribute("xsi:noNamespaceSchemaLocation", "index1.xsd");
    doc->InsertEndChild(root);
    return root;
}
