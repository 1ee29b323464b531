/*
 * Turns the bytes of a key/value text into records. The text is brought to UTF-8 first, then read
 * line by line into one working record, which is pushed when a further name key or the end of the
 * text is reached.
 */
#include "app/RecordFile.h"

#include "platform/TextDecoding.h"

#include "records/ModelInfoList.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QTextCodec>

#include <fstream>
#include <iterator>
#include <sstream>

namespace
{

std::string toUtf8(const std::string& bytes)
{
    const QByteArray raw(bytes.data(), qsizetype(bytes.size()));
    // Valid UTF-8 is handed back as it came.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The error flag is set by this conversion, so it must run before hasError() even though the
    // decoded text is not used.
    const QString decoded = utf8.decode(raw); // decoding happens on conversion
    if (!utf8.hasError())
        return bytes;
    return decodeUtf8OrGb18030(raw).toUtf8().toStdString();
}

} // namespace

std::vector<ObjectInfo> parseRecordFile(const std::string& bytes)
{
    static const std::string kNameKey = "名称";
    std::vector<ObjectInfo> records;
    std::istringstream in(toUtf8(bytes));
    ObjectInfo current;
    bool pairs = false;
    bool nameSeen = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string key, value;
        if (!(words >> key >> value))
            continue;
        // The first name key does not close a record. The lines "a 1", "名称 X", "名称 Y" give two
        // records: one with a and X, one with Y.
        if (key == kNameKey && nameSeen) {
            records.push_back(current);
            current.clear();
        }
        current.setValue(key, value);
        pairs = true;
        if (key == kNameKey)
            nameSeen = true;
    }
    // No name key follows the last record, so it is pushed here.
    if (pairs && !current.keys().empty())
        records.push_back(current);
    return records;
}

void readRecordFile(const std::string& path, ModelInfoList& list)
{
    list.clear();
    // Binary mode keeps the bytes unchanged; the parser drops the carriage returns itself.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return;
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    list.assign(parseRecordFile(bytes));
}
