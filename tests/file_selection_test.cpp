// NAME patterns, names as text, and the files a selection takes.
#include "modes/file_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A row is a pattern, a name and whether they match. C++ doubles the backslashes, so "\\*" is a
// backslash and a star, which matches a literal star only. A backslash before an ordinary
// character stands for that character, and one at the pattern's end stands for itself. The heart
// is three bytes of UTF-8, yet a single ? takes it whole.
TEST(FileSelection, PatternsMatchTheWholeName) {
    struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"GAME", "GAME", true},       {"GAME", "GAMES", false},     {"game", "GAME", false},
        {"G*", "GAME", true},         {"*E", "GAME", true},         {"*", "", true},
        {"G*E", "GE", true},          {"G*E", "GAMES", false},      {"*A*E*", "GAMES", true},
        {"G?ME", "GAME", true},       {"G?ME", "GME", false},       {"?", "", false},
        {"\\*", "*", true},           {"\\*", "A", false},          {"\\?", "?", true},
        {"A\\\\B", "A\\B", true},     {"\\G", "G", true},           {"A\\", "A\\", true},
        {"?", "\xe2\x99\xa5", true},  {"??", "\xe2\x99\xa5", false}, {"*\xe2\x99\xa5", "I\xe2\x99\xa5", true},
        {"", "", true},               {"", "A", false},             {"**B", "AB", true},
    };
    for (const auto& c : cases) EXPECT_EQ(matchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

// Fills the whole fixed-length name field: positions past the end of the name get the padding
// byte, and a name longer than kNameLength is cut.
DirectoryEntry entry(uint8_t type, const std::string& name) {
    DirectoryEntry e;
    e.type = type;
    for (size_t i = 0; i < kNameLength; ++i) e.name[i] = i < name.size() ? static_cast<uint8_t>(name[i]) : kNamePadding;
    return e;
}

TEST(FileSelection, NamesAsTextThroughTheCharacterSet) {
    EXPECT_EQ(fileNameText(entry(130, "GAME"), Charset::Petscii), "GAME");
    // Bytes 97..122 are graphics in the start-up set.
    EXPECT_EQ(fileNameText(entry(130, "game"), Charset::Petscii), "\U0001FB71\u2660\u2572\U0001FB76");
    // The same bytes 71, 65, 77 and 69 as in the first check; only the character set differs.
    EXPECT_EQ(fileNameText(entry(130, "GAME"), Charset::PetsciiLower), "game");
    // The padding ends the name; a shifted blank inside it is a blank.
    EXPECT_EQ(fileNameText(entry(130, std::string("A\xa0" "B", 3)), Charset::Petscii), "A");
    EXPECT_EQ(fileNameText(entry(130, ""), Charset::Petscii), "");
    // Control codes show as dots, never as what they do.
    EXPECT_EQ(fileNameText(entry(130, "\x1b[2J"), Charset::Petscii), ".[2J");
}

// Slots 1 and 4 have the same name and sector, so only the slot number tells them apart in the
// results.
TEST(FileSelection, ByDefaultOrByPatternsInCatalogueOrderEachOnce) {
    const std::vector<ListedEntry> entries = {
        {entry(130, "ONE"), {18, 1}, 1}, {entry(128, "----"), {18, 1}, 2},
        {entry(129, "TWO"), {18, 1}, 3}, {entry(130, "ONE"), {18, 1}, 4},
    };
    const auto notDeleted = [](const DirectoryEntry& e) { return !isDeletedFileType(e.type); };
    const auto slots = [](const Selection& s) {
        std::vector<int> out;
        for (const ListedEntry* f : s.files) out.push_back(f->slot);
        return out;
    };
    // With no patterns the predicate decides, and it drops slot 2, whose type is 128.
    EXPECT_EQ(slots(selectFiles(entries, {}, Charset::Petscii, notDeleted)), (std::vector<int>{1, 3, 4}));
    // T* takes slot 3; *O* takes slots 1, 3 and 4; -* takes slot 2, although the predicate rejects
    // it. Slot 3 is matched twice but listed once, and the order of the patterns does not change
    // the order of the result.
    const std::vector<std::string> patterns = {"T*", "*O*", "NONE", "-*"};
    const Selection chosen = selectFiles(entries, patterns, Charset::Petscii, notDeleted);
    EXPECT_EQ(slots(chosen), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(chosen.unmatched, std::vector<std::string>{"NONE"});
}

}  // namespace
