#pragma once
#include <QList>
#include <QStringList>

#include <string>
#include <vector>

// The category lists file read at start-up ("./config20120515.txt"): the first line gives
// N; then per category a line "name M" and M sub-entry blocks, each a line "name K text"
// followed by K lines of one item each. Each line is parsed from its start; the rest of a
// line is ignored. The lists go to the main view, which does not use them.
struct CategoryConfig
{
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> subNames;
    std::vector<std::vector<std::string>> subTexts;
    std::vector<std::vector<std::vector<std::string>>> items;
    std::vector<std::vector<std::vector<std::string>>> itemsAgain;
};

// The same lists as Qt lists.
struct CategoryLists
{
    QStringList names;
    QList<QStringList> subNames;
    QList<QStringList> subTexts;
    QList<QList<QStringList>> items;
    QList<QList<QStringList>> itemsAgain;
};

inline constexpr const char* kCategoryConfigPath = "./config20120515.txt";

// Reads the file; a missing file, or one that ends early, gives what was read so far
// (nothing for a missing file).
CategoryConfig readCategoryConfig(const std::string& path);
// Converts the lists; each word is decoded as UTF-8.
CategoryLists buildCategoryLists(const CategoryConfig& config);
