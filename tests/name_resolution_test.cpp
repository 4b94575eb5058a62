// Which file a name leads to: the exact spellings, then one match ignoring
// case.
#include "host/name_resolution.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "host/run_error.h"
#include "test_image.h"

namespace {

TEST(NameResolution, ImageNamesAndTheirExactSpellings) {
    struct {
        std::string typed;
        std::vector<std::string> exact;
        std::string shownName;
    } cases[] = {
        {"game", {"game.D64", "game.d64"}, "GAME.D64"},
        {"Game.d64", {"Game.d64"}, "GAME.D64"},
        {"GAME.D64", {"GAME.D64"}, "GAME.D64"},
        {"game.d64.orig", {"game.d64.orig.D64", "game.d64.orig.d64"}, "GAME.D64.ORIG.D64"},
        {"backup.d64s/game", {"backup.d64s/game.D64", "backup.d64s/game.d64"}, "BACKUP.D64S/GAME.D64"},
        // Formed in code page 437, where the u with diaeresis is byte 129.
        {"spiel-\xc3\xbc", {"spiel-\xc3\xbc.D64", "spiel-\xc3\xbc.d64"}, "SPIEL-\x81.D64"},
        {" sp ", {" sp .D64", " sp .d64"}, " SP .D64"},
    };
    for (const auto& c : cases) {
        const NameCandidates name = imageFileName(c.typed);
        EXPECT_EQ(name.exact, c.exact) << c.typed;
        EXPECT_EQ(name.shownName, c.shownName) << c.typed;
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
        bool asGiven = false;  // the renamer's path, taken as it stands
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
        // Blanks are part of the name: never trimmed into another's.
        {"a leading blank kept", {" sp.d64", "sp.d64"}, " sp", " sp.d64"},
        {"a leading blank found ignoring case", {" SP.D64", "sp.d64"}, " sp", " SP.D64"},
        {"a leading blank is not trimmed away", {"sp.d64"}, " sp", ""},
        {"a trailing blank is not trimmed away", {"sp.d64"}, "sp ", ""},
        {"a path as given, blank included", {" sp.d64", "sp.d64"}, " sp.d64", " sp.d64", true},
        {"a path as given, not trimmed", {"sp.d64"}, " sp.d64", "", true},
        // The upper-cased form is no exact spelling: two variants, neither
        // as given, are none.
        {"a path in a third case", {"game.d64", "GAME.D64"}, "Game.d64", "", true},
        {"a path as it exists", {"game.d64", "GAME.D64"}, "GAME.D64", "GAME.D64", true},
        {"a folder spelt as it exists beside a variant", {"sub/disk.d64", "SUB/other.d64"}, "sub/DISK.d64",
         "sub/disk.d64", true},
    };
    for (const auto& c : cases) {
        TempDir dir;
        for (const std::string& file : c.files) {
            std::filesystem::create_directories(std::filesystem::path(dir.file(file)).parent_path());
            writeFile(dir.file(file), file);
        }
        NameCandidates name = c.asGiven ? pathAsGiven(c.typed) : imageFileName(c.typed);
        for (std::string& exact : name.exact) exact = dir.file(exact);
        name.lookup = dir.file(name.lookup);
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
    std::filesystem::create_directories(dir.file("ab/x"));
    std::filesystem::create_directories(dir.file("AB/x"));
    writeFile(dir.file("AB/x/g.d64"), "");
    writeFile(dir.file("f.d64"), "");
    writeFile(dir.file("F.d64"), "");
    EXPECT_EQ(runErrorOf([&] { resolvePath(dir.file("F.D64")); }), 53);
    EXPECT_EQ(runErrorOf([&] { resolvePath(dir.file("Ab/x/g.d64")); }), 76);
    // A folder spelt as it exists is taken beside its case variant.
    EXPECT_EQ(resolvePath(dir.file("AB/X/G.D64")), dir.file("AB/x/g.d64"));
    // A name that exists as given is not looked for.
    EXPECT_EQ(resolvePath(dir.file("AB/x")), dir.file("AB/x"));
    // What matches nothing stays as given, for the open to report.
    EXPECT_EQ(resolvePath(dir.file("nothing/here")), dir.file("nothing/here"));
}

// A candidate counts only where it leads to a regular file: a dangling
// link, a folder or a FIFO of that name hides nothing, spelt exactly or
// matched ignoring case.
TEST(NameResolution, OnlyNamesThatLeadToAFileCount) {
    TempDir dir;
    writeFile(dir.file("real.d64"), "real");
    std::filesystem::create_symlink(dir.file("gone.d64"), dir.file("real.D64"));
    writeFile(dir.file("other.d64"), "other");
    std::filesystem::create_directories(dir.file("other.D64"));
    writeFile(dir.file("linked.d64"), "linked");
    std::filesystem::create_symlink(dir.file("linked.d64"), dir.file("link.D64"));
    ASSERT_EQ(::mkfifo(dir.file("x.d64").c_str(), 0600), 0);
    writeFile(dir.file("X.D64"), "regular");
    ASSERT_EQ(::mkfifo(dir.file("Pipe.d64").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir.file("Pipe.d64"), dir.file("pipe.D64"));
    writeFile(dir.file("PIPE.d64"), "beside the pipes");
    struct {
        std::string typed;
        const char* opens;
        bool asGiven = false;
    } cases[] = {
        {"real", "real"}, {"REAL", "real"}, {"other", "other"}, {"link", "linked"},
        {"x", "regular"}, {"x.d64", "regular", true}, {"X", "regular"},
        {"pipe", "beside the pipes"}, {"Pipe.d64", "beside the pipes", true},
    };
    for (const auto& c : cases) {
        const std::string path =
            resolveName(c.asGiven ? pathAsGiven(dir.file(c.typed)) : imageFileName(dir.file(c.typed)));
        EXPECT_EQ(std::filesystem::is_regular_file(path) ? readFile(path) : "", c.opens) << c.typed;
    }
    // A FIFO alone is found as nothing: the open then says it is missing.
    std::filesystem::remove(dir.file("X.D64"));
    EXPECT_FALSE(std::filesystem::is_regular_file(resolveName(imageFileName(dir.file("x")))));
}

}  // namespace
