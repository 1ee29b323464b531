/*
 * Reads nested lists (categories, their sub-entries, their items) from a text file and converts
 * them to Qt containers. One word stream is refilled line by line, and the counts found in it
 * drive three nested loops. If the file ends early, the loops unwind and the part already read is
 * kept, with the parallel lists still equal in length.
 */
#include "app/CategoryConfig.h"

#include <fstream>
#include <sstream>

namespace
{

// Reads the next line into a word stream; false at the end of the file.
bool nextLine(std::istream& in, std::istringstream& words)
{
    std::string line;
    if (!std::getline(in, line))
        return false;
    // The file is opened in binary mode, so a line ending in CR LF still carries its CR here.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // Reading the last word of a line leaves the end-of-file flag set, and str() does not reset
    // it; without clear() every later read would fail.
    words.clear();
    words.str(line);
    return true;
}

// A count read from a word stream: 0 when absent or negative; huge counts are capped so
// that a damaged file cannot make the reader reserve without bound.
int readCount(std::istringstream& words)
{
    long long n = 0;
    // A word that is no number, or one too large for long long, also counts as 0. It leaves the
    // stream failed, so a word read after it on the same line stays empty.
    if (!(words >> n) || n < 0)
        return 0;
    return n > 1000000 ? 1000000 : int(n);
}

QStringList toQt(const std::vector<std::string>& words)
{
    QStringList list;
    for (const std::string& w : words)
        list.append(QString::fromUtf8(w.data(), qsizetype(w.size())));
    return list;
}

QList<QStringList> toQt(const std::vector<std::vector<std::string>>& lists)
{
    QList<QStringList> out;
    for (const auto& l : lists)
        out.append(toQt(l));
    return out;
}

} // namespace

CategoryConfig readCategoryConfig(const std::string& path)
{
    CategoryConfig config;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return config;
    std::istringstream words;
    if (!nextLine(in, words))
        return config;
    const int categories = readCount(words);
    for (int c = 0; c < categories; ++c) {
        if (!nextLine(in, words))
            return config;
        std::string name;
        words >> name;
        const int subEntries = readCount(words);
        std::vector<std::string> subNames, subTexts;
        std::vector<std::vector<std::string>> items;
        bool complete = true;
        for (int s = 0; s < subEntries && complete; ++s) {
            if (!nextLine(in, words)) {
                complete = false;
                break;
            }
            std::string subName, text;
            words >> subName;
            const int count = readCount(words);
            words >> text;
            std::vector<std::string> entryItems;
            for (int k = 0; k < count; ++k) {
                if (!nextLine(in, words)) {
                    complete = false;
                    break;
                }
                std::string item;
                words >> item;
                entryItems.push_back(item);
            }
            // A sub-entry cut off among its items is still stored: with 3 announced and 2 read, it
            // keeps those 2. One whose own line is missing is not.
            subNames.push_back(subName);
            subTexts.push_back(text);
            items.push_back(entryItems);
        }
        config.names.push_back(name);
        config.subNames.push_back(subNames);
        config.subTexts.push_back(subTexts);
        config.items.push_back(items);
        config.itemsAgain.push_back(items);
        if (!complete)
            return config;
    }
    return config;
}

CategoryLists buildCategoryLists(const CategoryConfig& config)
{
    CategoryLists lists;
    lists.names = toQt(config.names);
    lists.subNames = toQt(config.subNames);
    lists.subTexts = toQt(config.subTexts);
    for (const auto& category : config.items)
        lists.items.append(toQt(category));
    for (const auto& category : config.itemsAgain)
        lists.itemsAgain.append(toQt(category));
    return lists;
}
