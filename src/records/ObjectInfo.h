#pragma once

#include <map>
#include <string>
#include <vector>

// A catalogue product's properties as a sorted map from key to value (UTF-8 byte strings, keys
// in byte order, each key once). Plain value type; each thread works on its own copy.
class ObjectInfo {
public:
    // Sets key to value, inserting the key or replacing its old value.
    void setValue(const std::string& key, const std::string& value);
    // The value of key. A key that is absent is inserted with an empty value, so reading a key
    // adds it to keys().
    std::string getValue(const std::string& key);
    void clear();
    // Every key, in byte order.
    std::vector<std::string> keys() const;

private:
    std::map<std::string, std::string> m_values;
};
