// The records of a sector: links, the header, directory entries, load
// addresses and file types.
#include "disk/records.h"

#include <gtest/gtest.h>

#include "disk/errorcodes.h"

namespace {

// Each buffer starts zeroed and only the bytes under test are set, so a field read from a wrong
// offset shows up as 0 or as a neighbour's value.
TEST(Records, HeaderAndDirectoryFieldsByOffset) {
    SectorBuffer s{};
    s[0] = 18;
    s[1] = 1;
    s[2] = 'A';
    const std::string name = "GAMES";
    // The name field fills bytes 144 to 159. GAMES takes five of them and the other eleven hold
    // the padding byte 160, which headerOf keeps in the name.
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
    // Slots count from 1 and lie 32 bytes apart, so slot 3 starts at (3 - 1) * 32 = 64. Slot 1
    // starts at byte 0 and is still empty, hence its type 0 below.
    const size_t at = 64;
    d[at + 2] = 130;
    d[at + 3] = 17;
    d[at + 4] = 0;
    d[at + 5] = 'X';
    // The block count is stored low byte first: 44 + 1 * 256 = 300.
    d[at + 30] = 44;
    d[at + 31] = 1;
    DirectoryEntry e = entryOf(d, 3);
    EXPECT_EQ(e.type, 130);
    EXPECT_EQ(e.first, (TrackSector{17, 0}));
    EXPECT_EQ(e.name[0], 'X');
    EXPECT_EQ(e.blocks, 300);
    EXPECT_EQ(entryOf(d, 1).type, 0);

    // The load address follows the two link bytes, low byte first: 0x01 and 0x08 give 0x0801 =
    // 2049. The link itself stays 0,0.
    SectorBuffer program{};
    program[2] = 0x01;
    program[3] = 0x08;
    EXPECT_EQ(loadAddressOf(program), 2049);
    EXPECT_EQ(linkOf(program), (TrackSector{0, 0}));
}

// The text follows the bits of the type: without 0x80 a star comes first, with 0x80 and 0x20 an @
// comes first, and with 0x80 and 0x40 a < comes last. The low bits pick the name, so 194 = 0x80 +
// 0x40 + 2 is PRG<. A number past the known names, such as 5 or 133, has an empty text.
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
    // Four unclosed types and five in each of the three closed groups make 19; the blank for 0 and
    // the lone star for 255 bring it to 21.
    EXPECT_EQ(named, 21);
}

