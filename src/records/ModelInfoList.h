#pragma once

#include "records/ObjectInfo.h"

#include <QString>

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

// The list of catalogue products that entered the current design, one ObjectInfo per product
// number, in the order of recording. The GUI thread, the product download worker and the two
// house-loading threads record into it at the same time, so every operation takes the list's own
// lock; elements are handed out as copies.
class ModelInfoList {
public:
    ModelInfoList() = default;
    ModelInfoList(const ModelInfoList&) = delete;
    ModelInfoList& operator=(const ModelInfoList&) = delete;

    void clear();
    std::size_t size() const;
    // A copy of record i; an empty record when i is out of range.
    ObjectInfo at(std::size_t i) const;
    void append(const ObjectInfo& info);
    // Replaces the whole contents at once.
    void assign(std::vector<ObjectInfo> infos);
    // A copy of every record, in order.
    std::vector<ObjectInfo> snapshot() const;

    // Appends info unless a record's "id" already equals id (text, case-sensitive); the search and
    // the append are one step under the lock. True when appended.
    bool appendIfNew(const ObjectInfo& info, const std::string& id);

    // Records one product: "id" := productNumber, then every key and value that the description
    // file flattens to (a description with its own "id" member replaces it), then "文件路径" :=
    // filePath; the record is appended when no record's "id" equals productNumber. An unreadable
    // description adds no keys. True when appended.
    bool recordProduct(const QString& productNumber, const QString& descriptionPath,
                       const QString& filePath);

    // The product number of a model or texture file: its file name up to the first "."
    // ("./model/1234567/1234567.jpg" gives "1234567").
    static QString productNumberFromFileName(const QString& path);

private:
    mutable std::mutex m_mutex;
    std::vector<ObjectInfo> m_records;
};

// The process's product list; a static object that exists before main.
extern ModelInfoList g_modelInfoList;
