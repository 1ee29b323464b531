/*
 * Stores integers and doubles as bytes in a fixed order, lowest first, so the file does not depend
 * on the machine's byte order. Texts put a length in front through writeInt32 and readInt32. The
 * readers fill their result only after everything has been read and checked, but a failed call
 * leaves the file position wherever it stopped.
 */
#include "Scene/ElementRecord.h"

#include "platform/WorkingFolder.h"

#include <QStringDecoder>
#include <QStringList>
#include <QTextCodec>

#include <cstring>

namespace ElementRecord {

bool writeInt32(std::FILE* file, std::int32_t value)
{
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    return file && std::fwrite(bytes, 1, 4, file) == 4;
}

bool readInt32(std::FILE* file, std::int32_t* value)
{
    unsigned char bytes[4];
    if (!file || std::fread(bytes, 1, 4, file) != 4)
        return false;
    // The bytes 01 02 00 00 give 1 + 2 * 256 = 513. Unsigned arithmetic keeps the shift into the
    // top bit well defined.
    const std::uint32_t v = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
                            (static_cast<std::uint32_t>(bytes[2]) << 16) |
                            (static_cast<std::uint32_t>(bytes[3]) << 24);
    *value = static_cast<std::int32_t>(v);
    return true;
}

bool writeDouble(std::FILE* file, double value)
{
    std::uint64_t v;
    // Copying the bit pattern brings fractions, infinities and NaN back unchanged.
    std::memcpy(&v, &value, sizeof v);
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(v >> (8 * i));
    return file && std::fwrite(bytes, 1, 8, file) == 8;
}

bool readDouble(std::FILE* file, double* value)
{
    unsigned char bytes[8];
    if (!file || std::fread(bytes, 1, 8, file) != 8)
        return false;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    std::memcpy(value, &v, sizeof v);
    return true;
}

bool writeText(std::FILE* file, const QByteArray& bytes)
{
    if (!writeInt32(file, static_cast<std::int32_t>(bytes.size())))
        return false;
    return bytes.isEmpty() || std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), file) ==
                                  static_cast<size_t>(bytes.size());
}

bool readText(std::FILE* file, QByteArray* bytes, int maxBytes)
{
    std::int32_t n = 0;
    // The count is checked before it sizes the buffer, so a damaged record cannot ask for more
    // than maxBytes.
    if (!readInt32(file, &n) || n < 0 || n > maxBytes)
        return false;
    QByteArray text(n, '\0');
    if (n > 0 && std::fread(text.data(), 1, static_cast<size_t>(n), file) != static_cast<size_t>(n))
        return false;
    *bytes = text;
    return true;
}

QString decodeText(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error too. Latin-1 then maps each
    // byte to one character and cannot fail: a lone E9 becomes é.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

QString decodeName(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // The lookup gives null where the codec is not available; Latin-1 is then the last resort.
    if (QTextCodec* gb = QTextCodec::codecForName("GB18030"))
        return gb->toUnicode(bytes);
    return QString::fromLatin1(bytes);
}

QByteArray storedPath(const QString& path)
{
    if (!g_currentDir.isEmpty() && path.startsWith(g_currentDir))
        return path.mid(g_currentDir.size()).toUtf8();
    return path.toUtf8();
}

bool pathFromStored(const QByteArray& stored, QString* text)
{
    if (stored.contains('\0'))
        return false;
    QString path = decodeText(stored);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Splitting comes after the backslashes are turned, so "a\..\b" is refused as well. Only a
    // whole ".." component counts; "a..b" passes.
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.contains(QStringLiteral("..")))
        return false;
    *text = path;
    return true;
}

} // namespace ElementRecord
