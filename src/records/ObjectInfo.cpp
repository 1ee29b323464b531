/*
 * Keeps string properties in one sorted map; getValue reads through operator[], which is why it
 * cannot be const and may grow what keys() returns.
 */
#include "records/ObjectInfo.h"

void ObjectInfo::setValue(const std::string& key, const std::string& value)
{
    m_values[key] = value;
}

std::string ObjectInfo::getValue(const std::string& key)
{
    return m_values[key];
}

void ObjectInfo::clear()
{
    m_values.clear();
}

std::vector<std::string> ObjectInfo::keys() const
{
    std::vector<std::string> result;
    result.reserve(m_values.size());
    for (const auto& entry : m_values)
        result.push_back(entry.first);
    return result;
}
