#pragma once
// The project's notes (docs/ARCHITECTURE.md, the README.md of every folder of src/ and of
// tools/) name files and folders of the tree in backquotes: `Scene/DocumentLock.h`,
// `src/platform/Clock.h`, `view/PaintCadence` (a class: its .h or .cpp), `bench/`. A note
// that names something the tree no longer has misleads its reader.
//
// A name is checked when its first part is a folder of the tree (or of src/); names of the
// running program's folders ("./Export/"), of build trees, placeholders ("<build>"), patterns
// and addresses are not files of the tree and are passed over.

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace docpaths {

namespace fs = std::filesystem;

// The candidate path of one backquoted text: its first word, without a trailing "::member",
// "()" or punctuation; empty when the text is not a path of the tree.
inline std::string candidate(const std::string& quoted)
{
    std::string word = quoted.substr(0, quoted.find(' '));
    const auto member = word.find("::");
    if (member != std::string::npos)
        word = word.substr(0, member);
    if (word.size() > 2 && word.compare(word.size() - 2, 2, "()") == 0)
        word.resize(word.size() - 2);
    if (word.find('/') == std::string::npos)
        return std::string();
    static const std::regex pathLike("[A-Za-z0-9_./-]+");
    if (!std::regex_match(word, pathLike))
        return std::string();  // placeholders, patterns, addresses, text with quotes
    if (word.rfind("./", 0) == 0 || word.rfind("../", 0) == 0 || word.rfind('/', 0) == 0
        || word.rfind("build/", 0) == 0)
        return std::string();  // the running program's folders and the build trees
    return word;
}

// Whether `name` is a file or folder under one of `roots`; a name without an extension may
// also be a class, found as any file "<name>.<ext>".
inline bool exists(const std::string& name, const std::vector<fs::path>& roots)
{
    for (const fs::path& root : roots) {
        const fs::path path = root / name;
        if (fs::exists(path))
            return true;
        if (path.has_extension() || !fs::is_directory(path.parent_path()))
            continue;
        const std::string stem = path.filename().string() + ".";
        for (const auto& entry : fs::directory_iterator(path.parent_path())) {
            if (entry.path().filename().string().rfind(stem, 0) == 0)
                return true;
        }
    }
    return false;
}

// The names of one note that the tree does not have, as "<note>: `<name>`". A name whose
// first part is no folder of the tree or of src/ is not a path of the tree and is skipped.
inline std::vector<std::string> missingPaths(const fs::path& note, const fs::path& repoRoot)
{
    std::ifstream in(note);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string body = text.str();
    const std::vector<fs::path> roots = {repoRoot, repoRoot / "src"};

    std::vector<std::string> out;
    std::set<std::string> seen;
    static const std::regex quoted("`([^`\n]+)`");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), quoted); it != std::sregex_iterator(); ++it) {
        const std::string name = candidate((*it)[1].str());
        if (name.empty() || !seen.insert(name).second)
            continue;
        const std::string first = name.substr(0, name.find('/'));
        if (!fs::is_directory(repoRoot / first) && !fs::is_directory(repoRoot / "src" / first))
            continue;
        if (!exists(name, roots))
            out.push_back(fs::relative(note, repoRoot).generic_string() + ": `" + name + "`");
    }
    return out;
}

// The notes of the tree: docs/ARCHITECTURE.md and every README.md under src/ and tools/.
inline std::vector<fs::path> notes(const fs::path& repoRoot)
{
    std::vector<fs::path> out = {repoRoot / "docs/ARCHITECTURE.md"};
    for (const char* folder : {"src", "tools"}) {
        if (!fs::is_directory(repoRoot / folder))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(repoRoot / folder)) {
            if (entry.is_regular_file() && entry.path().filename() == "README.md")
                out.push_back(entry.path());
        }
    }
    return out;
}

}  // namespace docpaths