TEST(Records, ListedFileTypes) {
    for (int type = 0; type < 256; ++type) {
        // 0 and 255 have a text in the table but are not listed, so a non-empty text is no
        // substitute for this check.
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
    // The three flags are independent bits: 0x80 closed, 0x40 locked, 0x20 replace. 0x64 has the
    // last two without the first, so it is locked and replacing but not closed.
    for (const auto& c : cases) {
        const FileTypeFlags flags = fileTypeFlagsOf(c.type);
        EXPECT_EQ(flags.closed, c.closed) << int(c.type);
        EXPECT_EQ(flags.locked, c.locked) << int(c.type);
        EXPECT_EQ(flags.replace, c.replace) << int(c.type);
    }
}

// Encoding then decoding gives the record back, for every byte value a
// name or a type can hold, in every slot; the bytes an encoder does not own
// (the sector's link, slot bytes 25 to 29, the BAM's neighbours) stay.
TEST(Records, EntriesEncodeWhatTheyDecode) {
    for (int byte = 0; byte < 256; ++byte) {
        const int slot = byte % kSlotsPerSector + 1;
        DirectoryEntry e;
        e.type = static_cast<uint8_t>(byte);
        e.first = {static_cast<uint8_t>(byte), static_cast<uint8_t>(255 - byte)};
        for (size_t i = 0; i < kNameLength; ++i) e.name[i] = static_cast<uint8_t>(byte + i * 17);
        e.blocks = static_cast<uint16_t>(byte * 257 + 3);
        e.sideSectors = {static_cast<uint8_t>(byte ^ 0x55), static_cast<uint8_t>(byte ^ 0xAA)};
        e.recordLength = static_cast<uint8_t>(byte + 1);
        e.geosFileType = static_cast<uint8_t>(byte + 2);
        SectorBuffer s;
        s.fill(0xEE);
        putEntry(s, slot, e);
        EXPECT_EQ(entryOf(s, slot), e) << byte;
        const size_t at = slotOffset(slot);
        for (size_t i = 25; i < 30; ++i) EXPECT_EQ(s[at + i], 0xEE) << byte;
        EXPECT_EQ(s[at], 0xEE);
        EXPECT_EQ(s[at + 1], 0xEE);
        for (size_t i = 0; i < s.size(); ++i) {
            const bool inSlot = i >= at && i < at + kSlotSize;
            EXPECT_TRUE(inSlot || s[i] == 0xEE) << "slot " << slot << " byte " << i;
        }
    }
}

TEST(Records, NamesAndHeadersEncodeWhatTheyDecode) {
    // Every byte value in every place of a name; 160 ends it.
    for (int byte = 0; byte < 256; ++byte) {
        for (size_t length = 0; length <= kNameLength; ++length) {
            const std::string bytes(length, static_cast<char>(byte));
            const auto field = nameField(bytes);
            EXPECT_EQ(nameBytes(field), byte == kNamePadding ? "" : bytes) << byte << " " << length;
            for (size_t i = length; i < kNameLength; ++i) EXPECT_EQ(field[i], kNamePadding);
        }
        HeaderSector h{{static_cast<uint8_t>(byte), static_cast<uint8_t>(byte + 1)},
                       static_cast<uint8_t>(byte),
                       nameField(std::string(16, static_cast<char>(byte))),
                       {static_cast<uint8_t>(byte), static_cast<uint8_t>(~byte)},
                       {static_cast<uint8_t>(~byte), static_cast<uint8_t>(byte)}};
        SectorBuffer s;
        s.fill(0x77);
        putHeader(s, h);
        EXPECT_EQ(headerOf(s), h) << byte;
        for (size_t i : {3u, 4u, 143u, 160u, 161u, 164u, 167u, 171u, 255u}) EXPECT_EQ(s[i], 0x77) << i;
    }
    EXPECT_EQ(nameField("A LONGER NAME THAN SIXTEEN"), nameField("A LONGER NAME TH"));

    SectorBuffer header{};
    EXPECT_FALSE(hasGeosSignature(header));
    const std::string signature = "GEOS format V1.0";
    std::copy(signature.begin(), signature.end(), header.begin() + 173);
    EXPECT_TRUE(hasGeosSignature(header));
    header[183] = 'T';
    EXPECT_FALSE(hasGeosSignature(header));
}

TEST(Records, BamEntriesEncodeWhatTheyDecode) {
    for (int byte = 0; byte < 256; ++byte) {
        const BamEntry e{static_cast<uint8_t>(byte),
                         {static_cast<uint8_t>(byte), static_cast<uint8_t>(byte * 7), static_cast<uint8_t>(~byte)}};
        for (size_t offset : {size_t{4}, size_t{140}, size_t{172}, size_t{208}}) {
            SectorBuffer s;
            s.fill(0x33);
            putBamEntry(s, offset, e);
            EXPECT_EQ(bamEntryAt(s, offset), e) << byte << " at " << offset;
            EXPECT_EQ(s[offset - 1], 0x33);
            EXPECT_EQ(s[offset + 4], 0x33);
        }
    }
    // One bit per sector, each set and cleared alone.
    for (int sector = 0; sector < 24; ++sector) {
        BamEntry e{0, {}};
        e.setFree(sector, true);
        for (int other = 0; other < 24; ++other) EXPECT_EQ(e.marksFree(other), other == sector) << sector;
        e.bits = {0xFF, 0xFF, 0xFF};
        e.setFree(sector, false);
        for (int other = 0; other < 24; ++other) EXPECT_EQ(e.marksFree(other), other != sector) << sector;
    }
}

TEST(Records, LinksEncodeWhatTheyDecode) {
    for (int track = 0; track < 256; track += 5) {
        for (int sector = 0; sector < 256; sector += 3) {
            SectorBuffer s;
            s.fill(9);
            const TrackSector link{static_cast<uint8_t>(track), static_cast<uint8_t>(sector)};
            putLink(s, link);
            EXPECT_EQ(linkOf(s), link);
            EXPECT_EQ(s[2], 9);
        }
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
                 {6, "24, BYTE DECODING"},
                 {7, "25, VERIFY ERROR"},
                 {8, "26, WRITE PROTECT"},
                 {9, "27, HDR CHECKSUM"},
                 {11, "29, ID MISMATCH"},
                 {0, ""},
                 {10, ""},
                 {12, ""},
                 {255, ""}};
    for (auto c : cases) EXPECT_EQ(errorCodeText(static_cast<ErrorCode>(c.code)), c.text) << c.code;
}

// The way back is narrower than the table of texts: 25 and 26 have a stored code with a text, yet
// no code is given out for them. The extremes of the 16-bit range are refused as well, so the
// subtraction of 18 must not wrap into a valid code.
TEST(ErrorCodes, CodesWrittenForDriveErrors) {
    struct {
        int error, code;
    } written[] = {{0, 1}, {20, 2}, {21, 3}, {22, 4}, {23, 5}, {27, 9}, {29, 11}};
    for (auto w : written) {
        auto code = errorCodeFor(static_cast<int16_t>(w.error));
        // The result is empty for a refused error, so it has to be checked before it is
        // dereferenced.
        ASSERT_TRUE(code) << w.error;
        EXPECT_EQ(*code, w.code) << w.error;
        std::string_view text = errorCodeText(*code);
        EXPECT_EQ(text.substr(0, 2), w.error == 0 ? "OK" : std::to_string(w.error)) << w.error;
    }
    for (int refused : {24, 25, 26, 28, 1, 19, 30, -20, 32767, -32768})
        EXPECT_FALSE(errorCodeFor(static_cast<int16_t>(refused))) << refused;
}

}  // namespace
