/*
 * Keeps product records in a vector behind one mutex, and builds new ones from description files.
 * recordProduct() fills a record without the lock and hands it to appendIfNew(), which searches
 * and appends under it.
 */
#include "records/ModelInfoList.h"

#include "utils/json/JsonUtils.h"

#include <QMap>

namespace {
const std::string kIdKey = "id";
const std::string kFilePathKey = "文件路径";
}

void ModelInfoList::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.clear();
}

// The count may be outdated once returned, as other threads can append or clear; use snapshot() to
// walk a consistent list.
std::size_t ModelInfoList::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records.size();
}

ObjectInfo ModelInfoList::at(std::size_t i) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy is made before the lock is released, so no reference into the vector escapes.
    return i < m_records.size() ? m_records[i] : ObjectInfo();
}

// Does not look for duplicates, unlike appendIfNew().
void ModelInfoList::append(const ObjectInfo& info)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records.push_back(info);
}

void ModelInfoList::assign(std::vector<ObjectInfo> infos)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_records = std::move(infos);
}

std::vector<ObjectInfo> ModelInfoList::snapshot() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_records;
}

bool ModelInfoList::appendIfNew(const ObjectInfo& info, const std::string& id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const ObjectInfo& record : m_records) {
        ObjectInfo copy = record;  // reading a key may insert it: read from a copy
        if (copy.getValue(kIdKey) == id)
            return false;
    }
    m_records.push_back(info);
    return true;
}

bool ModelInfoList::recordProduct(const QString& productNumber, const QString& descriptionPath,
                                  const QString& filePath)
{
    ObjectInfo info;
    const std::string number = productNumber.toStdString();
    info.setValue(kIdKey, number);

    // Reading and parsing happen before the lock is taken, so a slow file does not hold up other
    // threads.
    JsonUtils json;
    json.loadFile(descriptionPath);
    const QMap<QString, QString> values = json.values();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        info.setValue(it.key().toStdString(), it.value().toStdString());

    // Set last so that it wins over a description member with the same key.
    info.setValue(kFilePathKey, filePath.toStdString());
    return appendIfNew(info, number);
}

QString ModelInfoList::productNumberFromFileName(const QString& path)
{
    QString name = path;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    // The first dot counts, so "12.34.jpg" gives "12"; a name without a dot is returned whole.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}
