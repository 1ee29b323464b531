#pragma once

#include <QMap>
#include <QMultiMap>
#include <QString>

namespace Json {
class Value;
}

// Reads a JSON document and flattens it into maps from each leaf's own member name to its text:
// values() keeps the last text per name, allValues() every text (most recently added first).
// Leaves directly inside an array go under the empty name. Loading or parsing another document
// adds its leaves to the maps. Used by one thread at a time.
class JsonUtils {
public:
    JsonUtils();
    ~JsonUtils();

    // Reads and flattens a JSON file (UTF-8; a file that is not valid UTF-8 is read as GB18030).
    // A missing, unreadable or invalid file leaves the maps as they were. True when flattened.
    bool loadFile(const QString& path);
    // Flattens a JSON text; invalid text leaves the maps as they were. True when flattened.
    bool parseText(const QString& text);

    QMap<QString, QString> values() const;
    QMultiMap<QString, QString> allValues() const;
    QString fileName() const;
    // True when the last document loaded or parsed was read and its root is an object, the
    // form every product description has.
    bool rootIsObject() const { return m_rootIsObject; }

    // The recursive step: null gives "NULL" (and "" in allValues()), numbers and booleans their
    // text, strings themselves; array elements go under the empty key, object members, sorted by
    // name, under their own names.
    void flatten(const QString& key, const Json::Value& value);

    // A real as the maps hold it: "%#.16g" with trailing zeros cut back to one after the last
    // non-zero digit (2.5 -> "2.50", 600.0 -> "600.0"); exponent forms are kept whole.
    static QString formatReal(double value);

private:
    bool parseUtf8(const QByteArray& utf8);
    void add(const QString& key, const QString& text);

    QString m_fileName;
    bool m_rootIsObject = false;
    QMap<QString, QString> m_valuesMap;
    QMultiMap<QString, QString> m_allValuesMap;
};
