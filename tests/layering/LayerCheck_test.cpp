// The folders of src/ keep to the layers of docs/ARCHITECTURE.md: no folder includes a
// header of a folder its row does not list.
#include "layering/DocPaths.h"
#include "layering/LayerCheck.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error, so a missing document shows up
// only when its text is parsed or checked.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates missing parent folders and replaces an existing file. The unnamed stream is closed at
// the end of its statement, so the text is on disk before the next scan.
void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Allows high/ to reach low/ and math/, and low/ to reach math/; the dash means math/ may include
// no other folder.
const char* const kScratchTable = R"(
<!-- layers -->
| folder | may include | holds |
|---|---|---|
| `math/` | — | maths |
| `low/` | `math/` | lower things |
| `high/` | `low/`, `math/` | higher things |
<!-- /layers -->
)";

// A small tree that keeps to kScratchTable.
class ScratchTree : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests can rely on root and
    // table being filled.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Includes are written relative to this folder, so "math/Vec.h" names a file of the folder
        // math/.
        root = fs::path(m_dir.path().toStdString()) / "src";
        writeFile(root / "math/Vec.h", "#pragma once\n");
        writeFile(root / "low/Low.h", "#pragma once\n#include \"math/Vec.h\"\n");
        // "Local.h" has no folder part, so it must not count as an include of another folder.
        writeFile(root / "low/Low.cpp", "#include \"low/Low.h\"\n#include \"Local.h\"\n");
        writeFile(root / "high/High.cpp", "#include \"low/Low.h\"\n#include <QString>\n");
        std::string error;
        ASSERT_TRUE(layers::parseTable(kScratchTable, &table, &error)) << error;
    }

    // Deletes the directory when the fixture is destroyed; root points into it and must not be
    // used after that.
    QTemporaryDir m_dir;
    fs::path root;
    layers::Table table;
};

}  // namespace

TEST(LayerTable, TheProjectTreeKeepsToItsLayers)
{
    layers::Table table;
    std::string error;
    ASSERT_TRUE(layers::parseTable(readFile(fs::path(TESSALY_SOURCE_DIR) / "docs/ARCHITECTURE.md"), &table, &error))
        << error;
    // Each broken rule becomes its own non-fatal failure, so one run lists them together.
    const std::vector<std::string> broken = layers::violations(fs::path(TESSALY_SOURCE_DIR) / "src", table);
    for (const std::string& v : broken)
        ADD_FAILURE() << v;
}

TEST_F(ScratchTree, ATreeThatKeepsToTheTablePasses)
{
    EXPECT_TRUE(layers::violations(root, table).empty());
    const layers::Graph graph = layers::scanIncludes(root);
    // The edges are low to math and high to low. "Local.h" and <QString> add none, otherwise the
    // count would exceed 2.
    ASSERT_EQ(graph.size(), 2u);
    // The key is the including folder, then the included one; the value lists the places as file,
    // line and header.
    EXPECT_EQ(graph.at({"high", "low"}).front(), "high/High.cpp:1 includes low/Low.h");
}

TEST_F(ScratchTree, ALowerFolderIncludingAHigherOneFails)
{
    // The include stands on the third line, after a comment and a blank line, so the expected
    // message also pins that those lines are counted.
    writeFile(root / "low/Back.cpp", "// a back edge\n\n#include \"high/High.h\"\n");
    writeFile(root / "high/High.h", "#pragma once\n");
    const std::vector<std::string> broken = layers::violations(root, table);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0], "low/ may not include high/: low/Back.cpp:3 includes high/High.h");
}

TEST_F(ScratchTree, AnAngleBracketIncludeOfAHigherFolderFails)
{
    writeFile(root / "low/Back.cpp", "#include <QString>\n#include <high/High.h>\n");
    writeFile(root / "high/High.h", "#pragma once\n");
    const std::vector<std::string> broken = layers::violations(root, table);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_EQ(broken[0], "low/ may not include high/: low/Back.cpp:2 includes high/High.h");
}

TEST_F(ScratchTree, AFolderMissingFromTheTableFails)
{
    writeFile(root / "extra/Extra.cpp", "#include \"math/Vec.h\"\n");
    const std::vector<std::string> broken = layers::violations(root, table);
    // Only the first message is pinned; the number of messages is left open.
    ASSERT_FALSE(broken.empty());
    EXPECT_EQ(broken[0], "folder extra/ is not in the layer table");
}

TEST_F(ScratchTree, ACycleInTheTableFails)
{
    // Closes the ring math, high, low, math. No file in math/ includes high/, so the single
    // message comes from the table and not from the tree.
    table["math"].insert("high");
    const std::vector<std::string> broken = layers::violations(root, table);
    ASSERT_EQ(broken.size(), 1u);
    EXPECT_NE(broken[0].find("the layer table has a cycle"), std::string::npos) << broken[0];
}

