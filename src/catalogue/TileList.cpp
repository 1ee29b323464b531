/*
 * Reads the tile list into records. read checks and loads the file, parse takes its tokens in
 * threes, and wholeNumber vets the two sizes. Line ends count as any other blank, so only the
 * order of the tokens tells the fields apart.
 */
#include "catalogue/TileList.h"

#include "platform/TextDecoding.h"
#include "platform/UtilsPaths.h"

#include <QFile>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The white-space separated tokens of the text, read one at a time.
class Tokens
{
public:
    explicit Tokens(const QByteArray& text) : m_text(text) {}
    bool next(QByteArray& token)
    {
        while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
            ++m_pos;
        if (m_pos >= m_text.size())
            return false;
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && !isBlank(m_text[m_pos]))
            ++m_pos;
        token = m_text.mid(start, m_pos - start);
        return true;
    }

private:
    // Held by reference: the text must outlive the reader.
    const QByteArray& m_text;
    qsizetype m_pos = 0;
};

// A whole decimal number of the int range, with an optional sign.
bool wholeNumber(const QByteArray& token, int& value)
{
    // Twelve characters hold any int with its sign; "2147483648" passes the digit check but fails
    // in toInt. A lone "-" is refused, while negative numbers are accepted.
    if (token.isEmpty() || token.size() > 12)
        return false;
    for (qsizetype i = 0; i < token.size(); ++i) {
        const char c = token[i];
        const bool sign = i == 0 && (c == '-' || c == '+') && token.size() > 1;
        if (!sign && (c < '0' || c > '9'))
            return false;
    }
    bool ok = false;
    value = token.toInt(&ok, 10);
    return ok;
}

} // namespace

QList<TileList::Record> TileList::parse(const QByteArray& text)
{
    QList<Record> records;
    Tokens tokens(text);
    QByteArray path, length, width;
    // A bad number ends the reading because the fields can no longer be told apart: "my pic.jpg
    // 600 600" takes "pic.jpg" as the length and stops.
    while (tokens.next(path)) {
        Record r;
        if (!tokens.next(length) || !tokens.next(width) || !wholeNumber(length, r.length)
            || !wholeNumber(width, r.width))
            break;
        // All three tokens are already consumed here, so skipping the record leaves the next one
        // aligned. The limit counts raw bytes, before decoding.
        if (path.size() > maxPathBytes)
            continue;
        r.path = decodeUtf8OrGb18030(path);
        UtilsPaths::toForwardSlashes(r.path);
        records.append(r);
    }
    return records;
}

QList<TileList::Record> TileList::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes)
        return {};
    // The limit is given again in case the file grows after its size was checked.
    return parse(file.read(maxFileBytes));
}
