#include "housefile/HouseXml.h"

#include "platform/AtomicFileWriter.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextCodec>

#include <tinyxml2.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <system_error>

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

QByteArray HouseXml::formatDouble(double value)
{
    if (!std::isfinite(value))
        return QByteArrayLiteral("0");
    if (value == 0.0)
        value = 0.0;  // no "-0"
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    if (result.ec != std::errc())
        return QByteArrayLiteral("0");
    return QByteArray(buffer, int(result.ptr - buffer));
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

bool HouseXml::parseDocument(const QByteArray& bytes, tinyxml2::XMLDocument& doc, QString* error)
{
    const QByteArray utf8 = toUtf8(bytes);
    doc.Clear();
    const tinyxml2::XMLError result = doc.Parse(utf8.constData(), size_t(utf8.size()));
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
    return true;
}

bool HouseXml::loadDocument(const QString& path, tinyxml2::XMLDocument& doc, QString* error)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open the file '%1'").arg(path);
        return false;
    }
    if (file.size() > maxFileBytes) {
        if (error)
            *error = QStringLiteral("the file '%1' is too large").arg(path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("cannot read the file '%1'").arg(path);
        return false;
    }
    return parseDocument(bytes, doc, error);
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