TEST(LayerTable, MalformedTablesAreRefused)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // In turn: a row without the markers, a heading that does not count as a row, a repeated
    // folder, and a row with two folders, whose text is quoted in the error.
    const Case cases[] = {
        {"| `a/` | — |", "no table between <!-- layers --> and <!-- /layers -->"},
        {"<!-- layers -->\n| folder | may include |\n<!-- /layers -->", "the table has no rows"},
        {"<!-- layers -->\n| `a/` | — |\n| `a/` | — |\n<!-- /layers -->", "folder listed twice: a"},
        {"<!-- layers -->\n| `a/` `b/` | — |\n<!-- /layers -->", "a row names more than one folder: | `a/` `b/` | — |"},
    };
    for (const Case& c : cases) {
        layers::Table table;
        std::string error;
        EXPECT_FALSE(layers::parseTable(c.text, &table, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(LayerTable, TheProjectLibrariesAreTheFoldersOfTheTable)
{
    layers::Table table;
    std::string error;
    ASSERT_TRUE(layers::parseTable(readFile(fs::path(TESSALY_SOURCE_DIR) / "docs/ARCHITECTURE.md"), &table, &error))
        << error;
    const layers::Table libraries = layers::cmakeLibraries(readFile(fs::path(TESSALY_SOURCE_DIR) / "src/CMakeLists.txt"));
    // Stops if no library was recognised or the file could not be read, instead of reporting the
    // table's folders one by one as lacking a library.
    ASSERT_FALSE(libraries.empty());
    for (const std::string& m : layers::libraryMismatches(libraries, table))
        ADD_FAILURE() << m;
}

TEST(LayerTable, LibrariesThatDisagreeWithTheTableAreNamed)
{
    layers::Table table;
    std::string error;
    ASSERT_TRUE(layers::parseTable(kScratchTable, &table, &error)) << error;
    // The function definition also contains the call's name but must not count, hence three
    // libraries. For low, the names after USES are taken and Qt6::Core after LIBS is left out.
    const layers::Table libraries = layers::cmakeLibraries(
        "function(tessaly_folder_library folder)\nendfunction()\n"
        "tessaly_folder_library(math)\n"
        "tessaly_folder_library(low USES math high LIBS Qt6::Core)\n"
        "tessaly_folder_library(extra USES math)\n");
    EXPECT_EQ(libraries.size(), 3u);
    EXPECT_EQ(libraries.at("low"), (std::set<std::string>{"math", "high"}));
    // The order matters: complaints about libraries come first, by name, then folders without a
    // library. The link from low to math is allowed and so goes unmentioned.
    EXPECT_EQ(layers::libraryMismatches(libraries, table),
              (std::vector<std::string>{"library of extra/ is not in the layer table",
                                        "library of low/ links high/, which its row does not allow",
                                        "folder high/ of the layer table has no library"}));
}

TEST(ProjectNotes, EveryPathTheyNameExists)
{
    const fs::path repo(TESSALY_SOURCE_DIR);
    const std::vector<fs::path> notes = docpaths::notes(repo);
    // Without a lower bound, a search that found no notes would pass with nothing checked.
    ASSERT_GT(notes.size(), 10u);
    for (const fs::path& note : notes) {
        for (const std::string& missing : docpaths::missingPaths(note, repo))
            ADD_FAILURE() << "names a path the tree does not have: " << missing;
    }
}

TEST(ProjectNotes, ANoteNamingAMissingFileIsCaught)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const fs::path repo(dir.path().toStdString());
    writeFile(repo / "src/Scene/Wall.h", "#pragma once\n");
    writeFile(repo / "src/Scene/Wall.cpp", "\n");
    writeFile(repo / "bench/walls_bench.cpp", "\n");
    // The first group resolves from the repository or from src/, with or without an extension or a
    // member name. The names in the second group start with no folder of this tree, while the
    // three gone ones do.
    writeFile(repo / "src/Scene/README.md",
              "`Scene/Wall.h` and the class `Scene/Wall`, `src/Scene/Wall.cpp`, `bench/walls_bench`,\n"
              "`Scene/Wall::build()`, the folder `Scene/`; not paths of the tree: `./Export/`, `<build>/work`,\n"
              "`build/run`, `SkyBox/*.jpg`, `a/b`, `http://127.0.0.1:18660`.\n"
              "Gone: `Scene/Room.h`, `src/Scene/Roof`, `bench/rooms_bench`.\n");
    // A result holds the note's path relative to the repository and the name as it was written, in
    // the order of the text.
    EXPECT_EQ(docpaths::missingPaths(repo / "src/Scene/README.md", repo),
              (std::vector<std::string>{"src/Scene/README.md: `Scene/Room.h`", "src/Scene/README.md: `src/Scene/Roof`",
                                        "src/Scene/README.md: `bench/rooms_bench`"}));
}
