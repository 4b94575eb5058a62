#include "name_resolution.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_error.h"
#include "test_image.h"

namespace {

TEST(NameResolution, ImageNamesAndTheirExactSpellings) {
    struct {
        std::string typed;
        std::vector<std::string> exact;
        std::string formed;
    } cases[] = {
        {"game", {"game.D64", "game.d64"}, "GAME.D64"},
        {"Game.d64", {"Game.d64"}, "GAME.D64"},
        {"GAME.D64", {"GAME.D64"}, "GAME.D64"},
        {"game.d64.orig", {"game.d64.orig.D64", "game.d64.orig.d64"}, "GAME.D64.ORIG.D64"},
        {"backup.d64s/game", {"backup.d64s/game.D64", "backup.d64s/game.d64"}, "BACKUP.D64S/GAME.D64"},
        {"spiel-\xc3\xbc", {"spiel-\xc3\xbc.D64", "spiel-\xc3\xbc.d64"}, "SPIEL-\xc3\xbc.D64"},
    };
    for (const auto& c : cases) {
        const NameCandidates name = imageFileName(c.typed);
        EXPECT_EQ(name.exact, c.exact) << c.typed;
        EXPECT_EQ(name.formed, c.formed) << c.typed;
    }
}

// Folders of case variants, and the file a name leads to: the first exact
// spelling that exists, else the only case-insensitive match of each
// component; several matches are none.
TEST(NameResolution, TheExactNameFirstThenOneMatchIgnoringCase) {
    struct {
        const char* name;
        std::vector<std::string> files;
        std::string typed;
        std::string opens;  // "" when nothing is found
    } cases[] = {
        {"exact spelling among variants", {"game.d64", "Game.d64"}, "game", "game.d64"},
        {"the other variant typed", {"game.d64", "Game.d64"}, "Game", "Game.d64"},
        {".D64 before .d64", {"game.D64", "game.d64"}, "game", "game.D64"},
        {"upper case, two variants: none", {"game.d64", "Game.d64"}, "GAME", ""},
        {"one variant found ignoring case", {"Game.D64"}, "GAME", "Game.D64"},
        {"folder found ignoring case", {"Sub/disk.d64"}, "SUB/DISK", "Sub/disk.d64"},
        {"two folders differing in case: none", {"sub/disk.d64", "SUB/disk.d64"}, "Sub/disk", ""},
        {"an extension inside is no extension", {"game.d64", "game.d64.orig"}, "game.d64.orig", ""},
        {"a folder ending in .d64s", {"backup.d64", "backup.d64s/game.d64"}, "backup.d64s/game", "backup.d64s/game.d64"},
        {"missing", {"other.d64"}, "game", ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (const std::string& file : c.files) {
            std::filesystem::create_directories(std::filesystem::path(dir.file(file)).parent_path());
            writeFile(dir.file(file), file);
        }
        NameCandidates name = imageFileName(c.typed);
        for (std::string& exact : name.exact) exact = dir.file(exact);
        name.formed = dir.file(name.formed);
        std::string opened;
        try {
            const std::string path = resolveName(name);
            if (std::filesystem::is_regular_file(path)) opened = readFile(path);
        } catch (const RunError&) {
        }
        EXPECT_EQ(opened, c.opens) << c.name;
    }
}

TEST(NameResolution, SeveralMatchesAreAFileOrAFolderNotFound) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("a/x"));
    std::filesystem::create_directories(dir.file("A/x"));
    writeFile(dir.file("f.d64"), "");
    writeFile(dir.file("F.d64"), "");
    EXPECT_EQ(runErrorOf([&] { resolvePath(dir.file("F.D64")); }), 53);
    // A folder with a case variant beside it, even as it is spelt.
    EXPECT_EQ(runErrorOf([&] { resolvePath(dir.file("A/X/g.d64")); }), 76);
    // A name that exists as given is not looked for.
    EXPECT_EQ(resolvePath(dir.file("A/x")), dir.file("A/x"));
    // What matches nothing stays as given, for the open to report.
    EXPECT_EQ(resolvePath(dir.file("nothing/here")), dir.file("nothing/here"));
}

}  // namespace
