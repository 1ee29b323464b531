#pragma once
// The folder include graph of src/ and the table of allowed edges kept in
// docs/ARCHITECTURE.md, between the lines "<!-- layers -->" and "<!-- /layers -->":
//
//     | folder | may include | holds |
//     |---|---|---|
//     | `records/` | `platform/`, `utils/json/` | product records |
//
// An include names another folder's header as "folder/Header.h" or <folder/Header.h> (a
// nested folder as "utils/json/JsonUtils.h"); the folder of a header is the path up to its
// last '/'. The libraries of src/CMakeLists.txt, one per folder,
//
//     tessaly_folder_library(housefile USES models Scene records utils/json)
//
// must be the folders of the table, and link only what their row allows.

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace layers {

using Table = std::map<std::string, std::set<std::string>>;

struct Edge {
    std::string from;
    std::string to;
    bool operator<(const Edge& o) const { return from != o.from ? from < o.from : to < o.to; }
};

// Edge -> the places that make it ("Scene/Wall.cpp:12").
using Graph = std::map<Edge, std::vector<std::string>>;

inline std::string trimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return std::string();
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Folder names in `a/`, `b/c/` form inside one table cell; "—" or "-" for none.
inline std::set<std::string> foldersOfCell(const std::string& cell)
{
    std::set<std::string> out;
    static const std::regex name("`([A-Za-z0-9_/]+)/`");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), name); it != std::sregex_iterator(); ++it)
        out.insert((*it)[1].str());
    return out;
}

// Reads the table; false with *error when the markers or the rows are missing or malformed.
inline bool parseTable(const std::string& markdown, Table* table, std::string* error)
{
    const std::string open = "<!-- layers -->";
    const std::string close = "<!-- /layers -->";
    const auto b = markdown.find(open);
    const auto e = markdown.find(close);
    if (b == std::string::npos || e == std::string::npos || e < b) {
        *error = "no table between " + open + " and " + close;
        return false;
    }
    std::istringstream lines(markdown.substr(b + open.size(), e - b - open.size()));
    std::string line;
    int rows = 0;
    while (std::getline(lines, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] != '|' || line.find("---") != std::string::npos)
            continue;
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream parts(line.substr(1));
        while (std::getline(parts, cell, '|'))
            cells.push_back(trimmed(cell));
        if (cells.size() < 2) {
            *error = "table row with fewer than two cells: " + line;
            return false;
        }
        const std::set<std::string> self = foldersOfCell(cells[0]);
        if (self.empty())
            continue;  // the heading row
        if (self.size() != 1) {
            *error = "a row names more than one folder: " + line;
            return false;
        }
        const std::string folder = *self.begin();
        if (table->count(folder)) {
            *error = "folder listed twice: " + folder;
            return false;
        }
        (*table)[folder] = foldersOfCell(cells[1]);
        ++rows;
    }
    if (rows == 0) {
        *error = "the table has no rows";
        return false;
    }
    return true;
}

// Every include, quoted or in angle brackets, of every .h/.cpp below srcRoot that names a
// header of another folder of srcRoot.
inline Graph scanIncludes(const std::filesystem::path& srcRoot)
{
    namespace fs = std::filesystem;
    Graph graph;
    static const std::regex include("^\\s*#\\s*include\\s*[\"<]([^\">]+)[\">]");
    for (const auto& entry : fs::recursive_directory_iterator(srcRoot)) {
        if (!entry.is_regular_file())
            continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp")
            continue;
        const std::string file = fs::relative(entry.path(), srcRoot).generic_string();
        const std::string from = fs::path(file).parent_path().generic_string();
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            std::smatch m;
            if (!std::regex_search(line, m, include))
                continue;
            const std::string header = m[1].str();
            const auto slash = header.rfind('/');
            if (slash == std::string::npos)
                continue;  // a header beside the file
            const std::string to = header.substr(0, slash);
            if (to == from || !fs::is_directory(srcRoot / to))
                continue;
            graph[{from, to}].push_back(file + ":" + std::to_string(number) + " includes " + header);
        }
    }
    return graph;
}

// What breaks the rules: an edge the table does not allow, a folder of src/ the table does
// not list, and a cycle in the table itself. Empty when the tree keeps to its layers.
inline std::vector<std::string> violations(const std::filesystem::path& srcRoot, const Table& table)
{
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(srcRoot)) {
        if (!entry.is_regular_file())
            continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp")
            continue;
        const std::string folder = fs::relative(entry.path().parent_path(), srcRoot).generic_string();
        if (folder != "." && !table.count(folder)) {
            out.push_back("folder " + folder + "/ is not in the layer table");
            break;
        }
    }
    for (const auto& [edge, places] : scanIncludes(srcRoot)) {
        const auto row = table.find(edge.from);
        if (row != table.end() && row->second.count(edge.to))
            continue;
        out.push_back(edge.from + "/ may not include " + edge.to + "/: " + places.front());
    }
    // The table must be a partial order: depth-first search for a way back.
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<bool(const std::string&)> visit = [&](const std::string& f) {
        state[f] = 1;
        path.push_back(f);
        const auto row = table.find(f);
        if (row != table.end()) {
            for (const std::string& next : row->second) {
                if (state[next] == 1) {
                    std::string cycle;
                    for (const std::string& p : path)
                        cycle += p + "/ -> ";
                    out.push_back("the layer table has a cycle: " + cycle + next + "/");
                    return true;
                }
                if (state[next] == 0 && visit(next))
                    return true;
            }
        }
        path.pop_back();
        state[f] = 2;
        return false;
    };
    for (const auto& [folder, uses] : table) {
        if (state[folder] == 0 && visit(folder))
            break;
    }
    return out;
}

// The folder libraries of a CMakeLists.txt: folder -> the folders it USES.
inline Table cmakeLibraries(const std::string& cmakeText)
{
    Table out;
    static const std::regex call("tessaly_folder_library\\(([^)]*)\\)");
    for (auto it = std::sregex_iterator(cmakeText.begin(), cmakeText.end(), call); it != std::sregex_iterator();
         ++it) {
        std::istringstream words((*it)[1].str());
        std::string folder;
        words >> folder;
        if (folder.empty() || folder == "folder")
            continue;  // the function's own definition
        std::set<std::string>& uses = out[folder];
        std::string word;
        bool inUses = false;
        while (words >> word) {
            if (word == "USES" || word == "LIBS") {
                inUses = word == "USES";
                continue;
            }
            if (inUses)
                uses.insert(word);
        }
    }
    return out;
}

// Where the libraries of src/CMakeLists.txt and the table disagree: a folder in one and not
// the other, or a library linking a folder its row does not allow.
inline std::vector<std::string> libraryMismatches(const Table& libraries, const Table& table)
{
    std::vector<std::string> out;
    for (const auto& [folder, uses] : libraries) {
        const auto row = table.find(folder);
        if (row == table.end()) {
            out.push_back("library of " + folder + "/ is not in the layer table");
            continue;
        }
        for (const std::string& used : uses) {
            if (!row->second.count(used))
                out.push_back("library of " + folder + "/ links " + used + "/, which its row does not allow");
        }
    }
    for (const auto& [folder, uses] : table) {
        if (!libraries.count(folder))
            out.push_back("folder " + folder + "/ of the layer table has no library");
    }
    return out;
}

}  // namespace layers
