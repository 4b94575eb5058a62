// The records of a sector: links, the header, directory entries, load
// addresses and file types.
#include "disk/records.h"

#include <gtest/gtest.h>

#include "disk/errorcodes.h"

namespace {

TEST(Records, HeaderAndDirectoryFieldsByOffset) {
    SectorBuffer s{};
    s[0] = 18;
    s[1] = 1;
    s[2] = 'A';
    const std::string name = "GAMES";
    for (size_t i = 0; i < 16; ++i) s[144 + i] = i < name.size() ? static_cast<uint8_t>(name[i]) : 160;
    s[162] = 'A';
    s[163] = 'B';
    s[165] = '2';
    s[166] = 'A';
    HeaderSector h = headerOf(s);
    EXPECT_EQ(h.directory, (TrackSector{18, 1}));
    EXPECT_EQ(h.format, 'A');
    EXPECT_EQ(h.diskName[4], 'S');
    EXPECT_EQ(h.diskName[5], 160);
    EXPECT_EQ(h.diskId, (std::array<uint8_t, 2>{'A', 'B'}));
    EXPECT_EQ(h.dosType, (std::array<uint8_t, 2>{'2', 'A'}));

    // Slot 3 of a directory sector: a 300-block PRG starting at 17,0.
    SectorBuffer d{};
    const size_t at = 64;
    d[at + 2] = 130;
    d[at + 3] = 17;
    d[at + 4] = 0;
    d[at + 5] = 'X';
    d[at + 30] = 44;
    d[at + 31] = 1;
    DirectoryEntry e = entryOf(d, 3);
    EXPECT_EQ(e.type, 130);
    EXPECT_EQ(e.first, (TrackSector{17, 0}));
    EXPECT_EQ(e.name[0], 'X');
    EXPECT_EQ(e.blocks, 300);
    EXPECT_EQ(entryOf(d, 1).type, 0);

    SectorBuffer program{};
    program[2] = 0x01;
    program[3] = 0x08;
    EXPECT_EQ(loadAddressOf(program), 2049);
    EXPECT_EQ(linkOf(program), (TrackSector{0, 0}));
}

TEST(Records, FileTypeTexts) {
    FileTypeTable t = makeFileTypeTable();
    struct {
        int code;
        const char* text;
    } cases[] = {{0, " "},     {128, "DEL"},  {130, "PRG"},  {132, "REL"},  {1, "*SEQ"}, {2, "*PRG"},
                 {4, "*REL"},  {160, "@DEL"}, {162, "@PRG"}, {164, "@REL"}, {192, "DEL<"},
                 {194, "PRG<"}, {196, "REL<"}, {255, "*"},   {5, ""},       {133, ""},   {197, ""}};
    for (auto c : cases) EXPECT_EQ(t[static_cast<size_t>(c.code)], c.text) << c.code;
    int named = 0;
    for (const auto& text : t) named += !text.empty();
    EXPECT_EQ(named, 21);
}

TEST(Records, ListedFileTypes) {
    for (int type = 0; type < 256; ++type) {
        bool listed = (type >= 1 && type <= 4) || (type >= 128 && type <= 132) || (type >= 160 && type <= 164) ||
                      (type >= 192 && type <= 196);
        EXPECT_EQ(isListedFileType(static_cast<uint8_t>(type)), listed) << type;
        // Every listed type has a text that follows its bits.
        if (listed) {
            EXPECT_FALSE(makeFileTypeTable()[static_cast<size_t>(type)].empty()) << type;
        }
    }
}

TEST(Records, FileTypeFlags) {
    struct {
        uint8_t type;
        bool closed, locked, replace;
    } cases[] = {{0x82, true, false, false}, {0x02, false, false, false}, {0xC2, true, true, false},
                 {0xA1, true, false, true},  {0x64, false, true, true},   {0xE0, true, true, true}};
    for (const auto& c : cases) {
        const FileTypeFlags flags = fileTypeFlagsOf(c.type);
        EXPECT_EQ(flags.closed, c.closed) << int(c.type);
        EXPECT_EQ(flags.locked, c.locked) << int(c.type);
        EXPECT_EQ(flags.replace, c.replace) << int(c.type);
    }
}

TEST(ErrorCodes, TextsOfTheStoredCodes) {
    struct {
        int code;
        const char* text;
    } cases[] = {{1, "OK"},
                 {2, "20, NO HEADER"},
                 {3, "21, NO SYNC"},
                 {4, "22, NO DATA"},
                 {5, "23, DATA CHECKSUM"},
                 {7, "25, VERIFY ERROR"},
                 {8, "26, WRITE PROTECT"},
                 {9, "27, HDR CHECKSUM"},
                 {11, "29, ID MISMATCH"},
                 {0, ""},
                 {6, ""},
                 {10, ""},
                 {12, ""},
                 {255, ""}};
    for (auto c : cases) EXPECT_EQ(errorCodeText(static_cast<ErrorCode>(c.code)), c.text) << c.code;
}

TEST(ErrorCodes, CodesWrittenForDriveErrors) {
    struct {
        int error, code;
    } written[] = {{0, 1}, {20, 2}, {21, 3}, {22, 4}, {23, 5}, {27, 9}, {29, 11}};
    for (auto w : written) {
        auto code = errorCodeFor(static_cast<int16_t>(w.error));
        ASSERT_TRUE(code) << w.error;
        EXPECT_EQ(*code, w.code) << w.error;
        std::string_view text = errorCodeText(*code);
        EXPECT_EQ(text.substr(0, 2), w.error == 0 ? "OK" : std::to_string(w.error)) << w.error;
    }
    for (int refused : {24, 25, 26, 28, 1, 19, 30, -20, 32767, -32768})
        EXPECT_FALSE(errorCodeFor(static_cast<int16_t>(refused))) << refused;
}

}  // namespace
